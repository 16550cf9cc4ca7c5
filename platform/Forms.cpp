/*
 * Implements top-level forms on Qt widgets, plus the application object that tracks them. Each
 * TForm owns an outer widget and a client child widget. FilterEvent turns Qt events on either
 * widget into classic messages, which Perform then runs through WndProc and DefaultHandler. A
 * frameless form composes its own frame into frameImage_ through a TWindowCanvas during
 * WM_NCPAINT, and FramePaint copies that picture to the screen; framePainted_, paintedSize_ and
 * frameSerial_ record whether the picture still matches the window. Moving and sizing either run
 * the form's own loop (BeginSizeMove, SizeMoveTo, EndSizeMove) or are handed to the compositor
 * through the replaceable TWindowPlacer.
 */
#include "Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <link.h>
#include <unistd.h>

#include "Dialogs.h"
#include "Input.h"
#include "Mdi.h"
#include "MessageWindow.h"
#include "Text.h"

namespace {

// The WMSZ_ edge of a sizing hit code (HTLEFT .. HTBOTTOMRIGHT).
unsigned SizingEdge(int hit) {
  // The table is ordered like the hit codes from HTLEFT to HTBOTTOMRIGHT, and hit must lie in that
  // range. HTLEFT maps to index 0, which is WMSZ_LEFT.
  static const unsigned kEdge[] = {WMSZ_LEFT, WMSZ_RIGHT, WMSZ_TOP, WMSZ_TOPLEFT, WMSZ_TOPRIGHT,
                                   WMSZ_BOTTOM, WMSZ_BOTTOMLEFT, WMSZ_BOTTOMRIGHT};
  return kEdge[hit - HTLEFT];
}

class TFormWidget : public QWidget {
 public:
  // Closing the window does not delete the widget; the TForm decides when the widget goes away.
  TFormWidget() : QWidget(nullptr) { setAttribute(Qt::WA_DeleteOnClose, false); }
};

// The client area of a form: holds the form's children; its background is the form's
// WM_ERASEBKGND.
class TFormClientWidget : public QWidget {
 public:
  explicit TFormClientWidget(QWidget* parent) : QWidget(parent) {}
};

// Screen points travel packed into one LPARAM, with X in the low word and Y in the high word.
LPARAM ScreenParam(TPoint p) { return MakeLParam(p.X, p.Y); }

// Fractional global positions are truncated toward zero.
TPoint GlobalPoint(QMouseEvent* me) {
  QPointF g = me->globalPosition();
  return TPoint{int(g.x()), int(g.y())};
}

}  // namespace

TWindowCanvas::TWindowCanvas(TForm* form) : form_(form) {
  TBitmap& img = form->frameImage_;
  // While WM_SIZING runs, the frame is drawn for the size the window is about to take.
  const int w = form->sizingPaint_ ? form->sizingSize_.cx : form->Width();
  const int h = form->sizingPaint_ ? form->sizingSize_.cy : form->Height();
  // The picture only grows (in steps of 128 pixels): a live resize does not reallocate it on
  // every step. What lies beyond the window is never shown.
  if (img.Width() < w || img.Height() < h || img.Empty()) {
    if (img.PixelFormat() != pf32bit) img.SetPixelFormat(pf32bit);
    // Sizes are rounded up to a multiple of 128, and max(1, v) keeps a zero size from producing an
    // empty picture. For example, round(300) = 384 and round(0) = 128.
    auto round = [](int v) { return (std::max(1, v) + 127) / 128 * 128; };
    // A row length that is a multiple of 4 KB puts every row of a narrow column (the frame's
    // left and right edges) into the same few cache sets; such widths get 16 pixels more.
    auto pitched = [](int v) { return v * 4 % 4096 == 0 ? v + 16 : v; };
    // The picture never shrinks: each side keeps the larger of its old and new size.
    img.SetSize(std::max(img.Width(), pitched(round(w))), std::max(img.Height(), round(h)));
    // A picture made anew holds nothing a painter drew before: it counts as drawn on by another.
    ++form->frameSerial_;
  }
  form->paintedSize_ = TSize{w, h};
  // The serial changes with every canvas taken (once more when the picture was reallocated), so a
  // holder of the frame picture can tell that it was drawn on since.
  ++form->frameSerial_;
  canvas_ = img.Canvas();
  // Clip and origin are reset for this painter, and the previous state is restored by the
  // destructor.
  canvas_->Save();
  canvas_->ClearClip();
  canvas_->SetOrigin(0, 0);
}

// Marks the frame as painted and schedules a widget repaint, so that FramePaint shows the new
// picture.
TWindowCanvas::~TWindowCanvas() {
  canvas_->Restore();
  form_->framePainted_ = true;
  if (form_->Widget()) form_->Widget()->update();
}

// The client widget is a child of the outer widget and is watched as well, so FilterEvent receives
// its paint and mouse events. AddForm makes the first form created the main form.
TForm::TForm(TComponent* owner) : TWinControl(owner) {
  auto* w = new TFormWidget();
  w->setAutoFillBackground(false);
  w->setMouseTracking(true);
  clientWidget_ = new TFormClientWidget(w);
  clientWidget_->setAutoFillBackground(false);
  clientWidget_->setMouseTracking(true);
  SetWidget(w);
  WatchWidget(clientWidget_);
  SetColor(clBtnFace);
  Application()->AddForm(this);
}

TForm::~TForm() {
  BeginDestroy();
  if (OnDestroy) OnDestroy(this);
  Perform(WM_DESTROY);
  Application()->RemoveForm(this);
  // An own size-move loop that is still running holds the mouse grab, which is released here.
  if (sizeMoveHit_ && Widget()) Widget()->releaseMouse();
  // The children's widgets belong to their own controls.
  for (QObject* child : clientWidget_->children())
    if (auto* cw = qobject_cast<QWidget*>(child)) cw->setParent(nullptr);
  // Child widgets were detached just above, so deleting the client widget deletes none of them.
  delete clientWidget_;
  clientWidget_ = nullptr;
}

