/*
 * Draws every application hint, and hints asked for directly, from the skin's hint window
 * description or in a plain look without one. TbsSkinHint installs TbsSkinHintWindow as the
 * application's hint window class and routes the show-hint event through a module-wide pointer.
 * Each activation of the window runs Prepare, then Measure, then paints. Measure stores the text
 * area and the moved corner points that ActivateHint and PaintHint read afterwards. Hints asked
 * for directly use one timer per component: the first tick shows the hint, and the next tick hides
 * it.
 */
#include "bsSkinHint.h"

#include <algorithm>

#include "Forms.h"
#include "SysInfo.h"
#include "bsUtils.h"

namespace {
// The one TbsSkinHint whose handler serves the application's show-hint event.
TbsSkinHint* gShowHintHandler = nullptr;
// Plain look: the text's inset from the window's edge and the size added around it.
constexpr int kPlainTextInset = 2;
constexpr int kPlainExtra = 4;
}  // namespace

// ---- TbsSkinHintWindow ----------------------------------------------------------------------

TbsSkinHintWindow::TbsSkinHintWindow(TComponent* owner) : THintWindow(owner) {}

// Runs again on every activation, so a change of the active component, its skin or its font is
// picked up by the next hint.
void TbsSkinHintWindow::Prepare() {
  hintComponent_ = TbsSkinHint::FindActive();
  hintSkin_ = nullptr;
  if (!hintComponent_) return;
  TbsSkinData* d = hintComponent_->SkinData();
  // The skin look is used only when the skin data holds a hint window picture that really exists;
  // otherwise hintSkin_ stays null and the plain look is drawn.
  if (d && !d->Empty() && d->HintWindow.WindowPictureIndex != -1 &&
      d->ActivePicture(d->HintWindow.WindowPictureIndex))
    hintSkin_ = d;
  if (hintSkin_ && hintComponent_->UseSkinFont) {
    const auto& h = hintSkin_->HintWindow;
    hintFont_ = hintComponent_->DefaultFont();
    hintFont_.Name = h.FontName;
    hintFont_.Height = h.FontHeight;
    hintFont_.Style = h.FontStyle;
  } else {
    hintFont_ = hintComponent_->DefaultFont();
  }
  // The charset comes from the skin's resource strings whenever they exist, even in the plain
  // look.
  TbsSkinData* d0 = hintComponent_->SkinData();
  hintFont_.Charset = d0 && d0->ResourceStrData() ? d0->ResourceStrData()->CharSet
                                                  : hintComponent_->DefaultFont().Charset;
}

TSize TbsSkinHintWindow::Measure(const std::string& text) {
  TBitmap scratch;
  scratch.Canvas()->Font = hintFont_;
  const TSize t = MultiLineTextExtent(scratch.Canvas(), text);
  int w, h;
  // Plain look, for example text of 50x14 gives a 54x18 window with a text area of (2,2,52,16).
  if (!hintSkin_) {
    w = t.cx + kPlainExtra;
    h = t.cy + kPlainExtra;
    clientArea_ = Rect(kPlainTextInset, kPlainTextInset, w - kPlainTextInset, h - kPlainTextInset);
    return TSize{w, h};
  }
  const auto& d = hintSkin_->HintWindow;
  const TBitmap* pic = hintSkin_->ActivePicture(d.WindowPictureIndex);
  const int pw = pic->Width(), ph = pic->Height();
  const TRect& cr = d.ClientRect;
  // The frame keeps the picture's borders around the text, and the picture's own size is the
  // minimum. For example, a 40x20 picture with ClientRect (5,4,35,16) and text of 50x14 gives
  // w=60, h=22, dh=2 and a text area of (5,4,55,18).
  w = std::max(t.cx + cr.Left + pw - cr.Right, pw);
  h = std::max(t.cy + cr.Top + ph - cr.Bottom, ph);
  const int dh = h - ph;
  clientArea_ = Rect(cr.Left, cr.Top, w + cr.Right - pw, cr.Bottom + dh);
  frameLT_ = d.LeftTopPoint;
  // Right-side points move with the added width, and bottom points move with the added height dh.
  frameRT_ = Point(w + d.RightTopPoint.X - pw, d.RightTopPoint.Y);
  frameLB_ = Point(d.LeftBottomPoint.X, d.LeftBottomPoint.Y + dh);
  frameRB_ = Point(w + d.RightBottomPoint.X - pw, d.RightBottomPoint.Y + dh);
  return TSize{w, h};
}

TRect TbsSkinHintWindow::CalcHintRect(int maxWidth, const std::string& text) {
  (void)maxWidth;
  Prepare();
  const TSize s = Measure(text);
  return Rect(0, 0, s.cx, s.cy);
}

