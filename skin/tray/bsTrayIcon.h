// The notification-area icon: TbsTrayIcon puts one icon into the desktop's notification area
// (through the platform's shell), reports mouse actions on it as events, animates it through an
// image list, and hides the application into the notification area when the application is
// minimized while MinimizeToTray is set.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Classes.h"
#include "Controls.h"
#include "Graphics.h"
#include "ImgList.h"
#include "MessageWindow.h"
#include "ShellApi.h"
#include "Timers.h"
#include "bsSkinPopupMenu.h"

// The shell's callback message to the icon's window, and the icon's identifier.
constexpr unsigned bsTrayCallbackMessage = 2048;
constexpr unsigned bsTrayIconId = 1;
// Size of the application icon an empty Icon takes.
constexpr int bsTrayIconSize = 16;

using TbsTrayMouseEvent = std::function<void(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TbsTrayMouseMoveEvent = std::function<void(TComponent* sender, TShiftState shift, int x, int y)>;
using TbsCycleEvent = std::function<void(TComponent* sender, int nextIndex)>;

class TbsTrayIcon : public TComponent {
 public:
  explicit TbsTrayIcon(TComponent* owner);
  ~TbsTrayIcon() override;

  // ---- Published properties ----
  TImageList* IconList() const { return iconList_; }
  void SetIconList(TImageList* list);
  bool CycleIcons() const { return cycleIcons_; }
  void SetCycleIcons(bool v);
  unsigned AnimateTimerInterval() const { return cycleTimer_.Interval(); }
  void SetAnimateTimerInterval(unsigned ms) { cycleTimer_.SetInterval(ms); }
  bool Enabled = true;  // mouse notifications are handled
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& v);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v);
  const TBitmap& Icon() const { return icon_; }
  void SetIcon(const TBitmap& icon);
  bool IconVisible() const { return iconVisible_; }
  void SetIconVisible(bool v);
  int IconIndex() const { return iconIndex_; }
  void SetIconIndex(int v);
  // The menu the right button (and with PopupByLeftButton the left one) opens at the cursor.
  // Cleared when that component is destroyed.
  TbsSkinPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TbsSkinPopupMenu* menu);
  // The left button press also opens the menu.
  bool PopupByLeftButton = false;
  bool MinimizedOnStart = false;
  // Minimizing the application hides it into the notification area.
  bool MinimizeToTray = true;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TbsTrayMouseEvent OnMouseDown;
  TbsTrayMouseEvent OnMouseUp;
  TbsTrayMouseMoveEvent OnMouseMove;
  TbsCycleEvent OnCycle;

  // ---- Operations ----
  // The shell requests; their result is the shell's.
  virtual bool AddIcon();
  virtual bool DeleteIcon();
  virtual bool ModifyIcon();
  // Brings the application back: its window, the main form visible and in its normal state.
  void ShowApplication();
  // Hides the main form and the application window.
  void HideApplication();
  // The window that receives the shell's callbacks.
  TMessageWindow* CallbackWindow() const { return window_.get(); }
  // The notification-icon record as it is sent.
  const TNotifyIconData& IconData();

  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  virtual bool UseApplicationIcon() { return true; }
  virtual void Click() { if (OnClick) OnClick(this); }
  virtual void DblClick() { if (OnDblClick) OnDblClick(this); }
  virtual void Cycle(int nextIndex) { if (OnCycle) OnCycle(this, nextIndex); }
  virtual void MouseDown(TMouseButton b, TShiftState s, int x, int y) { if (OnMouseDown) OnMouseDown(this, b, s, x, y); }
  virtual void MouseUp(TMouseButton b, TShiftState s, int x, int y) { if (OnMouseUp) OnMouseUp(this, b, s, x, y); }
  virtual void MouseMove(TShiftState s, int x, int y) { if (OnMouseMove) OnMouseMove(this, s, x, y); }
  virtual void MinimizeAppToTray();
  // Opens the menu at the cursor; nothing without one (or one that does not open by itself).
  virtual void PopupAtCursor();
  // After a double click: clicks the first default item of the menu's top level.
  virtual void ClickDefaultMenuItem();

 private:
  void FillData();
  void WindowProcOfCallback(TMessage& msg);
  void ApplicationWindowMessage(TMessage& msg);
  void OwnerWindowMessage(TMessage& msg);
  void CycleTick();
  void SingleClickTick();
  TImageList* iconList_ = nullptr;
  TbsSkinPopupMenu* popupMenu_ = nullptr;
  bool cycleIcons_ = false;
  std::string hint_;
  bool showHint_ = true;
  TBitmap icon_;
  bool iconVisible_ = true;
  int iconIndex_ = 0;
  TNotifyIconData data_;
  std::unique_ptr<TMessageWindow> window_;
  TTimer cycleTimer_;
  TTimer singleClickTimer_;
  bool leftPressed_ = false, clickPending_ = false, doubleClicked_ = false, waitForMDIForm_ = true;
  unsigned taskbarCreated_ = 0;
  // The subclasses stay in the chains after this component goes; this flag turns them into
  // plain pass-throughs.
  std::shared_ptr<bool> alive_;
};
