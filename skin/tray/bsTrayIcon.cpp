/*
 * Keeps one notification-area icon in step with the component's state and turns the shell's
 * callbacks on it into mouse, click and double-click events. Each shell request rebuilds the whole
 * record from the current icon, hint and flags, so every setter only changes its field and then
 * calls ModifyIcon, AddIcon or DeleteIcon. The constructor hooks the application window and, for a
 * windowed owner, the owner's window, so that minimizing hides the application and a recreated
 * taskbar gets the icon back. A shared flag turns both hooks into plain pass-throughs once the
 * component is destroyed. Two timers drive the icon animation and the split between single and
 * double left clicks.
 */
#include "bsTrayIcon.h"

#include <algorithm>

#include "Forms.h"
#include "Input.h"
#include "SysInfo.h"
#include "Toolkit.h"

namespace {
// Mouse messages of the shell's callback that the icon answers.
bool IsSessionMessage(unsigned m) {
  // Matches window-lifetime and session messages, which WindowProcOfCallback answers with 1
  // instead of passing them to the window's default handler.
  return m == WM_DESTROY || m == WM_CLOSE || m == WM_QUERYENDSESSION || m == WM_QUIT || m == WM_USERCHANGED ||
         m == WM_NCDESTROY;
}
}  // namespace

TbsTrayIcon::TbsTrayIcon(TComponent* owner)
    : TComponent(owner), cycleTimer_(nullptr), singleClickTimer_(nullptr), alive_(std::make_shared<bool>(true)) {
  // The shell broadcasts this registered message when the taskbar is recreated;
  // ApplicationWindowMessage compares against it to add the icon again.
  taskbarCreated_ = RegisterWindowMessage("TaskbarCreated");
  // Hidden window named in every record as the target of bsTrayCallbackMessage; everything it
  // receives goes through WindowProcOfCallback.
  window_ = std::make_unique<TMessageWindow>(nullptr, [this](TMessage& m) { WindowProcOfCallback(m); });
  cycleTimer_.SetEnabled(false);
  // The animation stays off with interval 0 until SetAnimateTimerInterval and SetCycleIcons set it
  // up.
  cycleTimer_.SetInterval(0);
  cycleTimer_.SetOnTimer([this](TComponent*) { CycleTick(); });
  singleClickTimer_.SetEnabled(false);
  // The system double-click time, so a single click is reported only once a second click can no
  // longer arrive; each left press sets it again in case the setting changed.
  singleClickTimer_.SetInterval(GetDoubleClickTime());
  singleClickTimer_.SetOnTimer([this](TComponent*) { SingleClickTick(); });
  // During construction this call resolves to this class's UseApplicationIcon, so a derived
  // override does not take effect here.
  if (icon_.Empty() && UseApplicationIcon()) icon_ = ApplicationIcon(bsTrayIconSize);

  // The application window's messages first reach this icon, then go on as before.
  std::weak_ptr<bool> alive = alive_;
  TControl* app = Application()->Handle();
  TWndMethod previous = app->WindowProc;
  // The weak copy of alive_ expires when the destructor resets it; from then on only the previous
  // procedure runs and the captured this is not touched.
  app->WindowProc = [this, alive, previous](TMessage& m) {
    if (!alive.expired()) ApplicationWindowMessage(m);
    if (previous) previous(m);
  };
  // Installed only for a windowed owner, which is why OwnerWindowMessage can cast Owner() without
  // checking.
  if (auto* ownerWindow = dynamic_cast<TWinControl*>(owner)) {
    TWndMethod ownerPrevious = ownerWindow->WindowProc;
    ownerWindow->WindowProc = [this, alive, ownerPrevious](TMessage& m) {
      if (!alive.expired()) OwnerWindowMessage(m);
      if (ownerPrevious) ownerPrevious(m);
    };
  }
}

TbsTrayIcon::~TbsTrayIcon() {
  BeginDestroy();
  // The icon leaves the notification area before alive_ expires, while the hooks still reach this
  // component.
  DeleteIcon();
  alive_.reset();
  cycleTimer_.SetEnabled(false);
  singleClickTimer_.SetEnabled(false);
}

