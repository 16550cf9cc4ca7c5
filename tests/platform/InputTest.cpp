// The input services through the platform's own messages: capture, popups, keys and chars,
// hooks, Alt+F4 and Alt+Space, the tab order, Enter and Space on buttons, the wheel, the
// context menu, activation before the click, system values.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>
#include <QElapsedTimer>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "CustomControls.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Input.h"
#include "Popup.h"
#include "StdCtrls.h"
#include "SysInfo.h"
#include "TestSupport.h"
#include "Text.h"
#include "Toolkit.h"

namespace {

struct TSeen {
  TControl* to;
  unsigned msg;
  WPARAM w;
  LPARAM l;
};

// Records the messages of interest that reach the controls it watches, in order; a handler may
// answer or take a message (return true: not passed on).
class TRecorder {
 public:
  explicit TRecorder(std::vector<unsigned> msgs) : msgs_(std::move(msgs)) {}
  std::function<bool(TControl*, TMessage&)> Handler;

  void Watch(TControl* c) {
    TWndMethod old = c->WindowProc;
    c->WindowProc = [this, c, old](TMessage& m) {
      if (std::find(msgs_.begin(), msgs_.end(), m.Msg) != msgs_.end()) seen.push_back({c, m.Msg, m.WParam, m.LParam});
      if (Handler && Handler(c, m)) return;
      old(m);
    };
  }
  std::vector<TSeen> Of(TControl* c, unsigned msg) const {
    std::vector<TSeen> out;
    for (const TSeen& s : seen)
      if (s.to == c && s.msg == msg) out.push_back(s);
    return out;
  }
  std::vector<TSeen> seen;

 private:
  std::vector<unsigned> msgs_;
};

void Pump() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// A shown, active form with the controls the tests put on it.
std::unique_ptr<TForm> ShownForm(int left = 100, int top = 100) {
  auto f = std::make_unique<TForm>(nullptr);
  f->SetBounds(left, top, 300, 200);
  f->AfterConstruction();
  return f;
}

void ShowActive(TForm* f) {
  f->Show();
  Pump();
  ActivateForm(f);
  Pump();
}

template <class T>
T* Put(TForm* f, int left, int top, int w, int h, int tabOrder = -1) {
  T* c = new T(f);
  c->SetParent(f);
  c->SetBounds(left, top, w, h);
  if (tabOrder >= 0) c->SetTabOrder(tabOrder);
  return c;
}

// ---- Capture ---------------------------------------------------------------------------------

TEST(Capture, TheHolderGetsEveryMouseMessageInItsOwnCoordinatesOverOtherWindows) {
  auto a = ShownForm(50, 60);
  auto b = ShownForm(500, 400);
  TButton* button = Put<TButton>(a.get(), 20, 30, 80, 25);
  a->Show();
  b->Show();
  Pump();
  TRecorder r({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_CAPTURECHANGED});
  r.Watch(a.get());
  r.Watch(b.get());
  r.Watch(button);

  EXPECT_EQ(SetCapture(button), nullptr);
  EXPECT_EQ(GetCapture(), button);
  // Over another window of the program, and over the holder's own parent.
  SimulateMouse(b.get(), WM_MOUSEMOVE, TPoint{10, 20});
  SimulateMouse(a.get(), WM_LBUTTONDOWN, TPoint{5, 6});
  SimulateMouse(b.get(), WM_LBUTTONUP, TPoint{-30, 7});
  ASSERT_EQ(r.seen.size(), 3u);
  const TPoint over[] = {b->ClientToScreen(TPoint{10, 20}), a->ClientToScreen(TPoint{5, 6}),
                         b->ClientToScreen(TPoint{-30, 7})};
  const unsigned msgs[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.seen[i].to, button);
    EXPECT_EQ(r.seen[i].msg, msgs[i]);
    const TPoint p = button->ScreenToClient(over[i]);
    EXPECT_EQ(LoWord(r.seen[i].l), p.X);
    EXPECT_EQ(HiWord(r.seen[i].l), p.Y);
  }
  EXPECT_LT(LoWord(r.seen[1].l), 0);  // left of the button: negative, as the classic platform

