/*
 * Keeps notification-area icons in a table keyed by callback window and id. Shell_NotifyIcon hands
 * each request to the shell in force, which applies NIM_ADD, NIM_MODIFY or NIM_DELETE to the table
 * and then calls the hooks IconAdded, IconModified, IconDeleted and Requested. The desktop shell
 * turns those hooks into toolkit tray icons and sends their mouse input back through DeliverMouse;
 * the recording shell logs requests and fakes clicks. A free-notification watcher forgets the
 * icons of destroyed windows, and tips are kept as Big5 bytes and cut only between whole
 * characters.
 */
#include "ShellApi.h"

#include <QApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QWidget>
#include <cstring>

#include "Forms.h"
#include "MessageWindow.h"
#include "Text.h"

namespace {

// Holds the installed shell; null means the desktop shell is in force.
TShell*& InstalledShell() {
  static TShell* shell = nullptr;
  return shell;
}

// Bytes 0x81 to 0xFE begin a two-byte character.
bool IsBig5Lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

}  // namespace

void SetNotifyTip(TNotifyIconData& data, const std::string& big5) {
  // Zero-filling first leaves a terminator after the copied bytes and no remains of an earlier
  // tip.
  std::memset(data.szTip, 0, sizeof data.szTip);
  std::size_t end = 0;
  for (std::size_t i = 0; i < big5.size();) {
    // A lead byte at the very end of the string has no trail byte, so it counts as one byte.
    const std::size_t len = IsBig5Lead((unsigned char)big5[i]) && i + 1 < big5.size() ? 2 : 1;
    // One byte is kept for the terminator, and a two-byte character that would pass it is left out
    // whole rather than split.
    if (i + len > std::size_t(kNotifyTipSize - 1)) break;
    i += len;
    end = i;
  }
  std::memcpy(data.szTip, big5.data(), end);
}

std::string NotifyTipOf(const TNotifyIconData& data) {
  const void* zero = std::memchr(data.szTip, 0, sizeof data.szTip);
  // A field with no terminator is taken whole.
  const std::size_t n = zero ? std::size_t(static_cast<const char*>(zero) - data.szTip) : sizeof data.szTip;
  std::string tip(data.szTip, n);
  // A field filled by hand may end in half a character; the shell shows none of it.
  std::size_t last = std::string::npos;
  // Steps one character at a time, so last ends at the start of the final character.
  for (std::size_t i = 0; i < tip.size(); i += IsBig5Lead((unsigned char)tip[i]) ? 2 : 1) last = i;
  // A final lead byte with no trail byte is cut off, e.g. "A" followed by a lone lead byte gives
  // "A".
  if (last != std::string::npos && IsBig5Lead((unsigned char)tip[last]) && last + 1 >= tip.size()) tip.resize(last);
  return tip;
}

// Forgets the icons of a callback window that is destroyed while they are still there (as the
// desktop drops the icons of a window that no longer exists).
class TShell::TWindowWatch : public TComponent {
 public:
  explicit TWindowWatch(TShell* shell) : TComponent(nullptr), shell_(shell) {}
  void Notification(TComponent* component, TOperation operation) override {
    // The watch is registered only on callback windows, so the removed component is one of them.
    if (operation == opRemove) shell_->WindowDestroyed(static_cast<TControl*>(component));
  }

 private:
  TShell* shell_;
};

TShell::TShell() : watch_(std::make_unique<TWindowWatch>(this)) {}

TShell::~TShell() {
  // A stand-in that goes away while in force gives the desktop's shell back.
  if (InstalledShell() == this) InstalledShell() = nullptr;
}

// The pointer refers into the map and stays valid until that entry is erased.
const TShellIcon* TShell::FindIcon(TControl* window, unsigned id) const {
  auto it = icons_.find({window, id});
  return it == icons_.end() ? nullptr : &it->second;
}

