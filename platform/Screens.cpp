/*
 * Answers monitor and window-opacity questions through the toolkit's screen list, turning its
 * rectangles into TRect. It works on a control's top-level window rather than the control's own
 * widget.
 */
#include "Screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "Controls.h"

namespace {

TRect FromQRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }

TRect AreaOf(const QScreen* s, bool workArea) {
  return FromQRect(workArea ? s->availableGeometry() : s->geometry());
}

QWidget* TopLevelOf(const TControl* control) {
  return control && control->Widget() ? control->Widget()->window() : nullptr;
}

}  // namespace

// Without an application instance no screen list is queried and the count is 0.
int MonitorCount() { return QGuiApplication::instance() ? int(QGuiApplication::screens().size()) : 0; }

bool PrimaryMonitorRect(bool workArea, TRect& r) {
  const QScreen* s = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
  if (!s) return false;
  r = AreaOf(s, workArea);
  return true;
}

bool WindowMonitorRect(const TControl* control, bool workArea, TRect& r) {
  QWidget* w = TopLevelOf(control);
  if (!w) return false;
  // Takes the screen under the centre of the window's frame; when that centre lies on no screen,
  // the widget's own screen is used.
  const QScreen* s = QGuiApplication::screenAt(w->frameGeometry().center());
  if (!s) s = w->screen();
  if (!s) return false;
  r = AreaOf(s, workArea);
  return true;
}

void SetWindowOpacity(TControl* control, int alpha) {
  // e.g. 128 gives an opacity of about 0.5, and 300 is clamped to 255, which gives 1.0.
  if (QWidget* w = TopLevelOf(control)) w->setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
}