  // Taking the capture tells the holder; releasing it tells the new one; then input goes where
  // the mouse is again.
  r.seen.clear();
  EXPECT_EQ(SetCapture(b.get()), button);
  ASSERT_EQ(r.Of(button, WM_CAPTURECHANGED).size(), 1u);
  EXPECT_EQ(r.Of(button, WM_CAPTURECHANGED)[0].l, LPARAM(b.get()));
  ReleaseCapture();
  ASSERT_EQ(r.Of(b.get(), WM_CAPTURECHANGED).size(), 1u);
  EXPECT_EQ(r.Of(b.get(), WM_CAPTURECHANGED)[0].l, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  r.seen.clear();
  SimulateMouse(b.get(), WM_MOUSEMOVE, TPoint{10, 20});
  ASSERT_FALSE(r.seen.empty());
  EXPECT_EQ(r.seen[0].to, b.get());
  EXPECT_EQ(r.seen[0].msg, unsigned(WM_MOUSEMOVE));
  EXPECT_EQ(LoWord(r.seen[0].l), 10);
  EXPECT_TRUE(r.Of(button, WM_MOUSEMOVE).empty());
}

TEST(Capture, AHolderThatGoesAwayLeavesNoCapture) {
  auto a = ShownForm();
  a->Show();
  auto* button = Put<TButton>(a.get(), 0, 0, 50, 20);
  SetCapture(button);
  delete button;
  EXPECT_EQ(GetCapture(), nullptr);
  SimulateMouse(a.get(), WM_MOUSEMOVE, TPoint{1, 1});  // nothing to crash on
}

// Activation leaving the form of the capture, and a modal box opening, end the mode in progress:
// WM_CANCELMODE first, then the capture goes (WM_CAPTURECHANGED), also when the holder does not
// pass WM_CANCELMODE on. Without a capture the focused control of the form is told.
TEST(Capture, WMCancelModeComesBeforeTheCaptureIsLostToAnotherFormOrAModalBox) {
  auto a = ShownForm(50, 60);
  auto b = ShownForm(500, 400);
  TButton* button = Put<TButton>(a.get(), 20, 30, 80, 25, 0);
  TMaskEdit* edit = Put<TMaskEdit>(a.get(), 20, 70, 80, 20, 1);
  TRecorder r({WM_CANCELMODE, WM_CAPTURECHANGED});
  r.Watch(a.get());
  r.Watch(b.get());
  r.Watch(button);
  r.Watch(edit);
  bool takeCancelMode = false;
  r.Handler = [&](TControl*, TMessage& m) { return takeCancelMode && m.Msg == WM_CANCELMODE; };
  int boxes = 0;
  TMessageBoxResponder old = SetMessageBoxResponder([&](const TMessageBoxRequest&) {
    ++boxes;
    EXPECT_EQ(GetCapture(), nullptr);  // already ended when the box comes
    return int(mrOk);
  });
  const auto sequence = [&]() {
    std::vector<std::pair<TControl*, unsigned>> out;
    for (const TSeen& s : r.seen) out.push_back({s.to, s.msg});
    return out;
  };
  using Seq = std::vector<std::pair<TControl*, unsigned>>;
  struct Case {
    const char* how;
    bool take;
    bool box;
  } cases[] = {{"another form activated", false, false},
               {"another form activated, holder takes WM_CANCELMODE", true, false},
               {"a modal box", false, true},
               {"a modal box, holder takes WM_CANCELMODE", true, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.how);
    ShowActive(a.get());
    edit->SetFocus();
    Pump();
    ASSERT_TRUE(a->Active());
    SetCapture(button);
    takeCancelMode = k.take;
    r.seen.clear();
    if (k.box) ShowMessage("box");
    else ShowActive(b.get());
    EXPECT_EQ(sequence(), (Seq{{button, WM_CANCELMODE}, {button, WM_CAPTURECHANGED}}));
    EXPECT_EQ(GetCapture(), nullptr);
  }
  EXPECT_EQ(boxes, 2);
  // No capture: the focused control of the form losing activation hears it, once.
  takeCancelMode = false;
  ShowActive(a.get());
  edit->SetFocus();
  Pump();
  r.seen.clear();
  ShowActive(b.get());
  EXPECT_EQ(sequence(), (Seq{{edit, WM_CANCELMODE}}));
  SetMessageBoxResponder(std::move(old));
}

// ---- Popup windows -------------------------------------------------------------------------

TEST(Popup, ShownAndClickedWhileTheFormStaysActive) {
  auto f = ShownForm();
  TMaskEdit* edit = Put<TMaskEdit>(f.get(), 10, 10, 100, 20, 0);
  ShowActive(f.get());
  edit->SetFocus();
  Pump();
  ASSERT_TRUE(f->Active());
  const int formsBefore = Application()->FormCount();

  TPopupWindow popup(nullptr);
  TRecorder r({WM_LBUTTONDOWN, WM_ACTIVATE, WM_NCACTIVATE, WM_KILLFOCUS, WM_MOUSEACTIVATE, WM_PAINT});
  r.Watch(&popup);
  r.Watch(f.get());
  r.Watch(edit);
  r.Handler = [&](TControl* c, TMessage& m) {
    if (c != &popup || m.Msg != WM_PAINT) return false;
    auto* canvas = reinterpret_cast<TCanvas*>(m.WParam);
    canvas->Brush.Color = clRed;
    canvas->FillRect(Rect(0, 0, 10, 10));
    return true;
  };
  popup.SetBounds(400, 300, 120, 80);
  popup.SetColor(clWhite);
  popup.ShowNoActivate();
  Pump();
  SimulateMouse(&popup, WM_LBUTTONDOWN, TPoint{30, 40});
  SimulateMouse(&popup, WM_LBUTTONUP, TPoint{30, 40});
  Pump();

  EXPECT_TRUE(popup.Widget()->isVisible());
  EXPECT_TRUE(f->Active());
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(GetFocusControl(), edit);
  EXPECT_TRUE(r.Of(f.get(), WM_ACTIVATE).empty());
  EXPECT_TRUE(r.Of(edit, WM_KILLFOCUS).empty());
  ASSERT_EQ(r.Of(&popup, WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(LoWord(r.Of(&popup, WM_LBUTTONDOWN)[0].l), 30);
  // Not a form: not counted among them, never the main form, no taskbar entry.
  EXPECT_EQ(Application()->FormCount(), formsBefore);
  EXPECT_NE(static_cast<TControl*>(Application()->MainForm()), static_cast<TControl*>(&popup));
  const Qt::WindowFlags flags = popup.Widget()->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::ToolTip);

  // Its picture: the background from WM_ERASEBKGND, the handler's drawing from WM_PAINT.
  TBitmap pic = popup.Picture();
  EXPECT_EQ(pic.Pixel(2, 2), clRed);
  EXPECT_EQ(pic.Pixel(50, 50), clWhite);
  // A window region and alpha.
  popup.SetWindowRgn(TRegion(Rect(0, 0, 60, 40)));
  EXPECT_TRUE(popup.HasWindowRgn());
  EXPECT_TRUE(popup.Widget()->mask().contains(QPoint(10, 10)));
  EXPECT_FALSE(popup.Widget()->mask().contains(QPoint(100, 70)));
  popup.SetAlphaBlendValue(200);
  EXPECT_NEAR(popup.Widget()->windowOpacity(), 200 / 255.0, 0.01);
}

// ---- Keys --------------------------------------------------------------------------------------

class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = ShownForm();
    edit_ = Put<TMaskEdit>(form_.get(), 10, 10, 100, 20, 0);
    ShowActive(form_.get());
    edit_->SetFocus();
    Pump();
    ASSERT_TRUE(edit_->Focused());
    rec_.Watch(form_.get());
    rec_.Watch(edit_);
  }
  void TearDown() override {
    for (int id : hooks_) UnhookMessages(id);
  }
  std::unique_ptr<TForm> form_;
  TMaskEdit* edit_ = nullptr;
  TRecorder rec_{{WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR, WM_SYSCOMMAND,
                  WM_CONTEXTMENU}};
  std::vector<int> hooks_;
};

