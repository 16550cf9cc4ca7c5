// The caption objects' hints: with ShowObjectHint and a SkinHint, a button the mouse rests on
// shows its default hint after the hint pause; leaving it or pressing it hides the hint; without
// either setting nothing shows.
#include <gtest/gtest.h>

#include <memory>

#include "Forms.h"
#include "Hints.h"
#include "ProductSkin.h"
#include "SysInfo.h"
#include "Toolkit.h"
#include "Timers.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"
#include "bsSkinHint.h"

namespace {

struct TCaptionHintWindow {
  TCaptionHintWindow() {
    form.SetBounds(100, 100, 400, 300);
    sf = new TbsSkinForm(&form);
    data = new TbsSkinData(&form);
    hint = new TbsSkinHint(&form);
    hint->SetSkinData(data);
    stored = new TbsCompressedStoredSkin(&form);
    auto bytes = ProductSkinCompressedData();
    stored->SetData(bytes.data(), bytes.size());
    sf->SetSkinData(data);
    data->LoadCompressedStoredSkin(stored);
    form.SetBounds(100, 100, 400, 300);
    form.Show();
    ActivateForm(&form);
    Application()->ProcessMessages();
  }
  ~TCaptionHintWindow() { form.Hide(); }
  TRect Rect(int command) {
    sf->Geometry();
    for (auto& o : sf->FrameObjects)
      if (o->Command() == command) return o->ObjectRect;
    return {};
  }
  // The mouse comes over a window point: hover tracking finds the object there, as the frame's
  // hit test and hover timer do (the cursor goes there too, so the timer agrees).
  LPARAM MoveTo(TPoint p) {
    const TPoint screen{form.Left() + p.X, form.Top() + p.Y};
    SetCursorPos(screen);
    sf->TestHotObject(p.X, p.Y, true);
    return MakeLParam(screen.X, screen.Y);
  }
  static TPoint Centre(const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
  bool HintShown() const { return hint->ObjectHintWindow()->Visible(); }
  TForm form{nullptr};
  TbsSkinForm* sf = nullptr;
  TbsSkinData* data = nullptr;
  TbsSkinHint* hint = nullptr;
  TbsCompressedStoredSkin* stored = nullptr;
};

}  // namespace

TEST(SkinFormObjectHint, ACaptionButtonShowsItsDefaultHintOnlyWithShowObjectHintAndASkinHint) {
  TTestClock clock;
  TCaptionHintWindow w;
  const TPoint close = TCaptionHintWindow::Centre(w.Rect(cmClose));
  const TPoint caption = Point(w.Rect(cmClose).Left - 60, w.Rect(cmClose).Top + 3);
  // Neither setting: nothing.
  w.MoveTo(close);
  ASSERT_GE(w.sf->HotObject(), 0);
  clock.Advance(ApplicationHints().HintPause);
  EXPECT_FALSE(w.HintShown());
  w.MoveTo(Point(200, 150));
  clock.Advance(100);
  // ShowObjectHint without a SkinHint: nothing either.
  w.sf->ShowObjectHint = true;
  w.MoveTo(close);
  clock.Advance(ApplicationHints().HintPause);
  EXPECT_FALSE(w.HintShown());
  w.MoveTo(Point(200, 150));
  clock.Advance(100);
  // Both: the default hint after the pause.
  w.sf->SetSkinHint(w.hint);
  w.MoveTo(close);
  clock.Advance(ApplicationHints().HintPause - 1);
  EXPECT_FALSE(w.HintShown());
  clock.Advance(1);
  ASSERT_TRUE(w.HintShown());
  EXPECT_EQ(w.hint->ObjectHintWindow()->Caption(), "Close");
  EXPECT_EQ(w.hint->ObjectHintWindow()->Top(), GetCursorPos().Y + SystemCursorHeight());
  // Moving off the button hides it.
  w.MoveTo(caption);
  clock.Advance(100);
  EXPECT_FALSE(w.HintShown());
  // A press ends a pending hint.
  const LPARAM at = w.MoveTo(TCaptionHintWindow::Centre(w.Rect(cmMinimize)));
  w.form.Perform(WM_NCLBUTTONDOWN, HTOBJECT, at);
  clock.Advance(ApplicationHints().HintPause);
  EXPECT_FALSE(w.HintShown());
  w.form.Perform(WM_NCLBUTTONUP, HTOBJECT, MakeLParam(0, 0));
}

TEST(SkinFormObjectHint, DefaultHintsReplaceTheSkinsOwnOnlyWithUseDefaultObjectHint) {
  TCaptionHintWindow w;
  auto hintOf = [&](int command) {
    for (auto& o : w.sf->FrameObjects)
      if (o->Command() == command) return o->Hint;
    return std::string("(none)");
  };
  EXPECT_EQ(hintOf(cmRollUp), "Roll Up");
  w.sf->UseDefaultObjectHint = false;
  w.sf->ApplySkin();
  EXPECT_EQ(hintOf(cmRollUp), "RollUp");  // the skin's own text
}
