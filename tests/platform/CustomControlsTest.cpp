// Self-painting controls: painting through the canvas, windowless controls in their parent's
// surface and input, invalidation, change notifications and the parent's image for transparency.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "CustomControls.h"
#include "Forms.h"

namespace {

const TColor kFormColor = RGB(200, 200, 200);

// What a control saw: each paint's clip (in its own coordinates) and its messages.
struct TRecord {
  std::vector<TRect> paints;
  std::vector<TMessage> mouse;
  std::vector<unsigned> notes;
};

void Record(TRecord& r, const TMessage& m) {
  if ((m.Msg >= WM_MOUSEMOVE && m.Msg <= WM_MBUTTONDBLCLK) || m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE)
    r.mouse.push_back(m);
  if (m.Msg == CM_VISIBLECHANGED || m.Msg == CM_ENABLEDCHANGED || m.Msg == CM_FONTCHANGED ||
      m.Msg == CM_COLORCHANGED || m.Msg == CM_TEXTCHANGED)
    r.notes.push_back(m.Msg);
}

// A windowed control that fills itself with Fill and marks its top-left pixel.
class TSwatch : public TCustomControl {
 public:
  explicit TSwatch(TComponent* owner) : TCustomControl(owner) {}
  TColor Fill = clRed;
  bool EraseOwnBackground = true;
  bool Transparent = false;
  TRecord rec;

 protected:
  void WndProc(TMessage& m) override {
    Record(rec, m);
    if (m.Msg == WM_ERASEBKGND && !EraseOwnBackground) {
      m.Result = 1;
      return;
    }
    TCustomControl::WndProc(m);
  }
  void Paint() override {
    rec.paints.push_back(Canvas()->ClipRect());
    if (Transparent) {
      DrawParentImage(this, *Canvas());
    } else {
      Canvas()->Brush.Color = Fill;
      Canvas()->FillRect(ClientRect());
    }
    Canvas()->SetPixel(0, 0, clBlue);
  }
};

// A windowless control that fills more than itself (its parent clips it) with Fill.
class TDot : public TGraphicControl {
 public:
  explicit TDot(TComponent* owner) : TGraphicControl(owner) {}
  TColor Fill = clLime;
  TRecord rec;