bool TShell::NotifyIcon(unsigned message, const TNotifyIconData& data) {
  bool ok = false;
  const TKey key{data.hWnd, data.uID};
  auto it = icons_.find(key);
  // Only the fields named by uFlags change, so a modify leaves the other fields as they were.
  auto take = [&data](TShellIcon& icon) {
    if (data.uFlags & NIF_MESSAGE) icon.CallbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON) {
      // A null or empty bitmap counts as no icon.
      icon.HasIcon = data.hIcon && !data.hIcon->Empty();
      icon.Icon = icon.HasIcon ? *data.hIcon : TBitmap();
    }
    if (data.uFlags & NIF_TIP) icon.Tip = NotifyTipOf(data);
  };
  // A request with no window or the wrong cbSize fails, but it still reaches Requested.
  if (data.hWnd && data.cbSize == sizeof(TNotifyIconData)) {
    switch (message) {
      case NIM_ADD:
        // Adding an existing window and id fails and leaves the existing icon as it is.
        if (it == icons_.end()) {
          TShellIcon& icon = icons_[key];
          icon.Window = data.hWnd;
          icon.Id = data.uID;
          take(icon);
          // Watches the window so that its destruction removes its icons through WindowDestroyed.
          watch_->FreeNotification(data.hWnd);
          IconAdded(icon);
          ok = true;
        }
        break;
      case NIM_MODIFY:
        if (it != icons_.end()) {
          take(it->second);
          IconModified(it->second);
          ok = true;
        }
        break;
      case NIM_DELETE:
        if (it != icons_.end()) {
          icons_.erase(it);
          IconDeleted(key.first, key.second);
          // The window stays watched while any other icon of it remains.
          bool more = false;
          for (const auto& [k, icon] : icons_) more = more || k.first == key.first;
          if (!more) watch_->RemoveFreeNotification(key.first);
          ok = true;
        }
        break;
      default: break;
    }
  }
  // Requested sees every request, failed ones included, together with its outcome.
  Requested(message, data, ok);
  return ok;
}

void TShell::WindowDestroyed(TControl* window) {
  for (auto it = icons_.begin(); it != icons_.end();) {
    if (it->first.first == window) {
      const unsigned id = it->first.second;
      // erase returns the next iterator, so the loop goes on over the remaining entries.
      it = icons_.erase(it);
      IconDeleted(window, id);
    } else {
      ++it;
    }
  }
}

// Drops every icon and its watch, then sends the "TaskbarCreated" message to the application's
// window so handlers can add their icons again.
void TShell::Restarted() {
  std::vector<TKey> keys;
  for (const auto& [key, icon] : icons_) keys.push_back(key);
  for (const TKey& key : keys) {
    icons_.erase(key);
    IconDeleted(key.first, key.second);
    watch_->RemoveFreeNotification(key.first);
  }
  try {
    Application()->Handle()->Perform(RegisterWindowMessage("TaskbarCreated"), 0, 0);
  } catch (const std::exception& e) {
    // An exception from a handler goes to the application's handler and does not leave the shell.
    Application()->HandleException(e);
  }
}

bool TShell::DeliverMouse(TControl* window, unsigned id, unsigned mouseMessage) {
  const TShellIcon* icon = FindIcon(window, id);
  // An icon without a callback message gets no mouse input, and false tells the caller nothing was
  // delivered.
  if (!icon || icon->CallbackMessage == 0) return false;
  try {
    window->Perform(icon->CallbackMessage, WPARAM(id), LPARAM(mouseMessage));
  } catch (const std::exception& e) {
    Application()->HandleException(e);
  }
  return true;
}

// ---- The desktop's notification area ----------------------------------------------------------

namespace {

// Set on a tray icon once its mouse input is seen directly: its click reports are then left out.
constexpr const char* kDirectInput = "pointzeroDirectInput";

// Relies on the message layout in which button up is down + 1 and double click is down + 2.
unsigned MouseMessageOf(const QMouseEvent* me) {
  if (me->type() == QEvent::MouseMove) return WM_MOUSEMOVE;
  const unsigned down = me->button() == Qt::RightButton ? WM_RBUTTONDOWN
                        : me->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
  if (me->type() == QEvent::MouseButtonRelease) return down + 1;
  if (me->type() == QEvent::MouseButtonDblClick) return down + 2;
  return down;
}

}  // namespace