TEST_F(Keys, KeyAndCharMessagesCarryTheVirtualKeyTheKeyDataAndTheShiftState) {
  struct Case {
    unsigned vk;
    TShiftState shift;
    unsigned down, chr, up;  // messages
    int ch;                  // the character, -1 none
    unsigned scan;
    bool extended;
  } cases[] = {
      {'A', 0, WM_KEYDOWN, WM_CHAR, WM_KEYUP, 'a', 0x1E, false},
      {'A', ssShift, WM_KEYDOWN, WM_CHAR, WM_KEYUP, 'A', 0x1E, false},
      {'7', 0, WM_KEYDOWN, WM_CHAR, WM_KEYUP, '7', 0x08, false},
      {'X', ssCtrl, WM_KEYDOWN, WM_CHAR, WM_KEYUP, 0x18, 0x2D, false},
      {VK_LEFT, ssShift, WM_KEYDOWN, 0, WM_KEYUP, -1, 0x4B, true},
      {VK_F10, 0, WM_SYSKEYDOWN, 0, WM_SYSKEYUP, -1, 0x44, false},
      {'X', ssAlt, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, 'x', 0x2D, false},
  };
  TShiftState shiftInKeyDown = 0;
  rec_.Handler = [&](TControl* c, TMessage& m) {
    if (c == edit_ && (m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN)) shiftInKeyDown = GetShiftState();
    return false;
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "vk " << k.vk << " shift " << k.shift);
    rec_.seen.clear();
    SimulateKey(k.vk, k.shift);
    std::vector<TSeen> got;
    for (const TSeen& s : rec_.seen)
      if (s.to == edit_) got.push_back(s);
    ASSERT_EQ(got.size(), k.ch >= 0 ? 3u : 2u);
    EXPECT_EQ(got.front().msg, k.down);
    EXPECT_EQ(got.front().w, k.vk);
    const auto data = std::uint32_t(got.front().l);
    EXPECT_EQ(data & 0xFFFF, 1u);  // repeat count
    EXPECT_EQ((data >> 16) & 0xFF, k.scan);
    EXPECT_EQ(bool(data & (1u << 24)), k.extended);
    EXPECT_EQ(bool(data & (1u << 29)), bool(k.shift & ssAlt));
    EXPECT_FALSE(data & (1u << 30));  // was up
    EXPECT_FALSE(data & (1u << 31));
    EXPECT_EQ(shiftInKeyDown & (ssShift | ssCtrl | ssAlt), k.shift);
    EXPECT_EQ(KeyDataToShiftState(got.front().l), k.shift);
    if (k.ch >= 0) {
      EXPECT_EQ(got[1].msg, k.chr);
      EXPECT_EQ(got[1].w, WPARAM(k.ch));
    }
    EXPECT_EQ(got.back().msg, k.up);
    EXPECT_TRUE(std::uint32_t(got.back().l) & (1u << 31));
    EXPECT_TRUE(std::uint32_t(got.back().l) & (1u << 30));
    EXPECT_GE(GetKeyState(k.vk), 0);  // up again
  }
}