// Negative sizes are clamped to 0. The fields are stored before the widget is moved and resized,
// so the Resize and Move events that follow match them and are not reported a second time. WM_MOVE
// comes before WM_SIZE.
void TForm::SetBounds(int left, int top, int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  const bool moved = left != left_ || top != top_;
  const bool resized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (Widget()) {
    Widget()->move(left, top);
    Widget()->resize(width, height);
  }
  // PlaceClient runs before WM_SIZE, so the client size that message reports is already the new
  // one.
  if (resized) {
    PlaceClient();
    // A resize marks the frame picture as stale, which forces WM_NCPAINT at the next FramePaint.
    framePainted_ = false;
  }
  if (moved) Perform(WM_MOVE, 0, MakeLParam(left, top));
  if (resized) {
    Resized();
    Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(clientInWindow_.Width(), clientInWindow_.Height()));
    if (Widget()) Widget()->update();
  }
}

void TForm::SetClientSize(int width, int height) {
  // A size given while the form is built is its designed client size: it holds again once
  // every component is loaded, whatever frame a component gave the form meanwhile.
  if (loading_) designedClient_ = TSize{width, height};
  TWinControl::SetClientSize(width, height);
}

// The screen origin of the client area is the window origin plus the client's offset inside the
// window.
TPoint TForm::ClientOrigin() const {
  const TPoint o = WindowOrigin();
  return TPoint{o.X + clientInWindow_.Left, o.Y + clientInWindow_.Top};
}

// A framed form's client area is the whole window. A frameless form asks WM_NCCALCSIZE instead:
// the window rectangle goes in as rgrc[0], the client rectangle comes back in it, and it is then
// shifted into window coordinates.
void TForm::PlaceClient() {
  TRect client = Rect(0, 0, width_, height_);
  if (Frameless()) {
    TNCCalcSizeParams p;
    p.rgrc[0] = Bounds(left_, top_, width_, height_);
    p.rgrc[1] = p.rgrc[0];
    p.rgrc[2] = p.rgrc[0];
    Perform(WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&p));
    client = p.rgrc[0];
    OffsetRect(client, -left_, -top_);
    // Never outside the window, never negative.
    client.Left = std::clamp(client.Left, 0, width_);
    client.Top = std::clamp(client.Top, 0, height_);
    client.Right = std::clamp(client.Right, client.Left, width_);
    client.Bottom = std::clamp(client.Bottom, client.Top, height_);
  }
  clientInWindow_ = client;
  if (clientWidget_) clientWidget_->setGeometry(client.Left, client.Top, client.Width(), client.Height());
}

// WM_SIZE is sent only when the client's size changed; a client that merely moved within the
// window gets none. The frame is always marked stale and repainted.
void TForm::FrameChanged() {
  TRect before = clientInWindow_;
  PlaceClient();
  framePainted_ = false;
  if (clientInWindow_.Width() != before.Width() || clientInWindow_.Height() != before.Height()) {
    Resized();
    Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(clientInWindow_.Width(), clientInWindow_.Height()));
  }
  if (Widget()) Widget()->update();
}

void TForm::SetBorderStyle(TFormBorderStyle s) {
  borderStyle_ = s;
  // bsNone removes both the caption and the thick frame. Any other style sets or clears the thick
  // frame according to Sizeable().
  if (s == bsNone) style_ &= ~(WS_CAPTION | WS_THICKFRAME);
  else if (Sizeable()) style_ |= WS_THICKFRAME;
  else style_ &= ~WS_THICKFRAME;
  ApplyWindowFlags();
  FrameChanged();
}

// An unchanged style does nothing, so repeated calls cause no flag change and no WM_SIZE.
void TForm::SetWindowStyle(unsigned style) {
  if (style == style_) return;
  style_ = style;
  ApplyWindowFlags();
  FrameChanged();
}

void TForm::ApplyWindowFlags() {
  QWidget* w = Widget();
  if (!w) return;
  const bool frameless = Frameless();
  // Only a change of frameless state touches the window. Setting the flag hides it, so geometry
  // and visibility are restored afterwards.
  if (bool(w->windowFlags() & Qt::FramelessWindowHint) == frameless) return;
  const bool visible = w->isVisible();
  w->setWindowFlag(Qt::FramelessWindowHint, frameless);  // hides the window
  w->setGeometry(left_, top_, width_, height_);
  if (visible) w->show();
}

// WM_DESTROY is sent, but the widget is kept; the flags, client placement, region mask and frame
// are then redone on that same widget.
void TForm::RecreateWnd() {
  Perform(WM_DESTROY);
  ApplyWindowFlags();
  FrameChanged();
  if (hasRegion_ && Widget()) Widget()->setMask(region_.ToQRegion());
  RedrawFrame();
  if (clientWidget_) clientWidget_->update();
}

void TForm::SetWindowRgn(const TRegion& region, bool redraw) {
  region_ = region;
  // An empty region clears the mask instead of masking the whole window away.
  hasRegion_ = !region.IsEmpty();
  if (QWidget* w = Widget()) {
    if (hasRegion_) w->setMask(region_.ToQRegion());
    else w->clearMask();
  }
  if (redraw) RedrawFrame();
}

void TForm::RedrawFrame() {
  // A frameless form composes its frame at once with WM_NCPAINT; every form then gets a widget
  // repaint.
  if (Frameless()) Perform(WM_NCPAINT, 0, 0);
  if (Widget()) Widget()->update();
}

TBitmap TForm::SmallIcon(TColor background) const {
  const QStyle* style = QApplication::style();
  // The icon size falls back from the style's small icon size to its title-bar icon size, then to
  // 16 pixels.
  int size = style ? style->pixelMetric(QStyle::PM_SmallIconSize) : 0;
  if (size <= 0) size = style ? style->pixelMetric(QStyle::PM_TitleBarButtonIconSize) : 0;
  if (size <= 0) size = 16;
  QIcon icon;
  // The icon falls back from the window's icon to the application's, then to the style's title-bar
  // menu icon. The background fill shows through any transparent pixels.
  if (Widget()) icon = Widget()->windowIcon();
  if (icon.isNull()) icon = QApplication::windowIcon();
  if (icon.isNull() && style) icon = style->standardIcon(QStyle::SP_TitleBarMenuButton);
  const TColor c = ColorToRGB(background);
  QImage img(size, size, QImage::Format_RGB32);
  img.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  if (!icon.isNull()) {
    QPainter p(&img);
    icon.paint(&p, QRect(0, 0, size, size));
  }
  TBitmap b;
  b.FromQImage(img);
  return b;
}