// Watches the program's input for the toolkit's embedded tray windows and passes their mouse
// input on to the icon's callback window. The icon is told by its place on the screen.
class TDesktopShell::TTrayMouse : public QObject {
 public:
  // Filters the whole application because the tray windows are internal to the toolkit and have no
  // object of their own here.
  explicit TTrayMouse(TDesktopShell* shell) : shell_(shell) { qApp->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    const bool mouse = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
                       t == QEvent::MouseButtonDblClick || t == QEvent::MouseMove;
    // Only mouse and enter events of the toolkit's tray widget class are looked at; all else
    // passes untouched.
    if ((!mouse && t != QEvent::Enter) || !watched->isWidgetType() || !watched->inherits("QSystemTrayIconSys"))
      return false;
    auto* w = static_cast<QWidget*>(watched);
    if (t == QEvent::Enter) {
      w->setMouseTracking(true);  // moves without a button count too
      return false;
    }
    // The widget's screen rectangle is matched against each tray's geometry to find which icon it
    // shows.
    const QRect place(w->mapToGlobal(QPoint(0, 0)), w->size());
    for (auto& [key, tray] : shell_->trays_) {
      if (tray->geometry() != place) continue;
      // Marks the tray so that its activated signal does not deliver the same click a second time.
      tray->setProperty(kDirectInput, true);
      // The key is copied because DeliverMouse may delete the icon and erase this map entry; the
      // break leaves the loop before the changed map is used.
      const auto icon = key;
      shell_->DeliverMouse(icon.first, icon.second, MouseMessageOf(static_cast<QMouseEvent*>(event)));
      break;
    }
    // The event is never consumed, so the toolkit still handles it.
    return false;
  }

 private:
  TDesktopShell* shell_;
};

TDesktopShell::TDesktopShell() = default;

TDesktopShell::~TDesktopShell() {
  // The filter goes before the trays so it never matches against a deleted tray.
  delete mouse_;
  for (auto& [key, tray] : trays_) delete tray;
}

bool TDesktopShell::NotificationAreaAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

namespace {

void Present(QSystemTrayIcon& tray, const TShellIcon& icon) {
  tray.setIcon(icon.HasIcon ? QIcon(QPixmap::fromImage(icon.Icon.Image())) : QIcon());
  tray.setToolTip(Big5ToQString(icon.Tip));
}

}  // namespace

void TDesktopShell::IconAdded(const TShellIcon& icon) {
  // The application-wide filter is made only when the first icon appears.
  if (!mouse_) mouse_ = new TTrayMouse(this);
  auto* tray = new QSystemTrayIcon();
  Present(*tray, icon);
  TControl* window = icon.Window;
  const unsigned id = icon.Id;
  QObject::connect(tray, &QSystemTrayIcon::activated, tray,
                   [this, tray, window, id](QSystemTrayIcon::ActivationReason reason) {
                     if (tray->property(kDirectInput).toBool()) return;  // passed on already
                     // The left button release is the default; the right and middle cases set
                     // their own.
                     unsigned down = 0, up = WM_LBUTTONUP;
                     switch (reason) {
                       case QSystemTrayIcon::Trigger: down = WM_LBUTTONDOWN; break;
                       case QSystemTrayIcon::DoubleClick: down = WM_LBUTTONDBLCLK; break;
                       case QSystemTrayIcon::Context: down = WM_RBUTTONDOWN; up = WM_RBUTTONUP; break;
                       case QSystemTrayIcon::MiddleClick: down = WM_MBUTTONDOWN; up = WM_MBUTTONUP; break;
                       default: return;
                     }
                     // The first message may delete the icon; the second then finds nothing.
                     if (DeliverMouse(window, id, down)) DeliverMouse(window, id, up);
                   });
  tray->show();
  // Keyed by the same window and id pair as the icon table, so the hooks find the tray again.
  trays_[{icon.Window, icon.Id}] = tray;
}

void TDesktopShell::IconModified(const TShellIcon& icon) {
  auto it = trays_.find({icon.Window, icon.Id});
  if (it != trays_.end()) Present(*it->second, icon);
}