TEST_F(Keys, TextInTheProgramsCodePageDoubleByteCharactersAsTwoCharMessagesLeadByteFirst) {
  const QString hui = QString::fromUtf8("\xE6\x9C\x83");  // a Traditional Chinese character
  const std::string big5 = QStringToBig5(hui);
  ASSERT_EQ(big5.size(), 2u);
  // From a key of another layout, and committed by an input method.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, 0, 0, 0, hui);
  QApplication::sendEvent(edit_->Widget(), &key);
  QInputMethodEvent im;
  im.setCommitString(hui);
  QApplication::sendEvent(edit_->Widget(), &im);
  auto chars = rec_.Of(edit_, WM_CHAR);
  ASSERT_EQ(chars.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(chars[std::size_t(i)].w, WPARAM((unsigned char)big5[std::size_t(i % 2)])) << i;
  EXPECT_TRUE(rec_.Of(edit_, WM_KEYDOWN).empty());
}

// Committed text goes the road of typed characters: the mask takes or refuses each one and
// nothing reaches the line edit around it; a memo types it in.
TEST_F(Keys, TextAnInputMethodCommitsIsTypedThroughTheMaskOrIntoTheMemo) {
  const auto commit = [](TControl* c, const QString& text) {
    QInputMethodEvent im;
    im.setCommitString(text);
    QApplication::sendEvent(c->Widget(), &im);
  };
  const auto shown = [](TMaskEdit* e) { return static_cast<QLineEdit*>(e->Widget())->text().toStdString(); };
  // A Big5 character whose trail byte is a backslash (0x5C): refused whole, even where any character goes.
  const QString gong = QString::fromUtf8("\xE5\x8A\x9F");
  ASSERT_EQ(QStringToBig5(gong), std::string("\xA5\x5C"));
  struct Case {
    const char* mask;
    QString text;
    const char* edit;  // the field as shown afterwards
  } cases[] = {
      {"!0000/99/99;1;_", QStringLiteral("2024x01"), "2024/01/__"},
      {"!0000/99/99;1;_", QStringLiteral("20240131"), "2024/01/31"},
      {"CCCC;1;_", gong + QStringLiteral("ab"), "ab__"},
      {"", QStringLiteral("ab") + gong + QStringLiteral("c"), "abc"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mask);
    edit_->SetEditMask(k.mask);
    commit(edit_, k.text);
    EXPECT_EQ(edit_->EditText(), k.edit);
    EXPECT_EQ(shown(edit_), k.edit);
  }
  // A wrapper that takes the characters leaves the field as it was.
  edit_->SetEditMask("!0000/99/99;1;_");
  rec_.Handler = [&](TControl* c, TMessage& m) { return c == edit_ && m.Msg == WM_CHAR; };
  commit(edit_, QStringLiteral("2024"));
  EXPECT_EQ(shown(edit_), "____/__/__");
  rec_.Handler = nullptr;

  auto* memo = Put<TMemo>(form_.get(), 10, 40, 200, 80, 1);
  rec_.Watch(memo);
  memo->SetFocus();
  Pump();
  ASSERT_TRUE(memo->Focused());
  const QString text = QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87") + QStringLiteral("ok");  // two Chinese characters
  const std::string big5 = QStringToBig5(text);
  ASSERT_EQ(big5.size(), 6u);
  commit(memo, text);
  const auto chars = rec_.Of(memo, WM_CHAR);
  ASSERT_EQ(chars.size(), big5.size());
  for (std::size_t i = 0; i < big5.size(); ++i) EXPECT_EQ(chars[i].w, WPARAM((unsigned char)big5[i])) << i;
  EXPECT_EQ(memo->Text(), big5);
}

TEST_F(Keys, AHeldKeyRepeatsAndCapsLockToggles) {
  SimulateKeyDown('B');
  EXPECT_LT(GetKeyState('B'), 0);
  SimulateKeyDown('B');
  SimulateKeyUp('B');
  auto downs = rec_.Of(edit_, WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_FALSE(std::uint32_t(downs[0].l) & (1u << 30));
  EXPECT_TRUE(std::uint32_t(downs[1].l) & (1u << 30));
  const short before = GetKeyState(VK_CAPITAL) & 1;
  SimulateKey(VK_CAPITAL);
  EXPECT_NE(GetKeyState(VK_CAPITAL) & 1, before);
  SimulateKey(VK_CAPITAL);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, before);
}

TEST_F(Keys, AHookSeesEveryKeyFirstAndCanTakeIt) {
  std::vector<unsigned> hookSaw;
  hooks_.push_back(HookMessages([&](TControl* target, TMessage& m) {
    EXPECT_EQ(target, edit_);
    hookSaw.push_back(m.Msg);
    // A menu in progress: takes everything.
    return true;
  }));
  SimulateKey('Q');
  SimulateKey(VK_TAB);
  SimulateKey(VK_F4, ssAlt);
  EXPECT_TRUE(rec_.seen.empty());
  EXPECT_TRUE(edit_->Focused());  // the Tab went to the hook, not to the navigation
  EXPECT_TRUE(form_->Widget()->isVisible());
  EXPECT_EQ(hookSaw, (std::vector<unsigned>{WM_KEYDOWN, WM_KEYUP, WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP}));

  // A newer hook that lets keys through: the older one is asked after it.
  std::vector<unsigned> newer;
  hooks_.push_back(HookMessages([&](TControl*, TMessage& m) {
    newer.push_back(m.Msg);
    return false;
  }));
  hookSaw.clear();
  SimulateKey('Q');
  EXPECT_EQ(newer.size(), 2u);
  EXPECT_EQ(hookSaw.size(), 2u);
  UnhookMessages(hooks_[0]);
  SimulateKey('Q');
  EXPECT_EQ(rec_.Of(edit_, WM_KEYDOWN).size(), 1u);
  EXPECT_EQ(rec_.Of(edit_, WM_CHAR).size(), 1u);
}

TEST_F(Keys, TheFormsShortcutTestComesAfterTheHooksAndBeforeTheControl) {
  std::vector<std::string> order;
  hooks_.push_back(HookMessages([&](TControl*, TMessage& m) {
    if (m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN) order.push_back("hook");
    return false;
  }));
  form_->OnShortCut = [&](TMessage& m, bool& handled) {
    order.push_back("shortcut");
    handled = m.WParam == 'S' && (GetKeyState(VK_CONTROL) < 0);
  };
  rec_.Handler = [&](TControl* c, TMessage& m) {
    if (c == edit_ && m.Msg == WM_KEYDOWN) order.push_back("control");
    return false;
  };
  SimulateKey('S', ssCtrl);  // taken by the form
  SimulateKey('D');
  EXPECT_EQ(order, (std::vector<std::string>{"hook", "shortcut", "hook", "shortcut", "control"}));
  EXPECT_TRUE(rec_.Of(edit_, WM_CHAR).size() == 1u);  // only the D typed
}

TEST_F(Keys, AltF4ClosesTheActiveFormAndAltSpaceAsksForTheSystemMenu) {
  std::vector<TSeen> commands;
  rec_.Handler = [&](TControl* c, TMessage& m) {
    if (c == form_.get() && m.Msg == WM_SYSCOMMAND && (m.WParam & 0xFFF0) == SC_KEYMENU) return true;
    return false;
  };
  SimulateKey(VK_SPACE, ssAlt);
  auto sys = rec_.Of(form_.get(), WM_SYSCOMMAND);
  ASSERT_EQ(sys.size(), 1u);
  EXPECT_EQ(sys[0].w & 0xFFF0, SC_KEYMENU);
  EXPECT_EQ(sys[0].l, ' ');
  ASSERT_EQ(rec_.Of(edit_, WM_SYSCHAR).size(), 1u);  // the focused control saw the key first

  // Alt pressed and let go alone: the menu bar's SC_KEYMENU (0).
  SimulateKeyDown(VK_MENU);
  SimulateKeyUp(VK_MENU);
  sys = rec_.Of(form_.get(), WM_SYSCOMMAND);
  ASSERT_EQ(sys.size(), 2u);
  EXPECT_EQ(sys[1].l, 0);

  SimulateKey(VK_F4, ssAlt);
  sys = rec_.Of(form_.get(), WM_SYSCOMMAND);
  ASSERT_EQ(sys.size(), 3u);
  EXPECT_EQ(sys[2].w & 0xFFF0, SC_CLOSE);
  ASSERT_EQ(rec_.Of(edit_, WM_SYSKEYDOWN).size(), 3u);
  Pump();
  EXPECT_FALSE(form_->Widget()->isVisible());
}

TEST_F(Keys, TheMenuKeyAndShiftF10AskForTheContextMenuWithoutAPoint) {
  SimulateKey(VK_APPS);
  SimulateKey(VK_F10, ssShift);
  // The edit's default passes it on to its parent, the form.
  auto at = rec_.Of(edit_, WM_CONTEXTMENU);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at[0].l, -1);
  EXPECT_EQ(at[0].w, WPARAM(static_cast<TControl*>(edit_)));
  EXPECT_EQ(rec_.Of(form_.get(), WM_CONTEXTMENU).size(), 2u);
}