QImage TForm::GrabWindow() {
  QWidget* w = Widget();
  if (!w) return QImage();
  // A frameless form whose frame picture is stale is composed first, so the grab shows the current
  // frame.
  if (Frameless() && !framePainted_) Perform(WM_NCPAINT, 0, 0);
  return w->grab().toImage();
}

int TForm::HitTest(TPoint screenPoint) {
  return int(Perform(WM_NCHITTEST, 0, ScreenParam(screenPoint)));
}

// Any code other than the eight sizing edges restores the widget's default cursor.
void TForm::SetSizeCursor(int hit) {
  QWidget* w = Widget();
  if (!w) return;
  switch (hit) {
    case HTLEFT: case HTRIGHT: w->setCursor(Qt::SizeHorCursor); break;
    case HTTOP: case HTBOTTOM: w->setCursor(Qt::SizeVerCursor); break;
    case HTTOPLEFT: case HTBOTTOMRIGHT: w->setCursor(Qt::SizeFDiagCursor); break;
    case HTTOPRIGHT: case HTBOTTOMLEFT: w->setCursor(Qt::SizeBDiagCursor); break;
    default: w->unsetCursor(); break;
  }
}

// This is a prefix test: any platform name starting with "wayland", such as "wayland-egl", answers
// true.
bool CompositorPlacesWindows(const std::string& platformName) { return platformName.rfind("wayland", 0) == 0; }

bool TWindowPlacer::CompositorPlaces() const {
  return CompositorPlacesWindows(QGuiApplication::platformName().toStdString());
}

bool TWindowPlacer::StartSystemMove(TForm* form) {
  QWidget* w = form->Widget();
  // Answers false when the widget has no native window yet, or when the platform refuses the move.
  return w && w->windowHandle() && w->windowHandle()->startSystemMove();
}

bool TWindowPlacer::StartSystemResize(TForm* form, int hit) {
  QWidget* w = form->Widget();
  if (!w || !w->windowHandle()) return false;
  Qt::Edges edges;
  // Corner codes set two edges; for example, HTTOPLEFT gives LeftEdge and TopEdge. A code that
  // sets no edge returns false without asking the platform.
  if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) edges |= Qt::LeftEdge;
  if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) edges |= Qt::RightEdge;
  if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) edges |= Qt::TopEdge;
  if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) edges |= Qt::BottomEdge;
  return edges && w->windowHandle()->startSystemResize(edges);
}

void TWindowPlacer::ShowState(TForm* form, TWindowState state) {
  QWidget* w = form->Widget();
  if (!w) return;
  switch (state) {
    case wsMaximized: w->showMaximized(); break;
    case wsMinimized: w->showMinimized(); break;
    case wsNormal: w->showNormal(); break;
  }
}

namespace {
TWindowPlacer* installedPlacer = nullptr;
}  // namespace

TWindowPlacer& WindowPlacer() {
  static TWindowPlacer own;
  // An installed placer replaces the built-in one. Passing nullptr to SetWindowPlacer returns to
  // the built-in placer.
  return installedPlacer ? *installedPlacer : own;
}

void SetWindowPlacer(TWindowPlacer* placer) { installedPlacer = placer; }

// Only a form without a parent is placed by the compositor; a form inside another form always runs
// the own loop.
bool TForm::CompositorPlaces() const { return !Parent() && WindowPlacer().CompositorPlaces(); }

void TForm::AskWindowState(TWindowState state) { WindowPlacer().ShowState(this, state); }

void TForm::BeginSizeMove(int hit, TPoint screenPoint) {
  // A loop that is already running, or a hit code other than the caption or a sizing edge, is
  // ignored before WM_ENTERSIZEMOVE.
  if (sizeMoveHit_) return;
  const bool sizing = hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
  if (hit != HTCAPTION && !sizing) return;
  Perform(WM_ENTERSIZEMOVE);
  if (CompositorPlaces()) {
    // Handed to the compositor at the first movement, so that a click or a double click on the
    // caption stays a click.
    sizeMoveHit_ = hit;
    sizeMoveStart_ = screenPoint;
    systemSizeMove_ = true;
    systemSizeMoveStarted_ = false;
    return;
  }
  TMinMaxInfo mmi;
  // Without a screen, the limits assume a square of 32768 pixels.
  TRect screen{0, 0, 1 << 15, 1 << 15};
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    QRect g = s->virtualGeometry();
    screen = Rect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
  }
  mmi.ptMaxSize = TPoint{screen.Width(), screen.Height()};
  mmi.ptMaxPosition = TPoint{0, 0};
  mmi.ptMinTrackSize = TPoint{1, 1};
  // The largest tracking size is the screen plus 12 pixels each way. WM_GETMINMAXINFO may change
  // any field before the limits are stored.
  mmi.ptMaxTrackSize = TPoint{screen.Width() + 12, screen.Height() + 12};
  Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  sizeMoveLimits_ = mmi;
  sizeMoveHit_ = hit;
  sizeMoveStart_ = screenPoint;
  sizeMoveBounds_ = BoundsRect();
  // The grab keeps delivering mouse moves to the form's widget even when the pointer leaves the
  // window, until the loop ends.
  if (Widget() && Widget()->isVisible()) Widget()->grabMouse();
}