void TbsSkinHintWindow::ActivateHint(TRect r, const std::string& text) {
  Prepare();
  if (!hintComponent_) return;
  SetCaption(text);
  const TSize s = Measure(text);
  r.Right = r.Left + s.cx;
  r.Bottom = r.Top + s.cy;
  TRect screen;
  GetScreenArea(false, screen);
  // Compares against the screen area's width and height only. A hint that would cross the edge is
  // moved back by its own size plus 2: with a width of 1920, Left 1900 and a hint width of 60 it
  // goes from 1960 to 1838..1898.
  if (screen.Width() < r.Right) { r.Left -= s.cx + 2; r.Right -= s.cx + 2; }
  if (screen.Height() < r.Bottom) { r.Top -= s.cy + 2; r.Bottom -= s.cy + 2; }
  SetBounds(r.Left, r.Top, s.cx, s.cy);

  if (IsLayeredWindowOS()) {
    const bool alpha = hintComponent_->AlphaBlend;
    // Turning the blend off restores full opacity, and turning it on forgets the last value, so
    // the first value on the new layer is always applied.
    if (!alpha && layeredOn_) SetAlphaBlendValue(255);
    if (alpha && !layeredOn_) appliedAlpha_ = -1;  // the new layer has no alpha yet
    layeredOn_ = alpha;
    // Out-of-range settings are clamped, for example 300 becomes 255.
    const int value = std::clamp(hintComponent_->AlphaBlendValue, 0, 255);
    if (alpha && value != appliedAlpha_) {
      SetAlphaBlendValue(value);
      appliedAlpha_ = value;
    }
  }

  const auto* d = hintSkin_ ? &hintSkin_->HintWindow : nullptr;
  TBitmap* mask = d && d->MaskPictureIndex != -1 ? hintSkin_->ActivePicture(d->MaskPictureIndex) : nullptr;
  if (mask) {
    TRegion region;
    BuildFrameRegion(region, d->LeftTopPoint, d->RightTopPoint, d->LeftBottomPoint, d->RightBottomPoint,
                     d->ClientRect, frameLT_, frameRT_, frameLB_, frameRB_, clientArea_, mask, s.cx, s.cy);
    SetWindowRgn(region);
  } else if (HasWindowRgn()) {
    SetWindowRgn(TRegion());
  }
  ShowNoActivate();
  Invalidate();
}

void TbsSkinHintWindow::PaintHint(TCanvas* canvas) {
  const int w = Width(), h = Height();
  TBitmap buffer;
  buffer.SetPixelFormat(pf24bit);
  buffer.SetSize(w, h);
  TCanvas* c = buffer.Canvas();
  // The skin picture is stretched to the window. The text is centred in the text area and clipped
  // to its own extent; for a text area of (5,4,55,18) and text of 50x14 it starts at (5,4).
  if (hintSkin_) {
    const auto& d = hintSkin_->HintWindow;
    TBitmap* pic = hintSkin_->ActivePicture(d.WindowPictureIndex);
    BuildStretchedSkinImage(d.LeftTopPoint, d.RightTopPoint, d.LeftBottomPoint, d.RightBottomPoint, d.ClientRect,
                            frameLT_, frameRT_, frameLB_, frameRB_, clientArea_, &buffer, pic,
                            Rect(0, 0, pic->Width(), pic->Height()), w, h, true, d.LeftStretch, d.TopStretch,
                            d.RightStretch, d.BottomStretch);
    c->Font = hintFont_;
    c->Font.Color = d.FontColor;
    c->Brush.Style = bsClear;
    const TSize t = MultiLineTextExtent(c, Caption());
    const int x = clientArea_.Width() / 2 + clientArea_.Left - t.cx / 2;
    const int y = clientArea_.Height() / 2 + clientArea_.Top - t.cy / 2;
    c->Save();
    c->IntersectClipRect(Rect(x, y, x + t.cx, y + t.cy));
    DrawMultiLineText(c, x, y, Caption());
    c->Restore();
  } else {
    // Plain look: a hint-coloured fill, a shadow-coloured frame, and the text at the inset.
    c->Brush.Color = clInfoBk;
    c->Brush.Style = bsSolid;
    c->FillRect(Rect(0, 0, w, h));
    c->Brush.Color = clBtnShadow;
    c->FrameRect(Rect(0, 0, w, h));
    c->Font = hintFont_;
    c->Font.Color = clInfoText;
    c->Brush.Style = bsClear;
    c->Save();
    c->IntersectClipRect(Rect(kPlainTextInset, kPlainTextInset, w - kPlainTextInset, h - kPlainTextInset));
    DrawMultiLineText(c, kPlainTextInset, kPlainTextInset, Caption());
    c->Restore();
  }
  // Everything is drawn off screen and reaches the window in a single draw.
  canvas->Draw(0, 0, buffer);
}

