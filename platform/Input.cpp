#include "Input.h"

#include "Mdi.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <map>

#include "Forms.h"
#include "Mdi.h"
#include "Text.h"

namespace {

// ---- Keys ----------------------------------------------------------------------------------------

struct TKeyName {
  int qt;
  unsigned vk;
};

// Toolkit keys and virtual keys, both ways (letters, digits and function keys are ranges).
const TKeyName kKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},  {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},     {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},      {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},  {Qt::Key_Menu, VK_APPS},     {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
};

unsigned VirtualKeyOf(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return unsigned('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return unsigned('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + unsigned(key - Qt::Key_F1);
  for (const TKeyName& k : kKeys)
    if (k.qt == key) return k.vk;
  return 0;
}

int ToolkitKeyOf(unsigned vk, bool shift) {
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + int(vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + int(vk - '0');
  if (vk >= VK_F1 && vk <= VK_F1 + 23) return Qt::Key_F1 + int(vk - VK_F1);
  if (vk == VK_TAB && shift) return Qt::Key_Backtab;
  for (const TKeyName& k : kKeys)
    if (k.vk == vk) return k.qt;
  return 0;
}

// Text a key types, as the window system reports it with the key.
QString TextOf(unsigned vk, TShiftState shift) {
  if (shift & ssCtrl) {
    if (vk >= 'A' && vk <= 'Z') return QString(QChar(char16_t(vk - 'A' + 1)));
    return QString();
  }
  if (vk >= 'A' && vk <= 'Z') return QString(QChar(char16_t((shift & ssShift) ? vk : std::tolower(int(vk)))));
  if (vk >= '0' && vk <= '9' && !(shift & ssShift)) return QString(QChar(char16_t(vk)));
  switch (vk) {
    case VK_SPACE: return QStringLiteral(" ");
    case VK_RETURN: return QStringLiteral("\r");
    case VK_BACK: return QStringLiteral("\b");
    case VK_ESCAPE: return QStringLiteral("\x1b");
    case VK_TAB: return QStringLiteral("\t");
    default: return QString();
  }
}

Qt::KeyboardModifiers ModifiersOf(TShiftState shift) {
  Qt::KeyboardModifiers m;
  if (shift & ssShift) m |= Qt::ShiftModifier;
  if (shift & ssCtrl) m |= Qt::ControlModifier;
  if (shift & ssAlt) m |= Qt::AltModifier;
  return m;
}

Qt::MouseButtons ButtonsOf(TShiftState shift) {
  Qt::MouseButtons b;
  if (shift & ssLeft) b |= Qt::LeftButton;
  if (shift & ssRight) b |= Qt::RightButton;
  if (shift & ssMiddle) b |= Qt::MiddleButton;
  return b;
}

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  WPARAM k = 0;
  if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
  if (mods & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

unsigned MouseMessageOf(QMouseEvent* me) {
  if (me->type() == QEvent::MouseMove) return WM_MOUSEMOVE;
  unsigned base = me->button() == Qt::RightButton ? WM_RBUTTONDOWN
                  : me->button() == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                     : WM_LBUTTONDOWN;
  if (me->type() == QEvent::MouseButtonRelease) return base + 1;
  if (me->type() == QEvent::MouseButtonDblClick) return base + 2;
  return base;
}

// ---- The input state -------------------------------------------------------------------------

struct TInputState {
  std::array<unsigned short, 256> keys{};  // 0x8000 down, 0x0001 toggled
  TControl* capture = nullptr;
  QPointer<QWidget> grabbed;  // the capture's window, grabbing the pointer
  std::map<int, TMessageHook> hooks;
  int nextHook = 1;
  bool altAlone = false;  // Alt went down and nothing else was pressed since
  TControl* hot = nullptr;  // the control under the mouse, as far as CM_MOUSEENTER told
};

TInputState& State() {
  static TInputState s;
  return s;
}

void SetKey(unsigned vk, bool down) {
  if (vk > 0xFF) return;
  auto& k = State().keys[vk];
  if (down && !(k & 0x8000)) k ^= 1;
  k = down ? (k | 0x8000) : (k & ~0x8000);
}

void SetModifiers(Qt::KeyboardModifiers m) {
  auto set = [](unsigned vk, bool down) {
    auto& k = State().keys[vk];
    k = down ? (k | 0x8000) : (k & ~0x8000);
  };
  set(VK_SHIFT, m & Qt::ShiftModifier);
  set(VK_CONTROL, m & Qt::ControlModifier);
  set(VK_MENU, m & Qt::AltModifier);
}

bool RunHooks(TControl* target, TMessage& m) {
  // A hook may remove itself (or others) while it runs: walk a copy, newest first.
  auto hooks = State().hooks;
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
    if (State().hooks.count(it->first) && it->second(target, m)) return true;
  return false;
}

TForm* RootForm(TControl* c) {
  if (!c || !c->Widget()) return nullptr;
  return dynamic_cast<TForm*>(ControlOfWidget(c->Widget()->window()));
}

// The form a control is on: its nearest form (an MDI child's controls are on the child), where
// the tab order and the accelerators of the dialog manager live.
TForm* ParentForm(TControl* c) {
  for (TControl* at = c; at; at = at->Parent())
    if (auto* f = dynamic_cast<TForm*>(at)) return f;
  return RootForm(c);
}

bool SendKeyMessage(TControl* target, QEvent* event, unsigned msg, WPARAM w, LPARAM l, bool& defaulted) {
  TMessage m;
  m.Msg = msg;
  m.WParam = w;
  m.LParam = l;
  if (RunHooks(target, m)) {
    defaulted = false;
    return true;  // taken by a hook
  }
  defaulted = target->SendFromToolkit(event, msg, w, l);
  return false;
}

void SystemCommand(TControl* target, unsigned cmd, LPARAM l) {
  if (TForm* f = RootForm(target)) f->Perform(WM_SYSCOMMAND, cmd, l);
}

// Offers a control's accelerator, in tab order of the whole form and windowless controls too,
// the character as CM_DIALOGCHAR; the first control answering non-zero has taken it.
bool OfferDialogChar(TWinControl* parent, unsigned char c, LPARAM data) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* child = parent->Controls(i);
    if (!child->Visible() || !child->Enabled()) continue;
    if (child->Perform(CM_DIALOGCHAR, c, data) != 0) return true;
    if (auto* w = dynamic_cast<TWinControl*>(child); w && OfferDialogChar(w, c, data)) return true;
  }
  return false;
}

// A character the focused control did not take goes to the accelerators of its form, as the
// classic dialog manager does: with Alt always, without Alt when the control does not want
// characters (a button, a check box).
bool DialogChar(TControl* target, unsigned char c, LPARAM data, bool alt) {
  if (c < 0x20 || c >= 0x80) return false;  // control characters and double-byte halves
  if (!alt && (target->Perform(WM_GETDLGCODE, 0, 0) & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))) return false;
  TForm* f = ParentForm(target);
  return f && OfferDialogChar(f, c, data);
}