void TForm::SizeMoveTo(TPoint p) {
  if (!sizeMoveHit_) return;
  if (systemSizeMove_) {
    // The compositor is asked only once, at the first point that differs from the press point.
    if (systemSizeMoveStarted_ || p == sizeMoveStart_) return;
    systemSizeMoveStarted_ = true;
    const bool started = sizeMoveHit_ == HTCAPTION ? WindowPlacer().StartSystemMove(this)
                                                   : WindowPlacer().StartSystemResize(this, sizeMoveHit_);
    // Refused: the loop is over (the window stays where it is).
    if (!started) EndSizeMove();
    return;
  }
  // Deltas are measured from the press point and applied to the bounds captured at BeginSizeMove,
  // rather than being accumulated move by move.
  const int dx = p.X - sizeMoveStart_.X, dy = p.Y - sizeMoveStart_.Y;
  TRect r = sizeMoveBounds_;
  // WM_MOVING and WM_SIZING carry screen coordinates, also for a window inside another.
  const TPoint parent = ParentOrigin();
  OffsetRect(r, parent.X, parent.Y);
  if (sizeMoveHit_ == HTCAPTION) {
    OffsetRect(r, dx, dy);
    Perform(WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
  } else {
    const int h = sizeMoveHit_;
    const bool left = h == HTLEFT || h == HTTOPLEFT || h == HTBOTTOMLEFT;
    const bool right = h == HTRIGHT || h == HTTOPRIGHT || h == HTBOTTOMRIGHT;
    const bool top = h == HTTOP || h == HTTOPLEFT || h == HTTOPRIGHT;
    const bool bottom = h == HTBOTTOM || h == HTBOTTOMLEFT || h == HTBOTTOMRIGHT;
    const TMinMaxInfo& m = sizeMoveLimits_;
    auto fit = [](int v, int lo, int hi) { return std::max(lo, std::min(v, std::max(lo, hi))); };
    // A dragged edge keeps the opposite edge fixed and clamps the new size to the tracking limits;
    // fit returns lo when hi < lo. For example, with width 300, the left edge dragged by dx = 280
    // and a minimum of 100, the size 20 becomes 100, so Left = Right - 100.
    if (left) r.Left = r.Right - fit(r.Width() - dx, m.ptMinTrackSize.X, m.ptMaxTrackSize.X);
    if (right) r.Right = r.Left + fit(r.Width() + dx, m.ptMinTrackSize.X, m.ptMaxTrackSize.X);
    if (top) r.Top = r.Bottom - fit(r.Height() - dy, m.ptMinTrackSize.Y, m.ptMaxTrackSize.Y);
    if (bottom) r.Bottom = r.Top + fit(r.Height() + dy, m.ptMinTrackSize.Y, m.ptMaxTrackSize.Y);
    // While set, this flag makes a TWindowCanvas opened inside WM_SIZING compose the frame for
    // sizingSize_, the size about to be taken.
    sizingPaint_ = true;
    sizingSize_ = TSize{r.Width(), r.Height()};
    framePainted_ = false;
    try {
      Perform(WM_SIZING, SizingEdge(h), reinterpret_cast<LPARAM>(&r));
    } catch (...) {
      // The flag is cleared even when a WM_SIZING handler throws, so later paints use the real
      // size again.
      sizingPaint_ = false;
      throw;
    }
    sizingPaint_ = false;
  }
  OffsetRect(r, -parent.X, -parent.Y);
  // A frame drawn for the final size while sizing stays valid through the resize.
  const bool drawn = framePainted_ && paintedSize_ == TSize{r.Width(), r.Height()};
  // Full-window drag: the window follows at once.
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  // SetBounds marked the frame stale on the resize. It counts as painted again only when it was
  // already composed for exactly this size and SetBounds kept that size.
  if (drawn && !framePainted_ && width_ == r.Width() && height_ == r.Height()) framePainted_ = true;
  // repaint, not update: at each step of the drag the window is drawn at once.
  if (QWidget* w = Widget(); w && w->isVisible()) w->repaint();
}

void TForm::EndSizeMove() {
  if (!sizeMoveHit_) return;
  sizeMoveHit_ = 0;
  const bool system = systemSizeMove_;
  systemSizeMove_ = systemSizeMoveStarted_ = false;
  // The mouse grab exists only in the own loop, so ending a compositor loop releases nothing.
  if (Widget() && !system) Widget()->releaseMouse();
  Perform(WM_EXITSIZEMOVE);
}

// Components get Loaded before the form, and then loading_ ends. A client size recorded during
// loading is set again if the frame changed it meanwhile. OnCreate runs last, after the tab chain
// is built.
void TForm::AfterConstruction() {
  for (int i = 0; i < ComponentCount(); ++i) Components(i)->Loaded();
  Loaded();
  loading_ = false;
  if (designedClient_.cx > 0 && designedClient_.cy > 0 &&
      (ClientWidth() != designedClient_.cx || ClientHeight() != designedClient_.cy))
    TWinControl::SetClientSize(designedClient_.cx, designedClient_.cy);
  UpdateTabChain();
  // An error in the creation handler is shown; the form is still created.
  try {
    if (OnCreate) OnCreate(this);
  } catch (const std::exception& e) {
    Application()->HandleException(e);
  }
}

void TForm::Close() {
  if (Widget()) Widget()->close();
}

bool TForm::Active() const {
  // An MDI child is active when it is its host's active child. Otherwise a state set by a click
  // answers until the window system's activation event clears it, and after that the widget
  // decides.
  if (formStyle_ == fsMDIChild) return mdiHost_ && ActiveMDIChildOf(mdiHost_) == this;
  if (activeOverride_ >= 0) return activeOverride_ == 1;
  return Widget() && Widget()->isActiveWindow();
}

int TForm::PressHitCode(QWidget* receiver, TPoint screen) {
  // Presses on the client widget or any descendant are client presses. A framed form leaves its
  // frame to the window system, so only a frameless form runs WM_NCHITTEST.
  if (clientWidget_ && (receiver == clientWidget_ || clientWidget_->isAncestorOf(receiver))) return HTCLIENT;
  if (!Frameless()) return HTCLIENT;
  return HitTest(screen);
}

void TForm::ChangeActivation(bool active, unsigned how) {
  // Deactivation first cancels any mode in progress. activeOverride_ then holds the new state
  // until the window system's activation event confirms it.
  if (!active) CancelMode(this);
  activeOverride_ = active ? 1 : 0;
  Perform(WM_NCACTIVATE, active ? 1 : 0, 0);
  Perform(WM_ACTIVATE, how, 0);
  if (!active && Frameless()) Perform(WM_NCMOUSELEAVE);
}

// Returns whether the press is eaten. A no-activate answer stops before any activation. Otherwise
// every other active top-level form that is not an MDI child is deactivated, then this form is
// activated and its widget asked to take activation; MA_ACTIVATEANDEAT activates and also returns
// true.
bool TForm::ActivateForPress(int hitCode, unsigned mouseMessage) {
  const LRESULT answer = Perform(WM_MOUSEACTIVATE, WPARAM(this), MakeLParam(hitCode, int(mouseMessage)));
  if (answer == MA_NOACTIVATE || answer == MA_NOACTIVATEANDEAT) return answer == MA_NOACTIVATEANDEAT;
  for (int i = 0; i < Application()->FormCount(); ++i) {
    TForm* f = Application()->Forms(i);
    if (f != this && f->formStyle_ != fsMDIChild && f->Widget() && f->Widget()->isWindow() && f->Active())
      f->ChangeActivation(false, WA_INACTIVE);
  }
  ChangeActivation(true, WA_CLICKACTIVE);
  if (Widget()) Widget()->activateWindow();
  return answer == MA_ACTIVATEANDEAT;
}

void TForm::ApplyCaption() {
  // The caption is stored as Big5 bytes and decoded for the window title.
  if (Widget()) Widget()->setWindowTitle(Big5ToQString(Caption()));
}

void TForm::SetCaption(const std::string& text) {
  TWinControl::SetCaption(text);
  // WM_SETTEXT carries the stored caption's bytes, so handlers see the text after it has been set.
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Caption().c_str()));
}