void TbsSkinHintWindow::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    case WM_ERASEBKGND:
      msg.Result = 1;  // the paint covers everything
      return;
    case WM_NCPAINT:
      return;
    case WM_PAINT:
      // Only a paint message that carries a canvas is drawn here; any other paint message goes to
      // the base class.
      if (auto* c = reinterpret_cast<TCanvas*>(msg.WParam)) {
        PaintHint(c);
        return;
      }
      break;
    default: break;
  }
  THintWindow::WndProc(msg);
}

// ---- TbsSkinHint ----------------------------------------------------------------------------

TbsSkinHint::TbsSkinHint(TComponent* owner)
    : TComponent(owner), objectHintWindow_(std::make_unique<TbsSkinHintWindow>(nullptr)) {
  THintService& hints = ApplicationHints();
  // The application's hint windows are created from this class from now on.
  hints.SetHintWindowClass([] { return std::make_unique<TbsSkinHintWindow>(nullptr); });
  hints.SetShowHint(false);
  hints.SetShowHint(true);
  gShowHintHandler = this;
  // The handler reads the pointer on every call, so it always reaches the component that most
  // recently took the role, and it does nothing once that component is gone.
  hints.OnShowHint = [](std::string& s, bool& canShow, THintInfo& info) {
    if (gShowHintHandler && gShowHintHandler->OnShowHint) gShowHintHandler->OnShowHint(s, canShow, info);
  };
  hints.HintShortPause = bsHintShortPause;
}

TbsSkinHint::~TbsSkinHint() {
  BeginDestroy();
  // The handler pointer is cleared only if this component still holds it.
  if (gShowHintHandler == this) gShowHintHandler = nullptr;
  delayTimer_.reset();
  // A hint window the application shows may be drawing from this component.
  ApplicationHints().CancelHint();
}

void TbsSkinHint::SetSkinData(TbsSkinData* data) {
  // Registration lets Notification null the pointer when the skin data is removed.
  if (skinData_) RemoveFreeNotification(skinData_);
  skinData_ = data;
  if (data) FreeNotification(data);
}

void TbsSkinHint::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == skinData_) skinData_ = nullptr;
}

void TbsSkinHint::SetActive(bool value) {
  active_ = value;
  // Deactivation just clears the flag. Activation also turns off the main form's other active hint
  // components, whose recursive calls stop at the early return, and takes the show-hint handler.
  if (!value) return;
  if (TForm* main = Application()->MainForm()) {
    for (int i = 0; i < main->ComponentCount(); ++i) {
      auto* other = dynamic_cast<TbsSkinHint*>(main->Components(i));
      if (other && other != this && other->Active()) other->SetActive(false);
    }
  }
  gShowHintHandler = this;
}

TbsSkinHint* TbsSkinHint::FindActive() {
  TForm* main = Application()->MainForm();
  // Without a main form no component is active, so ActivateHint shows nothing.
  if (!main) return nullptr;
  for (int i = 0; i < main->ComponentCount(); ++i) {
    auto* h = dynamic_cast<TbsSkinHint*>(main->Components(i));
    if (h && h->Active()) return h;
  }
  return nullptr;
}

void TbsSkinHint::ActivateObjectHint(const std::string& text) {
  pendingHintText_ = text;
  delayShown_ = false;
  // The timer is created on first use and reused. Disabling it before re-enabling restarts the
  // pause, so only the latest text is shown.
  if (!delayTimer_) {
    delayTimer_ = std::make_unique<TTimer>(nullptr);
    delayTimer_->SetOnTimer([this](TComponent*) { DelayTimerTick(); });
  }
  delayTimer_->SetEnabled(false);  // a pending request starts over
  delayTimer_->SetInterval(ApplicationHints().HintPause);
  delayTimer_->SetEnabled(true);
}

void TbsSkinHint::DelayTimerTick() {
  // The timer has two phases told apart by delayShown_: the show pause, then the hide pause.
  if (delayShown_) {  // the hide pause ran out
    HideObjectHint();
    return;
  }
  TPoint p = GetCursorPos();
  // The hint is placed one cursor height below the pointer; the empty rectangle gives only the
  // place, because ActivateHint measures the size.
  p.Y += SystemCursorHeight();
  objectHintWindow_->ActivateHint(Rect(p.X, p.Y, p.X, p.Y), pendingHintText_);
  delayShown_ = true;
  delayTimer_->SetInterval(ApplicationHints().HintHidePause);
}

void TbsSkinHint::HideObjectHint() {
  if (delayTimer_) delayTimer_->SetEnabled(false);
  // Resetting the phase makes the next tick after a new request show the hint rather than hide it.
  delayShown_ = false;
  if (objectHintWindow_->Visible()) objectHintWindow_->ReleaseHint();
}