// Key press on its way to the focused control; true when the toolkit must not see it.
bool KeyPress(QWidget* receiver, QKeyEvent* ke) {
  const unsigned vk = VirtualKeyOf(ke->key());
  const Qt::KeyboardModifiers mods = ke->modifiers();
  SetModifiers(mods);
  const bool wasDown = ke->isAutoRepeat() || (vk && (State().keys[vk] & 0x8000));
  if (vk) SetKey(vk, true);
  State().altAlone = vk == VK_MENU;
  TControl* target = ControlOfWidget(receiver);
  // A key without a virtual key of ours (a letter of another keyboard layout) still types.
  if (!target || (!vk && ke->text().isEmpty())) return false;
  const bool alt = mods & Qt::AltModifier, ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier;
  const bool sys = (alt && !ctrl) || vk == VK_F10 || vk == VK_MENU;
  const LPARAM data = MakeKeyData(vk, alt, wasDown, false);

  const unsigned downMsg = sys ? WM_SYSKEYDOWN : WM_KEYDOWN;
  if (vk) {
    TMessage m;
    m.Msg = downMsg;
    m.WParam = vk;
    m.LParam = data;
    if (RunHooks(target, m)) return true;
  }

  // The MDI keys of an MDI form (Ctrl+F4, Ctrl+F6) come before its shortcuts and the control.
  if (vk && TranslateMDISysAccel(RootForm(target), vk, (shift ? ssShift : 0) | (ctrl ? ssCtrl : 0) | (alt ? ssAlt : 0)))
    return true;

  // The form's navigation comes before the control, unless the control keeps tabs.
  if (vk == VK_TAB && !alt && !ctrl) {
    const LRESULT code = target->Perform(WM_GETDLGCODE, vk, 0);
    if (!(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
      if (TForm* f = ParentForm(target)) SelectNext(f, dynamic_cast<TWinControl*>(target), !shift);
      return true;
    }
  }

  // The form's shortcut test comes before the control (menus' shortcuts and accelerators).
  if (vk) {
    if (TForm* f = RootForm(target); f && f->OnShortCut) {
      TMessage m;
      m.Msg = downMsg;
      m.WParam = vk;
      m.LParam = data;
      bool handled = false;
      f->OnShortCut(m, handled);
      if (handled) return true;
    }
  }

  // A handler may close and free the control (or its form) on the way: nothing more goes to it.
  const QPointer<QWidget> alive(target->Widget());
  const bool keyDefaulted = vk ? target->SendFromToolkit(ke, downMsg, vk, data) : true;
  if (!alive) return true;
  if (vk && keyDefaulted) {
    // What the classic platform does with a key nobody took.
    if (sys && alt && vk == VK_F4) {
      SystemCommand(target, SC_CLOSE, 0);
      return true;
    }
    if (vk == VK_F10 && !shift) {
      SystemCommand(target, SC_KEYMENU, 0);
      return true;
    }
    if (vk == VK_APPS || (vk == VK_F10 && shift)) {
      target->Perform(WM_CONTEXTMENU, WPARAM(target), -1);
      return true;
    }
  }

  // The characters the key types, in the program's code page.
  bool charsDefaulted = true;
  const QString text = ke->text();
  if (!text.isEmpty() && text != QStringLiteral("\x7f")) {
    const std::string bytes = QStringToBig5(text);
    for (unsigned char b : bytes) {
      bool d = false;
      if (SendKeyMessage(target, ke, sys ? WM_SYSCHAR : WM_CHAR, b, data, d)) return true;
      if (!alive) return true;
      if (d && DialogChar(target, b, data, sys)) return true;
      if (sys && d) {
        // A character typed with Alt asks for the menu: Alt+Space for the system menu.
        SystemCommand(target, SC_KEYMENU, b);
        return true;
      }
      charsDefaulted = charsDefaulted && d;
    }
  }
  return !(keyDefaulted && charsDefaulted);
}

bool KeyRelease(QWidget* receiver, QKeyEvent* ke) {
  const unsigned vk = VirtualKeyOf(ke->key());
  if (ke->isAutoRepeat()) return false;  // the repeats come as presses
  SetModifiers(ke->modifiers());
  if (vk) SetKey(vk, false);
  TControl* target = ControlOfWidget(receiver);
  if (!target || !vk) return false;
  const bool alt = (ke->modifiers() & Qt::AltModifier) || vk == VK_MENU;
  const bool ctrl = ke->modifiers() & Qt::ControlModifier;
  const bool sys = (alt && !ctrl) || vk == VK_F10;
  const bool altAlone = State().altAlone && vk == VK_MENU;
  State().altAlone = false;
  bool defaulted = false;
  if (SendKeyMessage(target, ke, sys ? WM_SYSKEYUP : WM_KEYUP, vk, MakeKeyData(vk, alt && vk != VK_MENU, true, true),
                     defaulted))
    return true;
  if (defaulted && altAlone) {
    SystemCommand(target, SC_KEYMENU, 0);
    return true;
  }
  return !defaulted;
}

// Text an input method commits (Chinese input): WM_CHAR messages in the program's code page,
// double-byte characters as two, lead byte first.
bool InputMethodText(QWidget* receiver, QInputMethodEvent* ie) {
  TControl* target = ControlOfWidget(receiver);
  if (!target || ie->commitString().isEmpty()) return false;
  bool defaulted = true;
  const QPointer<QWidget> alive(target->Widget());
  for (unsigned char b : QStringToBig5(ie->commitString())) {
    bool d = false;
    if (!alive) return true;
    if (SendKeyMessage(target, ie, WM_CHAR, b, 1, d)) return true;
    defaulted = defaulted && d;
  }
  return !defaulted;
}

// Is the receiver the window system's keyboard focus (and not a parent the toolkit passes an
// ignored key on to)?
bool IsKeyReceiver(QWidget* w) {
  QWidget* focus = QApplication::focusWidget();
  return focus ? w == focus : w->isWindow();
}

// The application-wide look at every input event before any control sees it.
class TInputFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    try {
      switch (event->type()) {
        case QEvent::KeyPress:
          if (!IsKeyReceiver(w)) return false;
          return KeyPress(w, static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease:
          if (!IsKeyReceiver(w)) return false;
          return KeyRelease(w, static_cast<QKeyEvent*>(event));
        case QEvent::InputMethod:
          if (!IsKeyReceiver(w)) return false;
          return InputMethodText(w, static_cast<QInputMethodEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
          return Mouse(w, static_cast<QMouseEvent*>(event));
        case QEvent::Wheel:
          return Wheel(w, static_cast<QWheelEvent*>(event));
        case QEvent::Leave:
          // The mouse left a window of the program: nothing of it is under the mouse any more.
          if (w->isWindow() && State().hot && State().hot->Widget() && State().hot->Widget()->window() == w)
            Track(nullptr);
          return false;
        case QEvent::ContextMenu:
          // The program's context menus come from WM_CONTEXTMENU (right button up, menu key);
          // the toolkit's own would come twice.
          return ControlOfWidget(w) != nullptr;
        default: return false;
      }
    } catch (const std::exception& e) {
      Application()->HandleException(e);
      return true;
    }
  }

 private:
  bool Mouse(QWidget* w, QMouseEvent* me) {
    TControl* over = ControlOfWidget(w);
    if (!over) return false;
    // The toolkit hands a mouse event a child widget did not take on to the parent widget; a
    // control's messages went to the control under the mouse already, and only there.
    if (Propagated(w, me)) {
      me->accept();
      return true;
    }
    const QPointF g = me->globalPosition();
    const TPoint screen{int(g.x()), int(g.y())};
    const unsigned msg = MouseMessageOf(me);
    SetKey(VK_LBUTTON, me->buttons() & Qt::LeftButton);
    SetKey(VK_RBUTTON, me->buttons() & Qt::RightButton);
    SetKey(VK_MBUTTON, me->buttons() & Qt::MiddleButton);
    TControl* capture = State().capture;
    if (!capture) Track(over);
    {
      // The hooks see the mouse too, in the coordinates of the control it goes to.
      TControl* to = capture ? capture : over;
      const TPoint p = capture ? capture->ScreenToClient(screen) : TPoint{int(me->position().x()), int(me->position().y())};
      TMessage m;
      m.Msg = msg;
      m.WParam = MouseKeys(me->buttons(), me->modifiers());
      m.LParam = MakeLParam(p.X, p.Y);
      if (RunHooks(to, m)) {
        me->accept();
        return true;
      }
    }
    if (capture) {
      const TPoint p = capture->ScreenToClient(screen);
      capture->SendFromToolkit(me, msg, MouseKeys(me->buttons(), me->modifiers()), MakeLParam(p.X, p.Y));
      me->accept();
      return true;
    }
    if (me->type() == QEvent::MouseButtonPress || me->type() == QEvent::MouseButtonDblClick) {
      // Activation before the click: the form is active when the press reaches its control.
      auto* form = dynamic_cast<TForm*>(ControlOfWidget(w->window()));
      if (form && !form->Active() && w->window()->isVisible())
        return form->ActivateForPress(form->PressHitCode(w, screen), msg);
    }
    return false;
  }

  bool Wheel(QWidget* w, QWheelEvent* we) {
    if (passThrough_) return false;
    TControl* target = State().capture ? State().capture : ControlOfWidget(w);
    if (!target) return false;
    if (Propagated(w, we)) {  // handed on by the toolkit: done already
      we->accept();
      return true;
    }
    we->accept();
    const int delta = we->angleDelta().y() ? we->angleDelta().y() : we->angleDelta().x();
    const QPointF g = we->globalPosition();
    const WPARAM wp = (MouseKeys(we->buttons(), we->modifiers()) & 0xFFFF) | (WPARAM(std::uint16_t(delta)) << 16);
    const LPARAM lp = MakeLParam(int(g.x()), int(g.y()));
    TMessage hooked;
    hooked.Msg = WM_MOUSEWHEEL;
    hooked.WParam = wp;
    hooked.LParam = lp;
    if (RunHooks(target, hooked)) return true;
    if (State().capture) {
      target->SendFromToolkit(we, WM_MOUSEWHEEL, wp, lp);
      return true;
    }
    // The control under the mouse first; what it passes on gets the toolkit's own handling
    // there (a memo scrolls); what that does not take goes to the parent, as the classic
    // default does.
    QWidget* at = w;
    for (TControl* c = target; c; c = c->Parent(), at = c ? c->ClientWidget() : nullptr) {
      const QPointer<QWidget> alive(c->Widget());
      if (!c->SendFromToolkit(we, WM_MOUSEWHEEL, wp, lp) || !alive) return true;
      if (!at) continue;
      QWheelEvent copy(at->mapFromGlobal(g), g, we->pixelDelta(), we->angleDelta(), we->buttons(), we->modifiers(),
                       we->phase(), we->inverted());
      passThrough_ = true;
      QApplication::sendEvent(at, &copy);
      passThrough_ = false;
      if (copy.isAccepted()) return true;
    }
    return true;
  }

  bool passThrough_ = false;

  // CM_MOUSELEAVE to the control the mouse left, CM_MOUSEENTER to the one it is over now.
  static void Track(TControl* over) {
    TControl* old = State().hot;
    if (old == over) return;
    State().hot = over;
    if (old) old->Perform(CM_MOUSELEAVE);
    if (over && State().hot == over) over->Perform(CM_MOUSEENTER);
  }

  // The last pointer event a control's widget got: the toolkit hands an event on to the parent
  // widgets as a copy with the same kind, place, buttons and time.
  struct TLast {
    QPointer<QWidget> to;
    QEvent::Type type = QEvent::None;
    QPointF global;
    Qt::MouseButtons buttons;
    quint64 time = 0;
  } last_;

  bool Propagated(QWidget* w, QSinglePointEvent* e) {
    const bool same = last_.to && last_.type == e->type() && last_.global == e->globalPosition() &&
                      last_.buttons == e->buttons() && last_.time == e->timestamp();
    if (same && last_.to != w && w->isAncestorOf(last_.to)) return true;
    last_.to = w;
    last_.type = e->type();
    last_.global = e->globalPosition();
    last_.buttons = e->buttons();
    last_.time = e->timestamp();
    return false;
  }
};

void InstallFilter() {
  static TInputFilter* filter = nullptr;
  if (filter || !qApp) return;
  filter = new TInputFilter();
  filter->setParent(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace

void StartInputServices() { InstallFilter(); }

void InputControlGone(TControl* control) {
  if (State().hot == control) State().hot = nullptr;
  if (State().capture == control) {
    State().capture = nullptr;
    if (State().grabbed) State().grabbed->releaseMouse();
    State().grabbed = nullptr;
  }
}

// ---- Capture ----------------------------------------------------------------------------------

TControl* SetCapture(TControl* control) {
  TInputState& s = State();
  TControl* old = s.capture;
  if (old == control) return old;
  if (s.grabbed) s.grabbed->releaseMouse();
  s.grabbed = nullptr;
  s.capture = control;
  // The window system sends the pointer's events outside the program's windows to the window
  // that grabs it; they come back here and go to the capture.
  if (control && control->Widget() && control->Widget()->isVisible()) {
    s.grabbed = control->Widget();
    s.grabbed->grabMouse();
  }
  if (old) old->Perform(WM_CAPTURECHANGED, 0, LPARAM(control));
  return old;
}

void ReleaseCapture() { SetCapture(nullptr); }

namespace {
// The top-level form a control (windowless too) is on.
TForm* TopFormOf(TControl* c) {
  while (c && !c->Widget()) c = c->Parent();
  return RootForm(c);
}
}  // namespace

void CancelMode(TForm* leaving) {
  const auto on = [leaving](TControl* c) { return c && (!leaving || TopFormOf(c) == leaving); };
  TControl* target = State().capture;
  if (!on(target)) target = GetFocusControl();
  if (!on(target)) target = leaving;
  if (!target) return;
  target->Perform(WM_CANCELMODE);
  if (on(State().capture)) SetCapture(nullptr);
}

TControl* GetCapture() { return State().capture; }

// ---- Key state --------------------------------------------------------------------------------

short GetKeyState(unsigned vk) { return vk > 0xFF ? 0 : short(State().keys[vk]); }

short GetAsyncKeyState(unsigned vk) {
  const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
  const Qt::MouseButtons b = QGuiApplication::mouseButtons();
  auto down = [](bool d) { return short(d ? 0x8000 : 0); };
  switch (vk) {
    case VK_SHIFT: return down(m & Qt::ShiftModifier);
    case VK_CONTROL: return down(m & Qt::ControlModifier);
    case VK_MENU: return down(m & Qt::AltModifier);
    case VK_LBUTTON: return down(b & Qt::LeftButton);
    case VK_RBUTTON: return down(b & Qt::RightButton);
    case VK_MBUTTON: return down(b & Qt::MiddleButton);
    default: return short(GetKeyState(vk) & 0x8000);
  }
}

TShiftState GetShiftState() {
  TShiftState s = 0;
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  if (GetKeyState(VK_LBUTTON) < 0) s |= ssLeft;
  if (GetKeyState(VK_RBUTTON) < 0) s |= ssRight;
  if (GetKeyState(VK_MBUTTON) < 0) s |= ssMiddle;
  return s;
}

TShiftState KeyDataToShiftState(LPARAM keyData) {
  TShiftState s = 0;
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  if ((std::uint32_t(keyData) >> 16) & KF_ALTDOWN) s |= ssAlt;
  return s;
}

unsigned ScanCodeOf(unsigned vk) {
  static const char kRow1[] = "QWERTYUIOP", kRow2[] = "ASDFGHJKL", kRow3[] = "ZXCVBNM";
  if (vk >= 'A' && vk <= 'Z') {
    for (int i = 0; kRow1[i]; ++i) if (unsigned(kRow1[i]) == vk) return 0x10u + unsigned(i);
    for (int i = 0; kRow2[i]; ++i) if (unsigned(kRow2[i]) == vk) return 0x1Eu + unsigned(i);
    for (int i = 0; kRow3[i]; ++i) if (unsigned(kRow3[i]) == vk) return 0x2Cu + unsigned(i);
  }
  if (vk >= '1' && vk <= '9') return 0x02u + (vk - '1');
  if (vk >= VK_F1 && vk <= VK_F1 + 9) return 0x3Bu + (vk - VK_F1);
  switch (vk) {
    case '0': return 0x0B;
    case VK_ESCAPE: return 0x01;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: return 0x1D;
    case VK_SHIFT: return 0x2A;
    case VK_MENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_CAPITAL: return 0x3A;
    case VK_F11: return 0x57;
    case VK_F12: return 0x58;
    case VK_HOME: return 0x47;
    case VK_UP: return 0x48;
    case VK_PRIOR: return 0x49;
    case VK_LEFT: return 0x4B;
    case VK_RIGHT: return 0x4D;
    case VK_END: return 0x4F;
    case VK_DOWN: return 0x50;
    case VK_NEXT: return 0x51;
    case VK_INSERT: return 0x52;
    case VK_DELETE: return 0x53;
    case VK_APPS: return 0x5D;
    default: return 0;
  }
}

bool IsExtendedKey(unsigned vk) {
  switch (vk) {
    case VK_HOME: case VK_UP: case VK_PRIOR: case VK_LEFT: case VK_RIGHT: case VK_END:
    case VK_DOWN: case VK_NEXT: case VK_INSERT: case VK_DELETE: case VK_APPS: return true;
    default: return false;
  }
}

LPARAM MakeKeyData(unsigned vk, bool altDown, bool wasDown, bool up, int repeat) {
  std::uint32_t hi = ScanCodeOf(vk) & 0xFF;
  if (IsExtendedKey(vk)) hi |= KF_EXTENDED;
  if (altDown) hi |= KF_ALTDOWN;
  if (wasDown) hi |= KF_REPEAT;
  if (up) hi |= KF_UP;
  return LPARAM(std::uint32_t(std::uint16_t(repeat)) | (hi << 16));
}

// ---- Hooks ------------------------------------------------------------------------------------

int HookMessages(TMessageHook hook) {
  const int id = State().nextHook++;
  State().hooks[id] = std::move(hook);
  return id;
}

void UnhookMessages(int id) { State().hooks.erase(id); }

// ---- Navigation -------------------------------------------------------------------------------

bool IsAccel(unsigned charCode, const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;  // "&&" is an ampersand
      continue;
    }
    const unsigned char c = (unsigned char)caption[i + 1];
    return c < 0x80 && charCode < 0x80 && std::toupper(c) == std::toupper(int(charCode));
  }
  return false;
}

namespace {
void CollectTabOrder(TWinControl* parent, std::vector<TWinControl*>& out) {
  std::vector<TWinControl*> kids;
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(parent->Controls(i)); w && w->Visible()) kids.push_back(w);
  std::stable_sort(kids.begin(), kids.end(), [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (TWinControl* w : kids) {
    if (w->TabStop() && w->CanFocus()) out.push_back(w);
    // An MDI child or other form inside is a window of its own, with its own tab order.
    if (!dynamic_cast<TForm*>(w)) CollectTabOrder(w, out);
  }
}
}  // namespace

std::vector<TWinControl*> TabOrderList(TWinControl* form) {
  std::vector<TWinControl*> out;
  if (form) CollectTabOrder(form, out);
  return out;
}

TWinControl* FindNextControl(TWinControl* form, TWinControl* current, bool forward) {
  const std::vector<TWinControl*> list = TabOrderList(form);
  if (list.empty()) return nullptr;
  auto it = std::find(list.begin(), list.end(), current);
  if (it == list.end()) return forward ? list.front() : list.back();
  std::size_t i = std::size_t(it - list.begin());
  i = forward ? (i + 1) % list.size() : (i + list.size() - 1) % list.size();
  return list[i];
}

void SelectNext(TWinControl* form, TWinControl* current, bool forward) {
  if (TWinControl* next = FindNextControl(form, current, forward); next && next != current) next->SetFocus();
}

// ---- Synthetic input --------------------------------------------------------------------------

TControl* GetFocusControl() {
  if (QWidget* f = QApplication::focusWidget()) return ControlOfWidget(f);
  if (QWidget* a = QApplication::activeWindow()) return ControlOfWidget(a);
  return nullptr;
}

namespace {
QWidget* KeyReceiver() {
  if (QWidget* f = QApplication::focusWidget()) return f;
  return QApplication::activeWindow();
}

void SendKey(QEvent::Type type, unsigned vk, TShiftState shift) {
  StartInputServices();
  QWidget* to = KeyReceiver();
  if (!to) return;
  Qt::KeyboardModifiers mods = ModifiersOf(shift);
  // The modifier key itself is held on its press and let go on its release.
  const bool press = type == QEvent::KeyPress;
  if (vk == VK_SHIFT) mods.setFlag(Qt::ShiftModifier, press);
  if (vk == VK_CONTROL) mods.setFlag(Qt::ControlModifier, press);
  if (vk == VK_MENU) mods.setFlag(Qt::AltModifier, press);
  QKeyEvent ev(type, ToolkitKeyOf(vk, shift & ssShift), mods, ScanCodeOf(vk) + 8, vk, 0, TextOf(vk, shift));
  QApplication::sendEvent(to, &ev);
}
}  // namespace

void SimulateKeyDown(unsigned vk, TShiftState shift) { SendKey(QEvent::KeyPress, vk, shift); }
void SimulateKeyUp(unsigned vk, TShiftState shift) { SendKey(QEvent::KeyRelease, vk, shift); }

void SimulateKey(unsigned vk, TShiftState shift) {
  SimulateKeyDown(vk, shift);
  SimulateKeyUp(vk, shift);
}

void SimulateTyping(const std::string& text) {
  for (char c : text) {
    const unsigned char u = (unsigned char)c;
    if (std::isalpha(u)) SimulateKey(unsigned(std::toupper(u)), std::isupper(u) ? TShiftState(ssShift) : TShiftState(0));
    else if (std::isdigit(u)) SimulateKey(u);
    else if (c == ' ') SimulateKey(VK_SPACE);
  }
}

void GiveClickFocus(QWidget* w) {
  for (; w; w = w->parentWidget()) {
    if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
      w->setFocus(Qt::MouseFocusReason);
      return;
    }
    if (w->isWindow()) return;
  }
}

void SimulateMouse(TControl* control, unsigned msg, TPoint p, TShiftState shift) {
  StartInputServices();
  QWidget* w = control ? control->ClientWidget() : nullptr;
  if (!w) return;
  QEvent::Type type = QEvent::MouseMove;
  Qt::MouseButton button = Qt::NoButton;
  switch (msg) {
    case WM_LBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::LeftButton; break;
    case WM_LBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::LeftButton; break;
    case WM_LBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; button = Qt::LeftButton; break;
    case WM_RBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::RightButton; break;
    case WM_RBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::RightButton; break;
    case WM_MBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::MiddleButton; break;
    case WM_MBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::MiddleButton; break;
    default: break;
  }
  Qt::MouseButtons buttons = ButtonsOf(shift);
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) buttons |= button;
  if (type == QEvent::MouseButtonRelease) buttons &= ~button;
  QPointF pos(p.X, p.Y);
  const QPointF global = w->mapToGlobal(pos);
  // Outside a form's client area the window's frame gets it.
  if (!w->rect().contains(QPoint(p.X, p.Y)) && control->Widget() && control->Widget() != w) {
    w = control->Widget();
    pos = w->mapFromGlobal(global);
  }
  // The deepest widget at the point gets it, as from the window system.
  if (QWidget* c = w->childAt(pos.toPoint())) {
    w = c;
    pos = w->mapFromGlobal(global);
  }
  QMouseEvent ev(type, pos, global, button, buttons, ModifiersOf(shift));
  if (type == QEvent::MouseButtonPress) GiveClickFocus(w);
  QApplication::sendEvent(w, &ev);
}

void SimulateWheel(TControl* control, TPoint p, int delta, TShiftState shift) {
  StartInputServices();
  QWidget* w = control ? control->ClientWidget() : nullptr;
  if (!w) return;
  const QPointF pos(p.X, p.Y);
  QWheelEvent ev(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), ButtonsOf(shift), ModifiersOf(shift),
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &ev);
}