void TDesktopShell::IconDeleted(TControl* window, unsigned id) {
  auto it = trays_.find({window, id});
  if (it == trays_.end()) return;
  QSystemTrayIcon* tray = it->second;
  trays_.erase(it);
  // Disconnecting stops a pending activation from delivering clicks for an icon that is gone.
  QObject::disconnect(tray, nullptr, nullptr, nullptr);
  // The icon may be deleted from inside its own click (a double click that restores the program):
  // hiding the toolkit's icon destroys the tray window that is receiving that click, so the
  // icon leaves only when the toolkit is done with the event (its destruction hides it).
  tray->deleteLater();
}

// ---- The stand-in ------------------------------------------------------------------------------

void TRecordingShell::Requested(unsigned message, const TNotifyIconData& data, bool result) {
  TShellRequest r;
  r.Message = message;
  r.Window = data.hWnd;
  r.Id = data.uID;
  r.Flags = data.uFlags;
  r.CallbackMessage = data.uCallbackMessage;
  r.HasIcon = data.hIcon && !data.hIcon->Empty();
  // The bitmap is copied only when there is one.
  if (r.HasIcon) r.Icon = *data.hIcon;
  r.Tip = NotifyTipOf(data);
  r.Result = result;
  requests_.push_back(std::move(r));
}

bool TRecordingShell::Click(TControl* window, unsigned id) {
  // The release is sent only if the press was delivered, and a failure at any step gives false.
  return SendMouse(window, id, WM_LBUTTONDOWN) && SendMouse(window, id, WM_LBUTTONUP);
}

bool TRecordingShell::DoubleClick(TControl* window, unsigned id) {
  // Follows the order of a real double click: down, up, double click, up.
  return SendMouse(window, id, WM_LBUTTONDOWN) && SendMouse(window, id, WM_LBUTTONUP) &&
         SendMouse(window, id, WM_LBUTTONDBLCLK) && SendMouse(window, id, WM_LBUTTONUP);
}

bool TRecordingShell::RightClick(TControl* window, unsigned id) {
  return SendMouse(window, id, WM_RBUTTONDOWN) && SendMouse(window, id, WM_RBUTTONUP);
}

// ---- The shell in force ------------------------------------------------------------------------

namespace {

TShell& DesktopShell() {
  // Kept to the end of the process: its tray icons must not outlive the toolkit's teardown.
  static TDesktopShell* shell = new TDesktopShell();
  return *shell;
}

}  // namespace

// An installed shell takes precedence over the desktop shell.
TShell& Shell() { return InstalledShell() ? *InstalledShell() : DesktopShell(); }

// Returns the previous shell so the caller can put it back.
TShell* InstallShell(TShell* shell) {
  TShell* before = InstalledShell();
  InstalledShell() = shell;
  return before;
}

bool Shell_NotifyIcon(unsigned message, const TNotifyIconData* data) {
  // Null data fails without reaching the shell, so Requested is not called.
  return data ? Shell().NotifyIcon(message, *data) : false;
}

bool NotificationAreaAvailable() { return Shell().NotificationAreaAvailable(); }

unsigned RegisterWindowMessage(const std::string& name) {
  static std::map<std::string, unsigned> numbers;
  auto it = numbers.find(name);
  if (it != numbers.end()) return it->second;
  // Numbers start at 0xC000 in the order names are first asked for, and the same name always gets
  // the same number within the process; e.g. the first name gives 0xC000 and the second 0xC001.
  const unsigned n = 0xC000u + unsigned(numbers.size());
  numbers[name] = n;
  return n;
}

TBitmap ApplicationIcon(int size) {
  QIcon icon = QApplication::windowIcon();
  // Without a window icon, the style's computer icon is used.
  if (icon.isNull() && QApplication::style()) icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
  // The icon is painted on white, because the image has no alpha channel.
  QImage img(size, size, QImage::Format_RGB32);
  img.fill(Qt::white);
  if (!icon.isNull()) {
    QPainter p(&img);
    icon.paint(&p, QRect(0, 0, size, size));
  }
  TBitmap b;
  b.FromQImage(img);
  return b;
}