namespace {

// Alt has no MK_ flag here and is not reported.
WPARAM KeysOf(QMouseEvent* me) {
  WPARAM k = 0;
  if (me->buttons() & Qt::LeftButton) k |= MK_LBUTTON;
  if (me->buttons() & Qt::RightButton) k |= MK_RBUTTON;
  if (me->buttons() & Qt::MiddleButton) k |= MK_MBUTTON;
  if (me->modifiers() & Qt::ShiftModifier) k |= MK_SHIFT;
  if (me->modifiers() & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

// Message of a mouse button event: base is the button's "down" message.
unsigned ButtonMessage(QMouseEvent* me, unsigned leftDown, unsigned rightDown, unsigned middleDown) {
  unsigned base = me->button() == Qt::RightButton ? rightDown : me->button() == Qt::MiddleButton ? middleDown : leftDown;
  // This relies on each button's up and double-click messages following its down message by 1 and
  // 2.
  if (me->type() == QEvent::MouseButtonRelease) return base + 1;
  if (me->type() == QEvent::MouseButtonDblClick) return base + 2;
  return base;
}

}  // namespace

bool TForm::FilterEvent(QObject* watched, QEvent* event, bool& handled) {
  // Returns whether the event is consumed; handled tells the caller that this form dealt with the
  // event.
  handled = false;
  QWidget* outer = Widget();
  if (!outer) return false;
  if (watched == clientWidget_) {
    switch (event->type()) {
      case QEvent::Paint:
        handled = true;
        ClientPaint(event);
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: {
        handled = true;
        auto* me = static_cast<QMouseEvent*>(event);
        QPointF p = me->position();
        const unsigned msg = ButtonMessage(me, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN);
        const bool stop = DispatchEvent(event, msg, KeysOf(me), MakeLParam(int(p.x()), int(p.y())));
        // A right release that no handler stopped becomes WM_CONTEXTMENU, sent with the global
        // position.
        if (msg == WM_RBUTTONUP && !stop) {
          const TPoint g = GlobalPoint(me);
          Perform(WM_CONTEXTMENU, WPARAM(this), MakeLParam(g.X, g.Y));
        }
        return stop;
      }
      case QEvent::MouseMove: {
        handled = true;
        auto* me = static_cast<QMouseEvent*>(event);
        QPointF p = me->position();
        return DispatchEvent(event, WM_MOUSEMOVE, KeysOf(me), MakeLParam(int(p.x()), int(p.y())));
      }
      default: return false;
    }
  }
  if (watched != outer) return false;
  switch (event->type()) {
    case QEvent::Paint:
      handled = true;
      FramePaint(event);
      return true;
    case QEvent::Resize:
      handled = true;
      // Only a size that differs from the stored one counts, so the resize SetBounds itself
      // performed does not send WM_SIZE twice.
      if (outer->width() != width_ || outer->height() != height_) {
        // A size the compositor gives while it sizes the window is told by WM_SIZING first, as
        // each step of the own loop is (the compositor's size stands: changes to the rectangle
        // are not applied).
        if (systemSizeMoveStarted_ && sizeMoveHit_ >= HTLEFT && sizeMoveHit_ <= HTBOTTOMRIGHT) {
          TRect r = Bounds(left_, top_, outer->width(), outer->height());
          try {
            Perform(WM_SIZING, SizingEdge(sizeMoveHit_), reinterpret_cast<LPARAM>(&r));
          } catch (const std::exception& e) {
            Application()->HandleException(e);
          }
        }
        width_ = outer->width();
        height_ = outer->height();
        PlaceClient();
        framePainted_ = false;
        Resized();
        DispatchEvent(event, WM_SIZE, SIZE_RESTORED, MakeLParam(clientInWindow_.Width(), clientInWindow_.Height()));
      }
      // false lets Qt carry on with its own handling of the resize after the messages.
      return false;
    case QEvent::Move:
      handled = true;
      // As with Resize, a move that SetBounds already stored sends no second WM_MOVE.
      if (outer->x() != left_ || outer->y() != top_) {
        left_ = outer->x();
        top_ = outer->y();
        DispatchEvent(event, WM_MOVE, 0, MakeLParam(left_, top_));
      }
      return false;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
      handled = true;
      // An MDI child hears of activation from its MDI client, not from the window it is in.
      if (formStyle_ == fsMDIChild) return false;
      const bool on = event->type() == QEvent::WindowActivate;
      // A click told the form already: the window system is catching up.
      if (activeOverride_ >= 0) {
        // For example, a click set the state to 1 and WindowActivate then arrives: told is true,
        // the state clears and WM_ACTIVATE is not sent again. A WindowDeactivate in that case
        // clears the state and is handled in full.
        const bool told = (activeOverride_ == 1) == on;
        activeOverride_ = -1;
        if (told) return false;
      }
      try {
        if (!on) CancelMode(this);
        Perform(WM_NCACTIVATE, on ? 1 : 0, 0);
      } catch (const std::exception& e) {
        Application()->HandleException(e);
      }
      const bool stop = DispatchEvent(event, WM_ACTIVATE, on ? WA_ACTIVE : WA_INACTIVE, 0);
      // The mouse is not over the frame of a window that lost activation as far as its frame
      // objects go: the form drops any hover look.
      if (!on && Frameless()) {
        try {
          Perform(WM_NCMOUSELEAVE);
        } catch (const std::exception& e) {
          Application()->HandleException(e);
        }
      }
      return stop;
    }
    case QEvent::Show: {
      handled = true;
      // An MDI child that shows because its MDI form does hears it as a parent's opening, as
      // a window shown along with its owner does.
      const LPARAM cause = formStyle_ == fsMDIChild && !mdiShowing_ ? SW_PARENTOPENING : 0;
      bool stop = DispatchEvent(event, WM_SHOWWINDOW, 1, cause);
      // A frameless form then gets WM_SYNCPAINT, so the frame is composed for the window just
      // shown.
      if (Frameless()) {
        try {
          Perform(WM_SYNCPAINT);
        } catch (const std::exception& e) {
          Application()->HandleException(e);
        }
      }
      return stop;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      // Mouse events on the outer widget of a framed form stay with Qt. A frameless form treats
      // them as non-client events and consumes them.
      if (!Frameless()) return false;
      handled = true;
      try {
        NonClientMouse(event);
      } catch (const std::exception& e) {
        Application()->HandleException(e);
      }
      return true;
    case QEvent::Leave:
      if (!Frameless()) return false;
      handled = true;
      Perform(WM_NCMOUSELEAVE);  // CM_MOUSELEAVE comes from the input routing
      // false lets the leave event continue on its normal way after WM_NCMOUSELEAVE.
      return false;
    case QEvent::Enter:
      // A compositor that took the move or the size over had the pointer until the release
      // (which the window never sees) and gives it back then: the window entered again, over the
      // frame or the client, ends the loop.
      if (systemSizeMoveStarted_) EndSizeMove();
      return false;
    default: return false;
  }
}

void TForm::NonClientMouse(QEvent* event) {
  auto* me = static_cast<QMouseEvent*>(event);
  const TPoint screen = GlobalPoint(me);
  // While a loop runs, moves drive it and the left release ends it; no hit testing happens.
  if (sizeMoveHit_) {
    // The compositor's move or size is over when the mouse comes back without the button.
    if (systemSizeMoveStarted_ && event->type() == QEvent::MouseMove && !(me->buttons() & Qt::LeftButton))
      EndSizeMove();
    else if (event->type() == QEvent::MouseMove) SizeMoveTo(screen);
    else if (event->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) EndSizeMove();
    return;
  }
  const int hit = HitTest(screen);
  if (event->type() == QEvent::MouseMove) {
    // A zero answer to WM_SETCURSOR means no handler set a cursor, so the sizing cursor for the
    // hit code is used.
    if (Perform(WM_SETCURSOR, 0, MakeLParam(hit, int(WM_MOUSEMOVE))) == 0) SetSizeCursor(hit);
    Perform(WM_NCMOUSEMOVE, WPARAM(hit), ScreenParam(screen));
    return;
  }
  // Presses, releases and double clicks become the matching WM_NC button message, with the hit
  // code in WParam.
  Perform(ButtonMessage(me, WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN), WPARAM(hit), ScreenParam(screen));
}

void TForm::ClientPaint(QEvent* event) { PaintWidget(clientWidget_, event); }

void TForm::FramePaint(QEvent*) {
  if (!Frameless()) return;
  // WM_NCPAINT is sent only when the picture is stale or was composed for another size, so
  // ordinary repaints reuse it.
  if (!framePainted_ || !(paintedSize_ == TSize{width_, height_})) {
    try {
      Perform(WM_NCPAINT, 0, 0);
    } catch (const std::exception& e) {
      Application()->HandleException(e);
    }
    framePainted_ = true;
  }
  if (frameImage_.Empty()) return;
  QPainter painter(Widget());
  // The frame composed in device pixels, while it is current, shows one to one.
  const double r = DevicePixelRatio();
  const int dw = int(std::lround(width_ * r)), dh = int(std::lround(height_ * r));
  // The device-resolution frame is used only when its ratio and pixel size match the window
  // exactly, and never at ratio 1. For example, a 300x200 form at ratio 1.5 needs a 450x300
  // picture.
  if (deviceFrameRatio_ == r && r != 1 && deviceFrame_.Width() == dw && deviceFrame_.Height() == dh) {
    QImage img = deviceFrame_.Image();
    img.setDevicePixelRatio(r);
    painter.drawImage(QRectF(0, 0, width_, height_), img, QRectF(0, 0, dw, dh));
    return;
  }
  // Otherwise only the window-sized top-left part of the possibly larger picture is drawn.
  painter.drawImage(QPoint(0, 0), frameImage_.Image(), QRect(0, 0, width_, height_));
}

double TForm::DevicePixelRatio() const {
  // An explicit ratio above 0 overrides the widget's own ratio.
  if (devicePixelRatio_ > 0) return devicePixelRatio_;
  return Widget() ? Widget()->devicePixelRatioF() : 1.0;
}

// Zero or a negative value clears the override.
void TForm::SetDevicePixelRatio(double ratio) { devicePixelRatio_ = ratio > 0 ? ratio : 0; }

void TForm::SetDeviceFrame(const TBitmap& picture, double ratio) {
  deviceFrame_ = picture;
  // An empty picture sets the ratio to 0, which FramePaint never matches.
  deviceFrameRatio_ = picture.Empty() ? 0 : ratio;
  if (Widget()) Widget()->update();
}

void TForm::UpdateDeviceFrame(const TBitmap& piece, int x, int y) {
  // Nothing happens until SetDeviceFrame has supplied a picture. The piece is drawn into that
  // picture at (x, y).
  if (deviceFrame_.Empty() || piece.Empty()) return;
  deviceFrame_.Canvas()->Draw(x, y, piece);
  if (Widget()) Widget()->update();
}

void TForm::DefaultNCPaint() {
  TWindowCanvas dc(this);
  // The client rectangle is excluded from the clip, so only the frame area around it is filled
  // with clBtnFace.
  if (!IsRectEmpty(clientInWindow_)) dc->ExcludeClipRect(clientInWindow_);
  dc->Brush.Color = clBtnFace;
  dc->Brush.Style = bsSolid;
  dc->FillRect(Rect(0, 0, width_, height_));
}

void TForm::DefaultHandler(TMessage& msg) {
  // An MDI child's own default handling comes first and may consume the message.
  if (formStyle_ == fsMDIChild && MDIChildDefault(msg)) return;
  switch (msg.Msg) {
    case WM_NCCALCSIZE:  // no frame of its own: the whole window is client
      msg.Result = 0;
      return;
    case WM_NCHITTEST: {
      const TPoint o = WindowOrigin();
      // The screen point is turned into window coordinates. It is client inside the client area,
      // border elsewhere inside the window, and nowhere outside it.
      TPoint p{LoWord(msg.LParam) - o.X, HiWord(msg.LParam) - o.Y};
      msg.Result = PtInRect(clientInWindow_, p) ? HTCLIENT : PtInRect(Rect(0, 0, width_, height_), p) ? HTBORDER : HTNOWHERE;
      return;
    }
    case WM_NCPAINT:
      if (Frameless()) DefaultNCPaint();
      return;
    case WM_NCACTIVATE:
      msg.Result = 1;
      if (Frameless()) RedrawFrame();
      return;
    case WM_SYNCPAINT:
      RedrawFrame();
      return;
    case WM_ERASEBKGND:
      EraseWithColor(msg);
      return;
    case WM_SETCURSOR:
      if (Frameless()) {
        SetSizeCursor(LoWord(msg.LParam));
        msg.Result = 1;
      }
      return;
    case WM_NCLBUTTONDOWN: {
      const int hit = int(msg.WParam);
      // A caption press starts a move. An edge press starts sizing only with WS_THICKFRAME, with
      // the WMSZ_ edge in the low bits.
      if (hit == HTCAPTION) Perform(WM_SYSCOMMAND, SC_MOVE | unsigned(HTCAPTION), msg.LParam);
      else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && (style_ & WS_THICKFRAME))
        Perform(WM_SYSCOMMAND, SC_SIZE | SizingEdge(hit), msg.LParam);
      return;
    }
    case WM_NCLBUTTONDBLCLK:
      // Only a form that offers the maximize box maximizes from its caption (and restores from
      // it when maximized or, an MDI child, minimized).
      if (int(msg.WParam) == HTCAPTION && (BorderIcons & biMaximize) && (style_ & WS_MAXIMIZEBOX))
        Perform(WM_SYSCOMMAND, WindowState() != wsNormal ? SC_RESTORE : SC_MAXIMIZE, msg.LParam);
      return;
    case WM_SYSCOMMAND: {
      // The low four bits are dropped to get the command; SC_SIZE keeps them as the edge. Edge
      // values 1 to 8 index kHit, and any other value starts nothing.
      const unsigned cmd = unsigned(msg.WParam) & 0xFFF0u;
      const TPoint at{LoWord(msg.LParam), HiWord(msg.LParam)};
      static const int kHit[] = {0, HTLEFT, HTRIGHT, HTTOP, HTTOPLEFT, HTTOPRIGHT, HTBOTTOM, HTBOTTOMLEFT, HTBOTTOMRIGHT};
      switch (cmd) {
        case SC_MOVE: BeginSizeMove(HTCAPTION, at); break;
        case SC_SIZE: {
          unsigned edge = unsigned(msg.WParam) & 0xFu;
          if (edge >= 1 && edge <= 8) BeginSizeMove(kHit[edge], at);
          break;
        }
        case SC_CLOSE: Close(); break;
        case SC_MINIMIZE: if (Widget()) Widget()->showMinimized(); break;
        case SC_MAXIMIZE: if (Widget()) Widget()->showMaximized(); break;
        case SC_RESTORE: if (Widget()) Widget()->showNormal(); break;
        default: break;
      }
      return;
    }
    default: break;
  }
  TWinControl::DefaultHandler(msg);
}

void TForm::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    // The widget palette's Window colour follows Color.
    case CM_COLORCHANGED:
      if (Widget()) {
        QPalette pal = Widget()->palette();
        TColor c = ColorToRGB(Color());
        pal.setColor(QPalette::Window, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        Widget()->setPalette(pal);
      }
      break;
    case WM_SHOWWINDOW:
      // Only the first show runs OnShow and places the first focus: on ActiveControl if set,
      // otherwise on the first control of the tab order.
      if (msg.WParam && !shownOnce_) {
        shownOnce_ = true;
        if (OnShow) OnShow(this);
        TWinControl* first = ActiveControl;
        if (!first) first = FindNextControl(this, nullptr, true);  // the first of the tab order
        if (first) first->SetFocus();
      }
      break;
    case WM_ACTIVATE:
      if (msg.WParam != WA_INACTIVE && OnActivate) OnActivate(this);
      break;
    case WM_CLOSE: {
      // By default the main form is freed and any other form hidden; OnClose may change the
      // action.
      TCloseAction action = this == Application()->MainForm() ? caFree : caHide;
      // An MDI child is minimized by default, or stays when it cannot be minimized.
      if (formStyle_ == fsMDIChild) action = (BorderIcons & biMinimize) ? caMinimize : caNone;
      if (OnClose) OnClose(this, action);
      if (action == caNone || formStyle_ == fsMDIChild) {
        // Ignoring the native close event keeps the window open.
        if (msg.Native) static_cast<QEvent*>(msg.Native)->ignore();
        if (action != caNone) CloseMDIChild(action);
        return;  // not passed on: the window stays (or goes its MDI way)
      }
      break;
    }
    default: break;
  }
  TWinControl::WndProc(msg);
}

