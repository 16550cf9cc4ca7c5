// The desktop shell's notification area ("tray"), in the shape of the classic shell call: a
// program adds, modifies and deletes icons described by a record, and the shell reports mouse
// actions on an icon to the icon's callback window as the callback message, with the icon's
// identifier in WParam and the mouse message (WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
// WM_RBUTTONDOWN, ...) in LParam.
//
// The shell in force is the desktop's (on the toolkit's tray support) unless a test installs a
// stand-in (TRecordingShell) that records every request and delivers clicks on demand.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Controls.h"
#include "Graphics.h"

class QSystemTrayIcon;

// Requests of Shell_NotifyIcon.
enum : unsigned { NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2 };
// Which fields of the record are valid.
enum : unsigned { NIF_MESSAGE = 1, NIF_ICON = 2, NIF_TIP = 4 };

constexpr int kNotifyTipSize = 128;  // bytes of the tip, terminating zero included

struct TNotifyIconData {
  unsigned cbSize = sizeof(TNotifyIconData);
  TControl* hWnd = nullptr;        // callback window; with uID names the icon
  unsigned uID = 0;
  unsigned uFlags = 0;             // NIF_*
  unsigned uCallbackMessage = 0;   // NIF_MESSAGE
  const TBitmap* hIcon = nullptr;  // NIF_ICON: the picture, copied by the shell during the call
  char szTip[kNotifyTipSize] = {};  // NIF_TIP: Big5 bytes, zero-terminated
};
using NOTIFYICONDATA = TNotifyIconData;

// Puts text into szTip: at most kNotifyTipSize - 1 bytes, never half of a double-byte character,
// zero-terminated; the rest of the field is cleared.
void SetNotifyTip(TNotifyIconData& data, const std::string& big5);
// The tip as a string (up to its terminating zero, or the whole field when there is none).
std::string NotifyTipOf(const TNotifyIconData& data);

// One icon as the shell holds it.
struct TShellIcon {
  TControl* Window = nullptr;
  unsigned Id = 0;
  unsigned CallbackMessage = 0;  // 0: no callback asked for
  bool HasIcon = false;
  TBitmap Icon;
  std::string Tip;  // Big5 bytes
};

class TShell {
 public:
  TShell();
  virtual ~TShell();
  TShell(const TShell&) = delete;
  TShell& operator=(const TShell&) = delete;

  // The classic call. NIM_ADD fails for an icon that exists already, NIM_MODIFY and NIM_DELETE
  // for one that does not, every request for a record without a callback window or of another
  // size. Only the fields that uFlags marks are taken.
  bool NotifyIcon(unsigned message, const TNotifyIconData& data);
  // Whether icons are actually shown somewhere (a notification area is running).
  virtual bool NotificationAreaAvailable() const = 0;

  const TShellIcon* FindIcon(TControl* window, unsigned id) const;
  int IconCount() const { return int(icons_.size()); }

 protected:
  // The presentation of an icon after the bookkeeping above.
  virtual void IconAdded(const TShellIcon& icon) = 0;
  virtual void IconModified(const TShellIcon& icon) = 0;
  virtual void IconDeleted(TControl* window, unsigned id) = 0;
  // Every request with its result, after it was carried out.
  virtual void Requested(unsigned message, const TNotifyIconData& data, bool result) {
    (void)message; (void)data; (void)result;
  }
  // The shell started again: every icon is forgotten (as the new shell knows none), then the
  // registered "TaskbarCreated" message goes to the application's window, so programs add
  // their icons again.
  void Restarted();
  // Sends the icon's callback message for a mouse message to its window (synchronously).
  // False when the icon is gone or asked for no callback.
  bool DeliverMouse(TControl* window, unsigned id, unsigned mouseMessage);

 private:
  class TWindowWatch;
  using TKey = std::pair<TControl*, unsigned>;
  void WindowDestroyed(TControl* window);
  std::map<TKey, TShellIcon> icons_;
  std::unique_ptr<TWindowWatch> watch_;
};

// The shell on the desktop's notification area (one toolkit tray icon per icon). Where the
// icon is a window of the program embedded in the tray (X11 system tray), its mouse input is
// passed on as it comes: WM_MOUSEMOVE, each button's down and up, WM_LBUTTONDBLCLK for the
// second press of a double click. Where the tray is another process (a status-notifier host),
// only clicks are reported: a left click arrives as WM_LBUTTONDOWN and WM_LBUTTONUP, a double
// click as WM_LBUTTONDBLCLK and WM_LBUTTONUP, the context click as WM_RBUTTONDOWN and
// WM_RBUTTONUP, a middle click as WM_MBUTTONDOWN and WM_MBUTTONUP.
class TDesktopShell : public TShell {
 public:
  TDesktopShell();
  ~TDesktopShell() override;
  bool NotificationAreaAvailable() const override;

 protected:
  void IconAdded(const TShellIcon& icon) override;
  void IconModified(const TShellIcon& icon) override;
  void IconDeleted(TControl* window, unsigned id) override;

 private:
  class TTrayMouse;
  friend class TTrayMouse;
  std::map<std::pair<TControl*, unsigned>, QSystemTrayIcon*> trays_;
  TTrayMouse* mouse_ = nullptr;
};

// What a stand-in shell was asked, one entry per call, successful or not.
struct TShellRequest {
  unsigned Message = 0;
  TControl* Window = nullptr;
  unsigned Id = 0;
  unsigned Flags = 0;
  unsigned CallbackMessage = 0;
  bool HasIcon = false;
  TBitmap Icon;
  std::string Tip;
  bool Result = false;
};

// A shell for tests: records every request, keeps the icons without showing them, and gives
// the callback window the mouse messages of a click or a double click as the desktop would.
class TRecordingShell : public TShell {
 public:
  bool NotificationAreaAvailable() const override { return available_; }
  void SetAvailable(bool v) { available_ = v; }

  const std::vector<TShellRequest>& Requests() const { return requests_; }
  void ClearRequests() { requests_.clear(); }

  // Mouse actions on an icon; false when the icon is not there or asked for no callback.
  bool SendMouse(TControl* window, unsigned id, unsigned mouseMessage) { return DeliverMouse(window, id, mouseMessage); }
  bool Click(TControl* window, unsigned id);        // left down, left up
  bool DoubleClick(TControl* window, unsigned id);  // left down, up, double click, up
  bool RightClick(TControl* window, unsigned id);   // right down, right up
  // The notification area starts again (the desktop's panel restarted).
  void Restart() { Restarted(); }

 protected:
  void IconAdded(const TShellIcon&) override {}
  void IconModified(const TShellIcon&) override {}
  void IconDeleted(TControl*, unsigned) override {}
  void Requested(unsigned message, const TNotifyIconData& data, bool result) override;

 private:
  std::vector<TShellRequest> requests_;
  bool available_ = true;
};

// The shell in force: the installed one, else the desktop's.
TShell& Shell();
// Puts a shell in force (nullptr: the desktop's again); returns the one installed before (or
// nullptr). The caller keeps ownership.
TShell* InstallShell(TShell* shell);
// Shell().NotifyIcon; false for a null record.
bool Shell_NotifyIcon(unsigned message, const TNotifyIconData* data);
// Whether a real notification area is there to show icons.
bool NotificationAreaAvailable();

// A message number for a name, the same for the same name during the run, above every fixed
// message (0xC000 and up). The shell's restart message is the one of "TaskbarCreated".
unsigned RegisterWindowMessage(const std::string& name);
// The program's icon (the application's window icon, else the system's default application
// icon) as a picture of size x size pixels.
TBitmap ApplicationIcon(int size);