TEST_F(Keys, ACharacterNobodyTypedGoesToTheAcceleratorsOfTheForm) {
  TButton* go = Put<TButton>(form_.get(), 10, 40, 80, 25, 1);
  TRecorder accel{{CM_DIALOGCHAR}};
  accel.Handler = [](TControl*, TMessage& m) {
    if (m.Msg != CM_DIALOGCHAR || (m.WParam | 0x20) != 'g') return false;
    m.Result = 1;  // "&Go" takes its letter
    return true;
  };
  accel.Watch(go);
  auto offeredG = [&] {
    std::size_t n = 0;
    for (const TSeen& seen : accel.Of(go, CM_DIALOGCHAR)) n += (seen.w | 0x20) == 'g';
    return n;
  };
  rec_.Handler = [&](TControl* c, TMessage& m) {
    return c == form_.get() && m.Msg == WM_SYSCOMMAND && (m.WParam & 0xFFF0) == SC_KEYMENU;
  };

  // With Alt, past the edit that types characters: the accelerator takes it, no menu is asked.
  SimulateKey('G', ssAlt);
  ASSERT_EQ(offeredG(), 1u);
  EXPECT_TRUE(rec_.Of(form_.get(), WM_SYSCOMMAND).empty());
  // Without Alt the edit types it.
  SimulateKey('G');
  EXPECT_EQ(offeredG(), 1u);
  EXPECT_EQ(rec_.Of(edit_, WM_CHAR).size(), 1u);
  // A letter no caption carries still asks for the menu.
  SimulateKey('Q', ssAlt);
  auto sys = rec_.Of(form_.get(), WM_SYSCOMMAND);
  ASSERT_EQ(sys.size(), 1u);
  EXPECT_EQ(sys[0].l, 'q');
  // A focused button types nothing: the plain letter is its form's accelerator.
  go->SetFocus();
  Pump();
  ASSERT_TRUE(go->Focused());
  SimulateKey('G');
  EXPECT_EQ(offeredG(), 2u);
  delete go;  // before its recorder goes
}