namespace {
TApplication*& ApplicationInstance() {
  static TApplication* app = nullptr;
  return app;
}
}  // namespace

TApplication* Application() {
  // The application object is created on the first call.
  if (!ApplicationInstance()) ApplicationInstance() = new TApplication();
  return ApplicationInstance();
}

std::string ProgramFileName() {
  std::error_code ec;
  // The executable's path is read from /proc; on error, a fixed name is used instead.
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("pointzero") : p.string();
}

std::string ApplicationTitleOf(const std::string& programFile) {
  // The title comes from the file name: the text up to its first dot, with the first character
  // kept and the rest lowercased. For example, /usr/bin/MYAPP.bin gives "Myapp".
  std::string base = std::filesystem::path(programFile).filename().string();
  auto dot = base.find('.');
  if (dot != std::string::npos) base = base.substr(0, dot);
  if (!base.empty()) base = base.substr(0, 1) + LowerCase(base.substr(1));
  return base;
}

TApplication::TApplication() {
  ExeName = ProgramFileName();
  Title = ApplicationTitleOf(ExeName);
}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
  if (qApp) qApp->setQuitOnLastWindowClosed(true);
}

void TApplication::AddForm(TForm* form) {
  forms_.push_back(form);
  // The first form added becomes the main form. After the main form is removed, the next form
  // added takes its place.
  if (!mainForm_) mainForm_ = form;
}