 protected:
  void WndProc(TMessage& m) override {
    Record(rec, m);
    TGraphicControl::WndProc(m);
  }
  void Paint() override {
    rec.paints.push_back(Canvas()->ClipRect());
    Canvas()->Brush.Color = Fill;
    Canvas()->FillRect(Rect(-5, -5, Width() + 5, Height() + 5));
  }
};

struct TWindow {
  TForm form{nullptr};
  TWindow() {
    form.SetBounds(50, 50, 200, 120);
    form.SetColor(kFormColor);
    form.Show();
  }
  void Flush() { QApplication::processEvents(); }
  TBitmap Picture() {
    TBitmap b;
    b.FromQImage(form.GrabWindow());
    return b;
  }
};

template <class T>
T* Make(TWinControl* parent, TRect bounds) {
  auto* c = new T(parent);
  c->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  c->SetParent(parent);
  return c;
}

TEST(CustomControls, ControlsPaintThroughTheirCanvasAndWindowlessOnesAreClippedToThemselves) {
  TWindow w;
  auto* swatch = Make<TSwatch>(&w.form, Bounds(10, 10, 40, 30));
  auto* dot = Make<TDot>(&w.form, Bounds(70, 20, 20, 10));
  auto* inner = Make<TDot>(swatch, Bounds(20, 5, 10, 10));  // windowless child of a windowed one
  inner->Fill = clYellow;
  w.Flush();
  TBitmap p = w.Picture();
  EXPECT_EQ(p.Pixel(10, 10), clBlue);
  EXPECT_EQ(p.Pixel(11, 10), clRed);
  EXPECT_EQ(p.Pixel(49, 39), clRed);
  EXPECT_EQ(p.Pixel(50, 39), kFormColor);
  EXPECT_EQ(p.Pixel(30, 15), clYellow);  // the inner dot, over its parent's own painting
  EXPECT_EQ(p.Pixel(29, 15), clRed);
  EXPECT_EQ(p.Pixel(70, 20), clLime);
  EXPECT_EQ(p.Pixel(89, 29), clLime);
  for (TPoint out : {Point(69, 20), Point(90, 25), Point(75, 19), Point(75, 30)})
    EXPECT_EQ(p.Pixel(out.X, out.Y), kFormColor) << out.X << "," << out.Y;

  // Hidden, it is not painted; the form's background shows again.
  dot->Hide();
  w.Flush();
  EXPECT_EQ(w.Picture().Pixel(75, 25), kFormColor);
}

TEST(CustomControls, InvalidatingARectRepaintsOnlyThatRect) {
  TWindow w;
  auto* swatch = Make<TSwatch>(&w.form, Bounds(10, 10, 40, 30));
  auto* dot = Make<TDot>(&w.form, Bounds(70, 20, 20, 10));
  auto* other = Make<TDot>(&w.form, Bounds(120, 20, 20, 10));
  w.Flush();
  ASSERT_FALSE(swatch->rec.paints.empty());
  ASSERT_FALSE(dot->rec.paints.empty());
  swatch->rec.paints.clear();
  dot->rec.paints.clear();
  other->rec.paints.clear();

  swatch->InvalidateRect(Rect(2, 3, 8, 9));
  swatch->Update();
  EXPECT_EQ(swatch->rec.paints, (std::vector<TRect>{Rect(2, 3, 8, 9)}));
  EXPECT_TRUE(dot->rec.paints.empty());

  dot->InvalidateRect(Rect(1, 1, 4, 4));
  dot->Update();
  EXPECT_EQ(dot->rec.paints, (std::vector<TRect>{Rect(1, 1, 4, 4)}));
  EXPECT_TRUE(other->rec.paints.empty());
  EXPECT_EQ(swatch->rec.paints.size(), 1u);

  // Each paint asks for exactly what was marked, however small.
  swatch->InvalidateRect(Rect(10, 10, 11, 11));
  swatch->Update();
  EXPECT_EQ(swatch->rec.paints.back(), Rect(10, 10, 11, 11));
  EXPECT_EQ(swatch->rec.paints.size(), 2u);
  // Outside the control, nothing.
  swatch->InvalidateRect(Rect(100, 100, 120, 120));
  swatch->Update();
  EXPECT_EQ(swatch->rec.paints.size(), 2u);
  // Repaint paints all of it at once.
  swatch->rec.paints.clear();
  swatch->Repaint();
  EXPECT_EQ(swatch->rec.paints, (std::vector<TRect>{Rect(0, 0, 40, 30)}));
}

TEST(CustomControls, AWindowlessControlGetsTheMouseInItsOwnCoordinates) {
  TWindow w;
  auto* below = Make<TDot>(&w.form, Bounds(60, 10, 30, 30));
  auto* top = Make<TDot>(&w.form, Bounds(80, 20, 30, 30));  // overlaps below; later is on top
  auto* off = Make<TDot>(&w.form, Bounds(10, 60, 20, 20));
  off->SetEnabled(false);
  std::vector<TMessage> formMouse;
  TWndMethod formProc = w.form.WindowProc;
  w.form.WindowProc = [&](TMessage& m) {
    if (m.Msg >= WM_MOUSEMOVE && m.Msg <= WM_MBUTTONDBLCLK) formMouse.push_back(m);
    formProc(m);
  };
  auto at = [](const TMessage& m) { return Point(LoWord(m.LParam), HiWord(m.LParam)); };

  w.form.Perform(WM_MOUSEMOVE, 0, MakeLParam(65, 12));
  w.form.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(85, 25));  // both: the top one
  // While the button is down the control that took the press gets the moves and the release,
  // wherever they are.
  w.form.Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(150, 100));
  w.form.Perform(WM_LBUTTONUP, 0, MakeLParam(150, 100));
  w.form.Perform(WM_MOUSEMOVE, 0, MakeLParam(150, 100));
  w.form.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(15, 65));  // disabled: the form's

  ASSERT_EQ(below->rec.mouse.size(), 3u);
  EXPECT_EQ(below->rec.mouse[0].Msg, CM_MOUSEENTER);
  EXPECT_EQ(below->rec.mouse[1].Msg, WM_MOUSEMOVE);
  EXPECT_EQ(at(below->rec.mouse[1]), Point(5, 2));
  EXPECT_EQ(below->rec.mouse[2].Msg, CM_MOUSELEAVE);

  std::vector<unsigned> topMsgs;
  for (const TMessage& m : top->rec.mouse) topMsgs.push_back(m.Msg);
  EXPECT_EQ(topMsgs, (std::vector<unsigned>{CM_MOUSEENTER, WM_LBUTTONDOWN, CM_MOUSELEAVE, WM_MOUSEMOVE, WM_LBUTTONUP}));
  EXPECT_EQ(at(top->rec.mouse[1]), Point(5, 5));
  EXPECT_EQ(at(top->rec.mouse[3]), Point(70, 80));
  EXPECT_EQ(at(top->rec.mouse[4]), Point(70, 80));
  EXPECT_TRUE(off->rec.mouse.empty());
  ASSERT_EQ(formMouse.size(), 6u);  // the form's own procedure sees every message first
  std::vector<unsigned> formOnly;
  for (const TMessage& m : formMouse) formOnly.push_back(m.Msg);
  EXPECT_EQ(formOnly.back(), WM_LBUTTONDOWN);
  EXPECT_EQ(at(formMouse.back()), Point(15, 65));

  // Moving onto the frame, or out of the window, leaves the child under the pointer.
  const std::size_t before = below->rec.mouse.size();
  for (unsigned away : {unsigned(WM_NCMOUSEMOVE), unsigned(CM_MOUSELEAVE)}) {
    w.form.Perform(WM_MOUSEMOVE, 0, MakeLParam(65, 12));
    w.form.Perform(away, 0, 0);
  }
  std::vector<unsigned> tail;
  for (std::size_t i = before; i < below->rec.mouse.size(); ++i) tail.push_back(below->rec.mouse[i].Msg);
  EXPECT_EQ(tail, (std::vector<unsigned>{CM_MOUSEENTER, WM_MOUSEMOVE, CM_MOUSELEAVE, CM_MOUSEENTER, WM_MOUSEMOVE,
                                         CM_MOUSELEAVE}));
}

