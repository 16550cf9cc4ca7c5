/*
 * Answers system queries (cursor position, monitor and work-area rectangles, double-click, menu,
 * key-repeat and drag settings) from the Qt application. Each query falls back to a fixed default,
 * or an empty point or rectangle, when no application object exists. Monitor lookups go through
 * ScreenAt, which takes the screen holding the point or else the nearest screen. Nothing is
 * cached: every call asks the toolkit again.
 */
#include "SysInfo.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>
#include <QApplication>
#include <QWidget>
#include <cmath>

#include "Controls.h"

namespace {

// The classic values, for a program without a window system to ask.
constexpr unsigned kDefaultDoubleClickTime = 500;
constexpr unsigned kDefaultMenuShowDelay = 400;
constexpr unsigned kDefaultRepeatDelay = 500;
constexpr unsigned kDefaultRepeatInterval = 33;
constexpr int kDefaultDragThreshold = 4;

TRect RectOf(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }

QScreen* ScreenAt(TPoint p) {
  if (!qApp) return nullptr;
  if (QScreen* s = QGuiApplication::screenAt(QPoint(p.X, p.Y))) return s;
  // Off every screen: the nearest one.
  QScreen* best = QGuiApplication::primaryScreen();
  // -1 marks that no screen has been measured yet; with an empty screen list the primary screen,
  // possibly null, is returned.
  long bestDist = -1;
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect g = s->geometry();
    // Horizontal distance from the point to the screen rectangle, zero inside its span; a point at
    // x = -100 beside a screen starting at 0 gives 100.
    const long dx = p.X < g.left() ? g.left() - p.X : p.X > g.right() ? p.X - g.right() : 0;
    const long dy = p.Y < g.top() ? g.top() - p.Y : p.Y > g.bottom() ? p.Y - g.bottom() : 0;
    // Squared distance is enough to compare, and long keeps the products of large offsets from
    // overflowing an int on platforms where long is wider.
    const long d = dx * dx + dy * dy;
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = s;
    }
  }
  return best;
}

}  // namespace

TPoint GetCursorPos() {
  if (!qApp) return TPoint{};
  const QPoint p = QCursor::pos();
  return TPoint{p.x(), p.y()};
}

void SetCursorPos(TPoint p) {
  if (qApp) QCursor::setPos(p.X, p.Y);
}

TRect MonitorRectFromPoint(TPoint p) {
  QScreen* s = ScreenAt(p);
  return s ? RectOf(s->geometry()) : TRect{};
}

TRect WorkAreaFromPoint(TPoint p) {
  QScreen* s = ScreenAt(p);
  return s ? RectOf(s->availableGeometry()) : TRect{};
}

TRect WorkAreaOf(const TControl* window) {
  QWidget* w = window ? window->Widget() : nullptr;
  if (w && w->screen()) {
    // The monitor that holds the window's centre.
    const QRect g = w->frameGeometry();
    // A top-level window's frame geometry is already in screen coordinates; a child widget's own
    // centre is mapped to global coordinates instead.
    const QPoint c = w->isWindow() ? g.center() : w->mapToGlobal(w->rect().center());
    return WorkAreaFromPoint(TPoint{c.x(), c.y()});
  }
  // No control, no widget or no screen yet: the primary screen's work area.
  if (QScreen* s = qApp ? QGuiApplication::primaryScreen() : nullptr) return RectOf(s->availableGeometry());
  return TRect{};
}

unsigned GetDoubleClickTime() {
  if (!qApp) return kDefaultDoubleClickTime;
  const int v = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  return v > 0 ? unsigned(v) : kDefaultDoubleClickTime;
}

unsigned MenuShowDelay() {
  // Styles exist only in a widget application, so a bare QGuiApplication gets the default.
  if (qobject_cast<QApplication*>(qApp)) {
    const int v = QApplication::style()->styleHint(QStyle::SH_Menu_SubMenuPopupDelay);
    if (v > 0) return unsigned(v);
  }
  return kDefaultMenuShowDelay;
}

unsigned KeyboardRepeatDelay() {
  // The toolkit knows the rate only; the wait before the first repeat is the classic one.
  return kDefaultRepeatDelay;
}

unsigned KeyboardRepeatInterval() {
  if (!qApp) return kDefaultRepeatInterval;
  const int rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
  // The toolkit gives repeats per second; 30 per second becomes round(1000 / 30) = 33 ms.
  return rate > 0 ? unsigned(std::lround(1000.0 / rate)) : kDefaultRepeatInterval;
}

int DragThreshold() {
  if (!qApp) return kDefaultDragThreshold;
  const int v = QGuiApplication::styleHints()->startDragDistance();
  return v > 0 ? v : kDefaultDragThreshold;
}