TEST(Accelerator, AnAmpersandMarksTheKeyOfACaption) {
  struct Case {
    unsigned ch;
    const char* caption;
    bool accel;
  } cases[] = {
      {'F', "&File", true}, {'f', "&File", true}, {'i', "F&ile", true}, {'F', "File", false},
      {'A', "Save &&As", false}, {'s', "Save && &Send", true}, {'x', "E&xit&", true}, {'&', "&", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAccel(c.ch, c.caption), c.accel) << c.caption << " " << char(c.ch);
}

// ---- Focus -----------------------------------------------------------------------------------

TEST(Focus, TabAndShiftTabWalkTheTabOrderPastWhatCannotTakeTheFocus) {
  auto f = ShownForm();
  TMemo* memo = Put<TMemo>(f.get(), 10, 10, 100, 60, 0);
  TButton* noStop = Put<TButton>(f.get(), 120, 10, 60, 25, 1);
  TMaskEdit* end = Put<TMaskEdit>(f.get(), 10, 80, 80, 20, 2);
  TCheckBox* box = Put<TCheckBox>(f.get(), 10, 110, 80, 20, 3);
  box->SetCanFocus(false);
  TMaskEdit* hidden = Put<TMaskEdit>(f.get(), 10, 140, 80, 20, 4);
  hidden->SetVisible(false);
  TMaskEdit* eff = Put<TMaskEdit>(f.get(), 100, 80, 80, 20, 5);
  ShowActive(f.get());
  ASSERT_TRUE(memo->Focused());  // the first tab stop takes the focus at the first show

  const std::vector<TWinControl*> order{memo, end, eff};
  EXPECT_EQ(TabOrderList(f.get()), order);
  TWinControl* expected[] = {end, eff, memo, end};
  for (TWinControl* e : expected) {
    SimulateKey(VK_TAB);
    Pump();
    EXPECT_TRUE(e->Focused()) << e->Name();
  }
  SimulateKey(VK_TAB, ssShift);
  Pump();
  EXPECT_TRUE(memo->Focused());
  EXPECT_TRUE(static_cast<QPlainTextEdit*>(memo->Widget())->toPlainText().isEmpty());  // no tab typed
  EXPECT_FALSE(noStop->Focused());

  // A memo that wants tabs keeps them.
  memo->WantTabs = true;
  SimulateKey(VK_TAB);
  Pump();
  EXPECT_TRUE(memo->Focused());
}

// SetFocus on what cannot take the focus leaves the focus where it is; what can takes it.
TEST(Focus, SetFocusMovesTheFocusOnlyToAControlThatCanTakeIt) {
  auto f = ShownForm();
  TMaskEdit* edit = Put<TMaskEdit>(f.get(), 10, 10, 80, 20, 0);
  TMaskEdit* disabled = Put<TMaskEdit>(f.get(), 10, 40, 80, 20, 1);
  disabled->SetEnabled(false);
  TMaskEdit* hidden = Put<TMaskEdit>(f.get(), 10, 70, 80, 20, 2);
  hidden->SetVisible(false);
  auto* panel = Put<TCustomControl>(f.get(), 120, 10, 100, 100);
  TMaskEdit* inHiddenPanel = Put<TMaskEdit>(f.get(), 5, 5, 80, 20, 3);
  inHiddenPanel->SetParent(panel);
  panel->SetVisible(false);
  TProgressBar* bar = Put<TProgressBar>(f.get(), 10, 100, 80, 10);
  auto* plain = Put<TCustomControl>(f.get(), 10, 120, 40, 40);  // draws itself, takes no focus
  auto* focusable = Put<TCustomControl>(f.get(), 60, 120, 40, 40);
  focusable->SetCanFocus(true);
  ShowActive(f.get());
  ASSERT_TRUE(edit->Focused());
  TRecorder r({WM_KILLFOCUS, WM_SETFOCUS});
  r.Watch(edit);
  for (TWinControl* c : std::initializer_list<TWinControl*>{disabled, hidden, inHiddenPanel, bar, plain}) {
    SCOPED_TRACE(c == disabled ? "disabled" : c == hidden ? "hidden" : c == inHiddenPanel ? "in a hidden parent"
                 : c == bar ? "progress bar" : "custom control without focus");
    EXPECT_FALSE(c->CanFocus());
    c->SetFocus();
    Pump();
    EXPECT_TRUE(edit->Focused());
    EXPECT_FALSE(c->Focused());
    EXPECT_EQ(GetFocusControl(), edit);
  }
  EXPECT_TRUE(r.seen.empty());
  EXPECT_TRUE(focusable->CanFocus());
  focusable->SetFocus();
  Pump();
  EXPECT_TRUE(focusable->Focused());
  ASSERT_EQ(r.Of(edit, WM_KILLFOCUS).size(), 1u);
}

// The first control of a form takes the focus when the form shows, though the form was not
// showing when the control was chosen.
TEST(Focus, AControlOfAFormNotShownYetCanTakeTheFocus) {
  auto f = ShownForm();
  TMaskEdit* first = Put<TMaskEdit>(f.get(), 10, 10, 80, 20, 0);
  TMaskEdit* second = Put<TMaskEdit>(f.get(), 10, 40, 80, 20, 1);
  EXPECT_TRUE(second->CanFocus());
  f->ActiveControl = second;
  ShowActive(f.get());
  EXPECT_TRUE(second->Focused());
  EXPECT_FALSE(first->Focused());
}

TEST(Focus, EnterAndSpaceClickTheFocusedButtonWhichShowsTheFocusRectangle) {
  auto f = ShownForm();
  TButton* b = Put<TButton>(f.get(), 20, 20, 120, 60);
  TMaskEdit* e = Put<TMaskEdit>(f.get(), 20, 100, 80, 20, 0);
  int clicks = 0;
  b->OnClick = [&](TComponent*) { ++clicks; };
  ShowActive(f.get());
  ASSERT_TRUE(e->Focused());
  const QImage unfocused = b->Widget()->grab().toImage();

  SimulateClick(b);  // a click gives it the focus (it is no tab stop)
  Pump();
  ASSERT_TRUE(b->Focused());
  EXPECT_EQ(clicks, 1);
  SimulateKey(VK_RETURN);
  EXPECT_EQ(clicks, 2);
  SimulateKey(VK_SPACE);
  EXPECT_EQ(clicks, 3);
  // Space toggles a focused check box.
  TCheckBox* box = Put<TCheckBox>(f.get(), 20, 130, 100, 20);
  box->SetFocus();
  SimulateKey(VK_SPACE);
  EXPECT_TRUE(box->Checked());
  SimulateKey(VK_SPACE);
  EXPECT_FALSE(box->Checked());
  b->SetFocus();

  // The dotted rectangle: pixels along the inset line change, the middle of the face does not.
  const QImage focused = b->Widget()->grab().toImage();
  const int d = TButton::kFocusInset;
  int changed = 0;
  for (int x = d; x < b->Width() - d; ++x) changed += focused.pixel(x, d) != unfocused.pixel(x, d);
  EXPECT_GT(changed, (b->Width() - 2 * d) / 4);
  EXPECT_EQ(focused.pixel(b->Width() / 2, d + 6), unfocused.pixel(b->Width() / 2, d + 6));
}

// ---- Wheel, context menu ---------------------------------------------------------------------

TEST(Mouse, TheWheelGoesToTheControlUnderTheMouseThenToItsParent) {
  auto f = ShownForm();
  TButton* b = Put<TButton>(f.get(), 20, 20, 100, 40);
  ShowActive(f.get());
  TRecorder r({WM_MOUSEWHEEL});
  r.Watch(f.get());
  r.Watch(b);
  SimulateWheel(b, TPoint{10, 5}, -240, ssShift);
  ASSERT_EQ(r.seen.size(), 2u);
  EXPECT_EQ(r.seen[0].to, b);
  EXPECT_EQ(HiWord(LPARAM(r.seen[0].w)), -240);
  EXPECT_EQ(LoWord(LPARAM(r.seen[0].w)), int(MK_SHIFT));
  const TPoint screen = b->ClientToScreen(TPoint{10, 5});
  EXPECT_EQ(LoWord(r.seen[0].l), screen.X);
  EXPECT_EQ(HiWord(r.seen[0].l), screen.Y);
  EXPECT_EQ(r.seen[1].to, f.get());  // the button did not take it

  // A hook (a menu in progress) swallows it.
  r.seen.clear();
  const int hook = HookMessages([](TControl*, TMessage& m) { return m.Msg == WM_MOUSEWHEEL; });
  SimulateWheel(b, TPoint{10, 5}, 120);
  UnhookMessages(hook);
  EXPECT_TRUE(r.seen.empty());

  // A control that takes it keeps it.
  r.seen.clear();
  r.Handler = [&](TControl* c, TMessage& m) { return c == b && m.Msg == WM_MOUSEWHEEL; };
  SimulateWheel(b, TPoint{10, 5}, 120);
  ASSERT_EQ(r.seen.size(), 1u);
  EXPECT_EQ(HiWord(LPARAM(r.seen[0].w)), 120);
}

TEST(Mouse, ARightClickAsksForTheContextMenuAtTheMouseUnlessTheButtonUpWasTaken) {
  auto f = ShownForm();
  TButton* b = Put<TButton>(f.get(), 20, 20, 100, 40);
  ShowActive(f.get());
  TRecorder r({WM_CONTEXTMENU, WM_RBUTTONUP});
  r.Watch(f.get());
  r.Watch(b);
  SimulateMouse(b, WM_RBUTTONDOWN, TPoint{7, 8});
  SimulateMouse(b, WM_RBUTTONUP, TPoint{7, 8});
  auto menus = r.Of(b, WM_CONTEXTMENU);
  ASSERT_EQ(menus.size(), 1u);
  const TPoint screen = b->ClientToScreen(TPoint{7, 8});
  EXPECT_EQ(LoWord(menus[0].l), screen.X);
  EXPECT_EQ(HiWord(menus[0].l), screen.Y);
  EXPECT_EQ(r.Of(f.get(), WM_CONTEXTMENU).size(), 1u);  // passed on by the button's default

  // On the form itself, and a form that takes the button-up gets no menu.
  r.seen.clear();
  SimulateMouse(f.get(), WM_RBUTTONUP, TPoint{200, 150});
  EXPECT_EQ(r.Of(f.get(), WM_CONTEXTMENU).size(), 1u);
  r.seen.clear();
  r.Handler = [&](TControl* c, TMessage& m) { return c == f.get() && m.Msg == WM_RBUTTONUP; };
  SimulateMouse(f.get(), WM_RBUTTONUP, TPoint{200, 150});
  EXPECT_TRUE(r.Of(f.get(), WM_CONTEXTMENU).empty());
}

TEST(Mouse, EnterAndLeaveFollowTheControlUnderTheMouse) {
  auto f = ShownForm();
  TButton* b = Put<TButton>(f.get(), 20, 20, 100, 40);
  TButton* c = Put<TButton>(f.get(), 150, 20, 100, 40);
  ShowActive(f.get());
  SimulateMouse(f.get(), WM_MOUSEMOVE, TPoint{5, 150});
  TRecorder r({CM_MOUSEENTER, CM_MOUSELEAVE});
  r.Watch(f.get());
  r.Watch(b);
  r.Watch(c);
  SimulateMouse(f.get(), WM_MOUSEMOVE, TPoint{30, 30});  // over b
  SimulateMouse(b, WM_MOUSEMOVE, TPoint{40, 10});         // still b: nothing new
  SimulateMouse(f.get(), WM_MOUSEMOVE, TPoint{160, 30});  // over c
  SetCapture(c);
  SimulateMouse(f.get(), WM_MOUSEMOVE, TPoint{5, 150});   // captured: no change of the hot control
  ReleaseCapture();
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(f->Widget(), &leave);           // out of the window
  struct Want {
    TControl* to;
    unsigned msg;
  } want[] = {{f.get(), CM_MOUSELEAVE}, {b, CM_MOUSEENTER}, {b, CM_MOUSELEAVE}, {c, CM_MOUSEENTER}, {c, CM_MOUSELEAVE}};
  ASSERT_EQ(r.seen.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(r.seen[i].to, want[i].to) << i;
    EXPECT_EQ(r.seen[i].msg, want[i].msg) << i;
  }
}

// ---- Activation before the click -------------------------------------------------------------

// A frameless form with a close box in its top-right corner of its own frame.
class TBoxForm : public TForm {
 public:
  explicit TBoxForm(int left) : TForm(nullptr) {
    SetBounds(left, 100, 200, 150);
    SetWindowStyle(WindowStyle() & ~WS_CAPTION);
    AfterConstruction();
  }
  static TRect CloseBox() { return Rect(170, 2, 196, 22); }

 protected:
  void WndProc(TMessage& m) override {
    switch (m.Msg) {
      case WM_NCCALCSIZE: {
        auto* p = reinterpret_cast<TNCCalcSizeParams*>(m.LParam);
        p->rgrc[0].Top += 24;
        return;
      }
      case WM_NCHITTEST: {
        TPoint p{LoWord(m.LParam) - Left(), HiWord(m.LParam) - Top()};
        if (PtInRect(CloseBox(), p)) m.Result = HTCLOSE;
        else if (p.Y < 24) m.Result = HTCAPTION;
        else m.Result = HTCLIENT;
        return;
      }
      default: TForm::WndProc(m);
    }
  }
};

TEST(Activation, APressOnAnInactiveFormActivatesItBeforeItIsRouted) {
  TBoxForm a(50), b(400);
  a.Show();
  b.Show();
  ShowActive(&a);
  ASSERT_TRUE(a.Active());
  ASSERT_FALSE(b.Active());

  TRecorder r({WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_NCMOUSELEAVE, WM_NCLBUTTONDOWN, WM_LBUTTONDOWN});
  r.Watch(&a);
  r.Watch(&b);
  bool activeAtPress = false;
  r.Handler = [&](TControl* c, TMessage& m) {
    if (c == &b && m.Msg == WM_NCLBUTTONDOWN) activeAtPress = b.Active();
    return false;
  };
  // The first press, on the close box of the inactive form (window coordinates).
  const TRect box = TBoxForm::CloseBox();
  SimulateMouse(&b, WM_LBUTTONDOWN, TPoint{box.Left + 5, box.Top + 5 - 24});
  ASSERT_GE(r.seen.size(), 7u);
  struct Want {
    TControl* to;
    unsigned msg;
    WPARAM w;
  } want[] = {
      {&b, WM_MOUSEACTIVATE, WPARAM(static_cast<TForm*>(&b))},
      {&a, WM_NCACTIVATE, 0}, {&a, WM_ACTIVATE, WA_INACTIVE}, {&a, WM_NCMOUSELEAVE, 0},
      {&b, WM_NCACTIVATE, 1}, {&b, WM_ACTIVATE, WA_CLICKACTIVE}, {&b, WM_NCLBUTTONDOWN, WPARAM(HTCLOSE)},
  };
  for (std::size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.seen[i].to, want[i].to);
    EXPECT_EQ(r.seen[i].msg, want[i].msg);
    EXPECT_EQ(r.seen[i].w, want[i].w);
  }
  EXPECT_EQ(LoWord(r.seen[0].l), HTCLOSE);
  EXPECT_EQ(HiWord(r.seen[0].l), int(WM_LBUTTONDOWN));
  EXPECT_TRUE(activeAtPress);
  EXPECT_FALSE(a.Active());

  // The window system catching up tells nobody twice.
  r.seen.clear();
  Pump();
  EXPECT_TRUE(r.Of(&b, WM_ACTIVATE).empty());
  EXPECT_TRUE(r.Of(&a, WM_ACTIVATE).empty());
  EXPECT_TRUE(b.Active());
}