void TbsTrayIcon::Loaded() {
  TComponent::Loaded();
  // A windowed owner with MinimizedOnStart starts hidden: the icon is forced visible and
  // MinimizeToTray is turned on so later minimizing also goes to the tray.
  if (dynamic_cast<TWinControl*>(Owner()) && MinimizedOnStart) {
    iconVisible_ = true;
    MinimizeToTray = true;
    if (TForm* main = Application()->MainForm()) main->SetVisible(false);
    Application()->Handle()->SetVisible(false);
  }
  // ModifyIcon refreshes an icon the shell may already show; SetIconVisible then adds or removes
  // it according to iconVisible_, which defaults to true.
  ModifyIcon();
  SetIconVisible(iconVisible_);
}

void TbsTrayIcon::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Clears the pointer when the list or menu is destroyed, so later calls see null instead of a
  // freed component.
  if (operation == opRemove && component == iconList_) iconList_ = nullptr;
  if (operation == opRemove && component == popupMenu_) popupMenu_ = nullptr;
}

// ---- The record and the shell ----------------------------------------------------------------

void TbsTrayIcon::FillData() {
  // The record is zeroed each time, so a tip from an earlier hint does not remain once the hint is
  // empty or ShowHint is off.
  data_ = TNotifyIconData();
  data_.hWnd = window_.get();
  data_.uID = bsTrayIconId;
  data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data_.uCallbackMessage = bsTrayCallbackMessage;
  data_.hIcon = &icon_;
  if (!hint_.empty() && showHint_) SetNotifyTip(data_, hint_);
}

const TNotifyIconData& TbsTrayIcon::IconData() {
  FillData();
  return data_;
}

bool TbsTrayIcon::AddIcon() {
  // The flag is set whatever the shell answers; the taskbar-recreation handler reads it to decide
  // whether to add the icon again.
  iconVisible_ = true;
  FillData();
  return Shell_NotifyIcon(NIM_ADD, &data_);
}

bool TbsTrayIcon::DeleteIcon() {
  iconVisible_ = false;
  FillData();
  return Shell_NotifyIcon(NIM_DELETE, &data_);
}

bool TbsTrayIcon::ModifyIcon() {
  FillData();
  return Shell_NotifyIcon(NIM_MODIFY, &data_);
}

// ---- Setters ---------------------------------------------------------------------------------

void TbsTrayIcon::SetIcon(const TBitmap& icon) {
  icon_ = icon;
  ModifyIcon();
}

void TbsTrayIcon::SetIconVisible(bool v) {
  if (v) AddIcon();
  else DeleteIcon();
}

void TbsTrayIcon::SetCycleIcons(bool v) {
  cycleIcons_ = v;
  // Turning the animation on restarts it at the list's first image.
  if (v) SetIconIndex(0);
  cycleTimer_.SetEnabled(v);
}

void TbsTrayIcon::SetIconList(TImageList* list) {
  // The destruction notice moves from the old list to the new one; the new list's first image is
  // then shown.
  if (iconList_) RemoveFreeNotification(iconList_);
  iconList_ = list;
  if (list) FreeNotification(list);
  SetIconIndex(0);
}

namespace {
TBitmap ImageOf(const TImageList& list, int index) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(list.Width(), list.Height());
  list.Draw(b.Canvas(), 0, 0, index);
  return b;
}
}  // namespace

void TbsTrayIcon::SetIconIndex(int v) {
  if (iconList_) {
    const int count = iconList_->Count();
    // A too-large index is clamped to the last image: with 4 images, 9 becomes 3; with an empty
    // list, 2 becomes 0 and nothing is drawn because 0 < 0 fails. A negative index is kept and
    // draws nothing.
    iconIndex_ = v >= count ? std::max(count - 1, 0) : v;
    if (iconIndex_ >= 0 && iconIndex_ < count) icon_ = ImageOf(*iconList_, iconIndex_);
  } else {
    // Without a list the index is always 0 and the current icon stays.
    iconIndex_ = 0;
  }
  ModifyIcon();
}