TEST(CustomControls, ToolkitClicksOnAWindowedControlReachItsWindowlessChildren) {
  TWindow w;
  auto* panel = Make<TSwatch>(&w.form, Bounds(10, 10, 100, 60));
  auto* button = Make<TDot>(panel, Bounds(40, 20, 30, 20));
  int clicks = 0;
  button->OnClick = [&](TComponent*) { ++clicks; };
  w.Flush();
  SimulateClick(panel, Point(45, 30));
  std::vector<unsigned> msgs;
  for (const TMessage& m : button->rec.mouse) msgs.push_back(m.Msg);
  EXPECT_EQ(msgs, (std::vector<unsigned>{CM_MOUSEENTER, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  ASSERT_EQ(button->rec.mouse.size(), 3u);
  EXPECT_EQ(LoWord(button->rec.mouse[1].LParam), 5);
  EXPECT_EQ(HiWord(button->rec.mouse[1].LParam), 10);
  EXPECT_EQ(clicks, 1);
  // A press outside the child is the panel's own; the child hears the pointer leave.
  int panelClicks = 0;
  panel->OnClick = [&](TComponent*) { ++panelClicks; };
  SimulateClick(panel, Point(5, 5));
  EXPECT_EQ(button->rec.mouse.size(), 4u);
  EXPECT_EQ(button->rec.mouse.back().Msg, CM_MOUSELEAVE);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(panelClicks, 1);
}

TEST(CustomControls, ChangesArriveAsNotificationsAndRepaint) {
  struct Case {
    const char* what;
    std::function<void(TControl&)> change;
    unsigned note;
  };
  TFont bold;
  bold.Style = fsBold;
  const std::vector<Case> cases = {
      {"text", [](TControl& c) { c.SetCaption("abc"); }, CM_TEXTCHANGED},
      {"font", [&](TControl& c) { c.SetFont(bold); }, CM_FONTCHANGED},
      {"colour", [](TControl& c) { c.SetColor(clNavy); }, CM_COLORCHANGED},
      {"enabled", [](TControl& c) { c.SetEnabled(false); }, CM_ENABLEDCHANGED},
      {"visible", [](TControl& c) { c.SetVisible(false); }, CM_VISIBLECHANGED},
  };
  for (const Case& c : cases) {
    TWindow w;
    auto* swatch = Make<TSwatch>(&w.form, Bounds(10, 10, 40, 30));
    auto* dot = Make<TDot>(&w.form, Bounds(70, 20, 20, 10));
    w.Flush();
    swatch->rec = {};
    dot->rec = {};
    c.change(*swatch);
    c.change(*dot);
    EXPECT_EQ(swatch->rec.notes, std::vector<unsigned>{c.note}) << c.what;
    EXPECT_EQ(dot->rec.notes, std::vector<unsigned>{c.note}) << c.what;
    w.Flush();
    if (c.note == CM_VISIBLECHANGED) {
      EXPECT_TRUE(swatch->rec.paints.empty());
      EXPECT_EQ(w.Picture().Pixel(75, 25), kFormColor);
    } else {
      EXPECT_FALSE(swatch->rec.paints.empty()) << c.what;
      EXPECT_FALSE(dot->rec.paints.empty()) << c.what;
    }
  }
}

TEST(CustomControls, TheParentsImageShowsUnderATransparentControl) {
  TWindow w;
  // A parent with a painted pattern and a windowless child; a transparent control over both.
  auto* panel = Make<TSwatch>(&w.form, Bounds(10, 10, 120, 80));
  panel->Fill = clRed;
  auto* spot = Make<TDot>(panel, Bounds(30, 30, 10, 10));
  spot->Fill = clYellow;
  auto* glass = Make<TSwatch>(panel, Bounds(20, 20, 40, 40));
  glass->Transparent = true;
  glass->EraseOwnBackground = false;
  auto* above = Make<TDot>(panel, Bounds(50, 50, 20, 20));  // after the glass: not under it
  above->Fill = clFuchsia;
  w.Flush();

  TBitmap b;
  b.SetSize(40, 40);
  DrawParentImage(glass, *b.Canvas());
  EXPECT_EQ(b.Pixel(0, 0), clRed);
  EXPECT_EQ(b.Pixel(39, 39), clRed);   // the control above is not part of the parent's image
  EXPECT_EQ(b.Pixel(10, 10), clYellow);  // the child below is
  EXPECT_EQ(b.Pixel(19, 19), clYellow);
  EXPECT_EQ(b.Pixel(20, 20), clRed);

  // On screen: the glass shows the panel through, with its own mark at its top-left.
  TBitmap p = w.Picture();
  EXPECT_EQ(p.Pixel(30, 30), clBlue);
  EXPECT_EQ(p.Pixel(31, 31), clRed);
  EXPECT_EQ(p.Pixel(45, 45), clYellow);

  // Over a form: the form's background.
  auto* onForm = Make<TSwatch>(&w.form, Bounds(150, 10, 20, 20));
  TBitmap f;
  f.SetSize(20, 20);
  DrawParentImage(onForm, *f.Canvas());
  EXPECT_EQ(f.Pixel(5, 5), kFormColor);
}

}  // namespace