TEST(Activation, AFormThatAnswersNoActivateGetsThePressAndStaysInactive) {
  TBoxForm a(50), b(400);
  a.Show();
  b.Show();
  ShowActive(&a);
  TRecorder r({WM_ACTIVATE, WM_LBUTTONDOWN});
  r.Watch(&a);
  r.Watch(&b);
  r.Handler = [&](TControl* c, TMessage& m) {
    if (c == &b && m.Msg == WM_MOUSEACTIVATE) {
      m.Result = MA_NOACTIVATE;
      return true;
    }
    return false;
  };
  SimulateMouse(&b, WM_LBUTTONDOWN, TPoint{20, 20});
  SimulateMouse(&b, WM_LBUTTONUP, TPoint{20, 20});
  Pump();
  EXPECT_TRUE(r.Of(&a, WM_ACTIVATE).empty());
  EXPECT_EQ(r.Of(&b, WM_LBUTTONDOWN).size(), 1u);
  EXPECT_TRUE(a.Active());
  EXPECT_FALSE(b.Active());
}

TEST(Activation, APressOnAnMDIChildOfAnInactiveMainFormActivatesTheMainFormThenTheChild) {
  TForm* previousMain = Application()->MainForm();
  auto other = ShownForm(700, 100);
  {
    TForm main(nullptr);
    Application()->SetMainForm(&main);
    main.SetBounds(50, 50, 500, 400);
    main.SetFormStyle(fsMDIForm);
    main.AfterConstruction();
    auto* a = new TForm(&main);
    a->SetBounds(10, 10, 200, 150);
    a->SetFormStyle(fsMDIChild);
    auto* b = new TForm(&main);
    b->SetBounds(250, 10, 200, 150);
    b->SetFormStyle(fsMDIChild);
    main.Show();
    a->Show();
    b->Show();
    ShowActive(other.get());
    ASSERT_FALSE(main.Active());
    ASSERT_EQ(main.ActiveMDIChild(), b);

    TRecorder r({WM_ACTIVATE, WM_MDIACTIVATE, WM_LBUTTONDOWN});
    r.Watch(&main);
    r.Watch(a);
    SimulateMouse(a, WM_LBUTTONDOWN, TPoint{20, 20});
    SimulateMouse(a, WM_LBUTTONUP, TPoint{20, 20});
    EXPECT_TRUE(main.Active());
    EXPECT_EQ(main.ActiveMDIChild(), a);
    EXPECT_TRUE(a->Active());
    ASSERT_EQ(r.seen.size(), 3u);
    EXPECT_EQ(r.seen[0].to, &main);
    EXPECT_EQ(r.seen[0].msg, unsigned(WM_ACTIVATE));
    EXPECT_EQ(r.seen[0].w, WPARAM(WA_CLICKACTIVE));
    EXPECT_EQ(r.seen[1].to, a);
    EXPECT_EQ(r.seen[1].msg, unsigned(WM_MDIACTIVATE));
    EXPECT_EQ(r.seen[2].to, a);
    EXPECT_EQ(r.seen[2].msg, unsigned(WM_LBUTTONDOWN));
    while (main.MDIChildCount() > 0) delete main.MDIChildren(0);
  }
  Application()->SetMainForm(previousMain);
}