void TbsTrayIcon::SetHint(const std::string& v) {
  hint_ = v;
  ModifyIcon();
}

void TbsTrayIcon::SetShowHint(bool v) {
  showHint_ = v;
  ModifyIcon();
}

// ---- The application ---------------------------------------------------------------------------

void TbsTrayIcon::ShowApplication() {
  TForm* main = Application()->MainForm();
  if (!dynamic_cast<TWinControl*>(Owner()) || !main) return;
  Application()->Handle()->SetVisible(true);
  main->SetVisible(true);
  if (main->WindowState() == wsMinimized) main->SetWindowState(wsNormal);
  ActivateForm(main);  // back in front, as the user asked for it
}

void TbsTrayIcon::HideApplication() {
  TForm* main = Application()->MainForm();
  if (!dynamic_cast<TWinControl*>(Owner()) || !main) return;
  main->SetVisible(false);
  Application()->Handle()->SetVisible(false);
}

void TbsTrayIcon::MinimizeAppToTray() {
  HideApplication();
  AddIcon();
}

void TbsTrayIcon::ApplicationWindowMessage(TMessage& msg) {
  // Minimizing the application hides it and puts the icon into the notification area.
  if (msg.Msg == WM_SIZE && msg.WParam == SIZE_MINIMIZED && MinimizeToTray) {
    MinimizeAppToTray();
  } else if (msg.Msg == WM_WINDOWPOSCHANGED && waitForMDIForm_) {
    if (TForm* main = Application()->MainForm()) {
      if (main->FormStyle() == fsMDIForm && MinimizedOnStart) Application()->Handle()->SetVisible(false);
      waitForMDIForm_ = false;
    }
  } else if (msg.Msg == taskbarCreated_ && iconVisible_) {
    AddIcon();
  }
}

void TbsTrayIcon::OwnerWindowMessage(TMessage& msg) {
  auto* owner = static_cast<TWinControl*>(Owner());
  if (msg.Msg == WM_ACTIVATE && (LoWord(LPARAM(msg.WParam)) == WA_ACTIVE || LoWord(LPARAM(msg.WParam)) == WA_CLICKACTIVE)) {
    // The focus goes back to the form's active control when the activation came from elsewhere.
    if (auto* form = dynamic_cast<TForm*>(owner)) {
      if (TWinControl* active = form->ActiveControl; active && !active->Focused() && active->CanFocus())
        active->SetFocus();
    }
  } else if (msg.Msg == WM_SHOWWINDOW && msg.WParam == 1 && msg.LParam == 0) {
    Application()->Handle()->SetVisible(true);
    owner->BringToFront();
  }
}

// ---- The menu --------------------------------------------------------------------------------

void TbsTrayIcon::SetPopupMenu(TbsSkinPopupMenu* menu) {
  if (popupMenu_) RemoveFreeNotification(popupMenu_);
  popupMenu_ = menu;
  if (menu) FreeNotification(menu);
}

void TbsTrayIcon::PopupAtCursor() {
  if (!popupMenu_ || !popupMenu_->AutoPopup) return;
  // The position is taken before messages run, so the menu opens where the click happened even if
  // the cursor moves meanwhile.
  const TPoint p = GetCursorPos();
  Application()->ProcessMessages();
  if (!popupMenu_) return;  // gone while messages ran
  auto* owner = dynamic_cast<TWinControl*>(Owner());
  // The owner is brought to the front before the menu opens; an empty message is posted to it
  // after the menu returns.
  if (owner) owner->BringToFront();
  popupMenu_->Popup(p.X, p.Y);
  if (owner) PostMessage(owner, WM_NULL, 0, 0);
}

void TbsTrayIcon::ClickDefaultMenuItem() {
  // With PopupByLeftButton the left button already opens the menu, so a double click does not also
  // run the default item.
  if (!popupMenu_ || !popupMenu_->AutoPopup || PopupByLeftButton) return;
  TMenuItem* root = popupMenu_->Items();
  for (int i = 0; i < root->Count(); ++i) {
    if (root->Items(i)->Default) {
      root->Items(i)->Click();
      return;
    }
  }
}