void TApplication::RemoveForm(TForm* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  parked_.erase(std::remove(parked_.begin(), parked_.end(), form), parked_.end());
  if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::Run() {
  if (mainForm_) {
    mainForm_->Show();
    // The window shown first is the active one, keyboard and all, also where no window manager
    // is there to activate it.
    if (mainForm_->Widget()) mainForm_->Widget()->activateWindow();
  }
  // exec is skipped after Terminate, so a program that ended during start-up never enters the
  // event loop.
  if (qApp && !terminated_) QApplication::exec();
}

void TApplication::ProcessMessages() {
  if (qApp) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TApplicationWindow* TApplication::Handle() {
  if (!window_) window_ = std::make_unique<TApplicationWindow>();
  return window_.get();
}

void TApplication::Minimize() {
  if (minimized_) return;
  minimized_ = true;
  parked_.clear();
  // Only visible top-level forms are parked. Each hears WM_SHOWWINDOW with SW_PARENTCLOSING before
  // it is minimized.
  for (TForm* f : forms_)
    if (f->Widget() && f->Widget()->isVisible() && f->Widget()->isWindow()) parked_.push_back(f);
  // The loop runs over a copy, since a handler can change parked_, for example by destroying its
  // form.
  for (TForm* f : std::vector<TForm*>(parked_)) {
    f->Perform(WM_SHOWWINDOW, 0, SW_PARENTCLOSING);
    if (f->Widget()) f->Widget()->showMinimized();
  }
  Handle()->Perform(WM_SIZE, SIZE_MINIMIZED, 0);
  if (OnMinimize) OnMinimize();
}

void TApplication::Restore() {
  if (!minimized_) return;
  minimized_ = false;
  // Shown again without re-showing the parked forms minimized first.
  Handle()->SetVisible(true);
  Handle()->Perform(WM_SIZE, SIZE_RESTORED, 0);
  std::vector<TForm*> parked;
  // parked_ is emptied before the loop, so handlers see no stale list.
  parked.swap(parked_);
  for (TForm* f : forms_) {
    QWidget* w = f->Widget();
    if (!w || !w->isWindow()) continue;
    const bool wasParked = std::find(parked.begin(), parked.end(), f) != parked.end();
    // Parked forms that are still Visible are shown normal and told SW_PARENTOPENING. Any other
    // visible, minimized top-level form is only returned to normal.
    if (wasParked && f->Visible()) {
      w->showNormal();
      f->Perform(WM_SHOWWINDOW, 1, SW_PARENTOPENING);
    } else if (w->isVisible() && w->isMinimized()) {
      w->showNormal();
    }
  }
  if (OnRestore) OnRestore();
}

void TApplication::Terminate() {
  terminated_ = true;
  if (qApp) QCoreApplication::quit();
}

std::string ErrorBoxText(const std::string& message) {
  // The last character, double-byte characters of the program's code page taken whole.
  std::size_t last = std::string::npos;
  for (std::size_t i = 0; i < message.size();) {
    last = i;
    unsigned char c = (unsigned char)message[i];
    // A byte from 0x81 to 0xFE with a byte after it starts a two-byte character; such a byte alone
    // at the end counts as one character.
    i += (c >= 0x81 && c <= 0xFE && i + 1 < message.size()) ? 2 : 1;
  }
  // A period is added when the last character is above '.'. "Disk full" becomes "Disk full.",
  // while text ending in '.', '!' or a space stays as it is. A trailing two-byte character is
  // judged by its lead byte, which is always above '.'.
  if (last != std::string::npos && (unsigned char)message[last] > '.') return message + ".";
  return message;
}

void TApplication::ShowException(const std::exception& e) {
  TMessageBoxRequest r;
  r.Caption = Title;
  r.Text = ErrorBoxText(e.what());
  r.Icon = miError;
  r.Buttons = {"OK"};
  r.Results = {mrOk};
  ShowMessageBox(r);
}

void TApplication::HandleException(const std::exception& e) {
  // OnException, when set, replaces the error box entirely.
  if (OnException) OnException(e);
  else ShowException(e);
}

namespace {

// An address in the program's own code as its file links it (what addr2line reads), whatever
// the place the program was loaded at; 0 for an address outside it (a library's code, none).
int FindInProgramCode(dl_phdr_info* info, std::size_t, void* data) {
  auto* where = static_cast<std::uintptr_t*>(data);
  std::uintptr_t a = *where;
  *where = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    if (ph.p_type == PT_LOAD && (ph.p_flags & PF_X) && a >= start && a < start + ph.p_memsz)
      *where = a - info->dlpi_addr;
  }
  return 1;  // the first object listed is the program itself
}

std::uintptr_t ProgramCodeAddress(const void* address) {
  std::uintptr_t where = reinterpret_cast<std::uintptr_t>(address);
  // A null address stays 0 without walking the loaded objects.
  if (!where) return 0;
  dl_iterate_phdr(FindInProgramCode, &where);
  return where;
}

}  // namespace

void ShowFatalException(const std::exception& e, const void* address) {
  std::string module = std::filesystem::path(ProgramFileName()).filename().string();
  std::string head = Format("Exception %s in module %s", ExceptionClassName(e).c_str(), module.c_str());
  // The address is added only when it lies in the program's own code, and it is given relative to
  // the program's load base.
  if (std::uintptr_t code = ProgramCodeAddress(address)) head += Format(" at %p", reinterpret_cast<void*>(code));
  TMessageBoxRequest r;
  r.Caption = "Application Error";
  r.Text = head + ".\n" + e.what();
  r.Icon = miError;
  r.Buttons = {"OK"};
  r.Results = {mrOk};
  ShowMessageBox(r);
}