// ---- System values ---------------------------------------------------------------------------

TEST(SysInfo, CursorAndWorkAreasAndTheUsersSettings) {
  SetCursorPos(TPoint{123, 45});
  EXPECT_EQ(GetCursorPos(), (TPoint{123, 45}));
  const TRect monitor = MonitorRectFromPoint(TPoint{123, 45});
  const TRect work = WorkAreaFromPoint(TPoint{123, 45});
  ASSERT_FALSE(IsRectEmpty(work));
  EXPECT_TRUE(work.Left >= monitor.Left && work.Top >= monitor.Top && work.Right <= monitor.Right &&
              work.Bottom <= monitor.Bottom);
  // A point off every screen takes the nearest monitor; a window the monitor it is on.
  EXPECT_EQ(WorkAreaFromPoint(TPoint{-5000, -5000}), work);
  auto f = ShownForm();
  f->Show();
  EXPECT_EQ(WorkAreaOf(f.get()), work);
  EXPECT_GT(GetDoubleClickTime(), 0u);
  EXPECT_GT(MenuShowDelay(), 0u);
  EXPECT_GT(KeyboardRepeatDelay(), 0u);
  EXPECT_GT(KeyboardRepeatInterval(), 0u);
  EXPECT_GT(DragThreshold(), 0);
}

// ---- On a real X server ----------------------------------------------------------------------

// Lets the window system deliver what it has until the condition holds; false when it does not
// within the bound.
bool Until(const std::function<bool()>& done, int boundMs = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > boundMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// The capture holds outside every window of the program: the pointer moved by the X server far
// from the window still reaches the holder, in its coordinates; released, it does not.
class TCaptureOnX : public ::testing::Test {
 public:
  void TestBody() override {
    auto f = ShownForm(100, 100);
    TButton* b = Put<TButton>(f.get(), 20, 20, 80, 30);
    f->Show();
    ASSERT_TRUE(Until([&] { return f->Widget()->windowHandle() && f->Widget()->windowHandle()->isExposed(); }));
    TRecorder r({WM_MOUSEMOVE});
    r.Watch(f.get());
    r.Watch(b);
    SetCapture(b);
    const TPoint far{900, 700};
    const TPoint want = b->ScreenToClient(far);
    SetCursorPos(far);
    ASSERT_TRUE(Until([&] {
      auto moves = r.Of(b, WM_MOUSEMOVE);
      return !moves.empty() && LoWord(moves.back().l) == want.X && HiWord(moves.back().l) == want.Y;
    })) << "no move outside the window reached the capture";
    EXPECT_TRUE(r.Of(f.get(), WM_MOUSEMOVE).empty());
    ReleaseCapture();
    // Back over the form, away from the button: the form has it again.
    r.seen.clear();
    SetCursorPos(f->ClientToScreen(TPoint{150, 120}));
    EXPECT_TRUE(Until([&] { return !r.Of(f.get(), WM_MOUSEMOVE).empty(); }));
    EXPECT_TRUE(r.Of(b, WM_MOUSEMOVE).empty());
  }
};

// Registered only in the program the test below starts on the X server.
const bool kCaptureOnXRegistered = [] {
  if (std::getenv("POINTZERO_INPUT_ON_X"))
    ::testing::RegisterTest("OnX", "CaptureOutsideEveryWindow", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new TCaptureOnX; });
  return true;
}();

TEST(InputOnX, TheCaptureFollowsTheMouseOutsideEveryWindowOnARealXServer) {
  std::string out;
  const int status = RunSelfUnderXvfb("POINTZERO_INPUT_ON_X=1", "--gtest_filter='OnX.*'", out);
  EXPECT_EQ(status, 0) << "xvfb-run (apt-get install xvfb xauth) or the test failed:\n" << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

}  // namespace