// ---- The shell's callback ------------------------------------------------------------------------

void TbsTrayIcon::WindowProcOfCallback(TMessage& msg) {
  if (IsSessionMessage(msg.Msg)) {
    msg.Result = 1;
    return;
  }
  // Anything but the shell's callback gets the window's normal handling.
  if (msg.Msg != bsTrayCallbackMessage) {
    window_->DefaultHandler(msg);
    return;
  }
  // With Enabled off the callback is swallowed and no event fires.
  if (!Enabled) return;
  const TPoint p = GetCursorPos();
  // Only Shift, Alt and Ctrl are kept; each case then adds the bit of its own button.
  const TShiftState mods = GetShiftState() & (ssShift | ssAlt | ssCtrl);
  // The shell passes the mouse message that happened on the icon in LParam.
  switch (unsigned(msg.LParam)) {
    case WM_MOUSEMOVE:
      MouseMove(mods, p.X, p.Y);
      break;
    // Each press restarts the single-click timer, so the double-click window counts from this
    // press.
    case WM_LBUTTONDOWN:
      singleClickTimer_.SetEnabled(false);
      singleClickTimer_.SetInterval(GetDoubleClickTime());
      singleClickTimer_.SetEnabled(true);
      MouseDown(mbLeft, mods | ssLeft, p.X, p.Y);
      leftPressed_ = true;
      if (PopupByLeftButton) PopupAtCursor();
      break;
    case WM_LBUTTONUP:
      // Released within the double-click time (timer still running), the click is left to
      // SingleClickTick: e.g. 100 ms after the press with a 500 ms setting, Click fires at 500 ms.
      // Held longer, the timer has already stopped and Click fires here at once.
      if (leftPressed_) clickPending_ = true;
      if (leftPressed_ && !singleClickTimer_.Enabled()) {
        leftPressed_ = clickPending_ = false;
        Click();
      }
      leftPressed_ = false;
      MouseUp(mbLeft, mods | ssLeft, p.X, p.Y);
      break;
    case WM_LBUTTONDBLCLK:
      // A double click cancels the pending single click; doubleClicked_ keeps the timer's tick
      // from firing Click for the first press.
      clickPending_ = false;
      doubleClicked_ = true;
      DblClick();
      ClickDefaultMenuItem();
      break;
    case WM_RBUTTONDOWN:
      MouseDown(mbRight, mods | ssRight, p.X, p.Y);
      PopupAtCursor();
      break;
    case WM_RBUTTONUP:
      MouseUp(mbRight, mods | ssRight, p.X, p.Y);
      break;
    case WM_MBUTTONDOWN:
      MouseDown(mbMiddle, mods | ssMiddle, p.X, p.Y);
      break;
    case WM_MBUTTONUP:
      MouseUp(mbMiddle, mods | ssMiddle, p.X, p.Y);
      break;
    default: break;
  }
}

// Fires the deferred single click unless a double click came in the meantime, then clears that
// mark for the next press.
void TbsTrayIcon::SingleClickTick() {
  singleClickTimer_.SetEnabled(false);
  if (!doubleClicked_ && clickPending_) {
    clickPending_ = false;
    Click();
  }
  doubleClicked_ = false;
}

// With 3 images and iconIndex_ 2: image 2 is drawn, OnCycle gets 0, the shell is updated, and
// SetIconIndex(0) draws image 0 and updates it again.
void TbsTrayIcon::CycleTick() {
  if (!iconList_ || iconList_->Count() == 0) return;
  const int count = iconList_->Count();
  if (iconIndex_ < count) icon_ = ImageOf(*iconList_, iconIndex_);
  Cycle(iconIndex_ + 1 < count ? iconIndex_ + 1 : 0);
  ModifyIcon();
  SetIconIndex(iconIndex_ < count - 1 ? iconIndex_ + 1 : 0);
}
