#include "bsSkinForm.h"

#include "Mdi.h"
#include "bsSkinHint.h"
#include "bsSkinPopupMenu.h"
#include "bsTrayIcon.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>

#include "bsEffects.h"
#include "bsUtils.h"
#include "Input.h"
#include "Menus.h"
#include "bsSkinMenu.h"

using namespace bsFormMetrics;

namespace {

constexpr unsigned kCaptionStyleMask = 0xFF3FFFFFu;  // clears WS_BORDER and WS_DLGFRAME

TFont CaptionFont(TColor color) {
  TFont f;
  f.Name = "Arial";
  f.Height = 14;
  f.Style = fsBold;
  f.Color = color;
  return f;
}

// Every windowed control below parent, depth first.
void ForEachControl(TWinControl* parent, const std::function<void(TControl*)>& fn) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    fn(c);
    if (auto* w = dynamic_cast<TWinControl*>(c)) ForEachControl(w, fn);
  }
}

// A classic 3-D frame line pair: top and left edges in topLeft, bottom and right in bottomRight.
void Frame3D(TCanvas* c, TRect& r, TColor topLeft, TColor bottomRight) {
  const int right = r.Right - 1, bottom = r.Bottom - 1;
  c->Pen.Color = topLeft;
  c->Pen.Style = psSolid;
  c->Pen.Width = 1;
  c->Polyline({Point(r.Left, bottom), Point(r.Left, r.Top), Point(right, r.Top)});
  c->Pen.Color = bottomRight;
  c->Polyline({Point(right, r.Top), Point(right, bottom), Point(r.Left - 1, bottom)});
  r.Left += 1;
  r.Top += 1;
  r.Right -= 1;
  r.Bottom -= 1;
}

// Region of the black pixels of a mask strip placed at (x, y).
TRegion StripRegion(TBitmap& strip, int x, int y) {
  std::vector<std::uint8_t> data;
  if (strip.Empty() || BuildMaskRegionData(&strip, x, y, data) == 0) return TRegion();
  return RegionFromData(data);
}

// How many rows ahead the copies of narrow strips ask for the picture's lines.
constexpr int kPrefetchRows = 8;

// Copies n bytes of one row. The frame's edges are a few pixels wide, and a call to memcpy for
// each of their rows costs more than the bytes: up to 32 bytes go as two overlapping fixed-size
// moves, which the compiler makes into plain loads and stores.
inline void CopyRowBytes(std::uint8_t* d, const std::uint8_t* s, std::size_t n) {
  if (n >= 16 && n <= 32) {
    std::uint8_t a[16], b[16];
    std::memcpy(a, s, 16);
    std::memcpy(b, s + n - 16, 16);
    std::memcpy(d, a, 16);
    std::memcpy(d + n - 16, b, 16);
  } else if (n >= 8 && n < 16) {
    std::uint64_t a, b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + n - 8, 8);
    std::memcpy(d, &a, 8);
    std::memcpy(d + n - 8, &b, 8);
  } else if (n >= 4 && n < 8) {
    std::uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    std::memcpy(d, &a, 4);
    std::memcpy(d + n - 4, &b, 4);
  } else {
    std::memcpy(d, s, n);
  }
}

// Copies a strip onto a same-format bitmap at (x, y), row by row, cut at the bitmap's edges.
// False when the formats differ (the caller then draws through the canvas).
bool CopyStripRows(TBitmap& dst, TBitmap& strip, int x, int y) {
  const int bpp = dst.BytesPerPixel();
  if (dst.PixelFormat() == pf8bit || strip.PixelFormat() == pf8bit || strip.BytesPerPixel() != bpp) return false;
  const int x0 = std::max(0, x), x1 = std::min(dst.Width(), x + strip.Width());
  const int y0 = std::max(0, y), y1 = std::min(dst.Height(), y + strip.Height());
  if (x1 <= x0) return true;
  const std::size_t bytes = std::size_t(x1 - x0) * std::size_t(bpp);
  const std::size_t from = std::size_t(x0 - x) * std::size_t(bpp);
  if (y1 <= y0) return true;
  const TBitmap& src = strip;
  // Rows lie a fixed stride apart: one look-up per bitmap, then plain copies.
  std::uint8_t* d = dst.ScanLine(y0) + std::size_t(x0) * std::size_t(bpp);
  const std::uint8_t* s = src.ScanLine(y0 - y) + from;
  const std::ptrdiff_t dStride = dst.BytesPerLine(), sStride = src.BytesPerLine();
  // A narrow strip touches a new line (and page) of the picture on every row: the rows a few
  // ahead are asked for while this one is copied.
  const bool narrow = bytes <= 64;
  for (int row = y0; row < y1; ++row, d += dStride, s += sStride) {
    if (narrow && row + kPrefetchRows < y1) __builtin_prefetch(d + kPrefetchRows * dStride, 1);
    CopyRowBytes(d, s, bytes);
  }
  return true;
}

// Copies the left and right strips, of one height and the bitmap's format and lying wholly in it,
// in one pass over the rows: each row of the window picture is visited once for both edges.
// False when they do not fit that (the caller then copies them one by one).
bool CopySideRows(TBitmap& dst, const TBitmap& left, const TBitmap& right, int rightX, int y) {
  const int bpp = dst.BytesPerPixel();
  if (dst.PixelFormat() == pf8bit || left.PixelFormat() != dst.PixelFormat() ||
      right.PixelFormat() != dst.PixelFormat() || left.Empty() || right.Empty() || left.Height() != right.Height())
    return false;
  if (y < 0 || y + left.Height() > dst.Height() || left.Width() > dst.Width() || rightX < 0 ||
      rightX + right.Width() > dst.Width())
    return false;
  const std::size_t lBytes = std::size_t(left.Width()) * std::size_t(bpp);
  const std::size_t rBytes = std::size_t(right.Width()) * std::size_t(bpp);
  std::uint8_t* d = dst.ScanLine(y);
  const std::uint8_t* l = left.ScanLine(0);
  const std::uint8_t* r = right.ScanLine(0);
  const std::ptrdiff_t dStride = dst.BytesPerLine(), lStride = left.BytesPerLine(), rStride = right.BytesPerLine();
  const std::size_t rAt = std::size_t(rightX) * std::size_t(bpp);
  for (int row = 0; row < left.Height(); ++row, d += dStride, l += lStride, r += rStride) {
    if (row + kPrefetchRows < left.Height()) {
      __builtin_prefetch(d + kPrefetchRows * dStride, 1);
      __builtin_prefetch(d + kPrefetchRows * dStride + rAt, 1);
    }
    CopyRowBytes(d, l, lBytes);
    CopyRowBytes(d + rAt, r, rBytes);
  }
  return true;
}

// A 32-bit picture whose top-left pixel lies at `origin` of the window, at `ratio` device pixels
// per pixel: window pixel i covers device pixels round(i x ratio) .. round((i + 1) x ratio), in
// rows and columns alike, so a part spread alone lands exactly where the whole window's spreading
// puts it (the result starts at device pixel round(origin x ratio)). Whole ratios repeat pixels;
// at others every one-pixel line and glyph stroke stays one colour (one or two device pixels
// wide) with its edges on the device pixels the frame's points fall on. The pixels of `skip`
// (window coordinates) are left out, unspecified in the result.
TBitmap SpreadOnDevicePixels(TBitmap& src, TPoint origin, double ratio, const TRect& skip = TRect{}) {
  auto at = [ratio](int v) { return int(std::lround(v * ratio)); };
  const int W = src.Width(), H = src.Height();
  const int x0 = at(origin.X), y0 = at(origin.Y);
  TBitmap out;
  out.SetPixelFormat(pf32bit);
  const int DW = at(origin.X + W) - x0, DH = at(origin.Y + H) - y0;
  if (src.Empty() || src.BytesPerPixel() != 4 || DW <= 0 || DH <= 0) return out;
  out.Reallocate(DW, DH, false);
  std::vector<int> column(static_cast<std::size_t>(DW));
  for (int i = 0; i < W; ++i)
    for (int x = at(origin.X + i); x < at(origin.X + i + 1); ++x) column[std::size_t(x - x0)] = i;
  // The device columns of the part left out, for the rows it spans.
  const bool skipping = skip.Right > skip.Left && skip.Bottom > skip.Top;
  const int skipFrom = std::clamp(at(skip.Left) - x0, 0, DW), skipTo = std::clamp(at(skip.Right) - x0, 0, DW);
  for (int j = 0; j < H; ++j) {
    const auto* s = reinterpret_cast<const std::uint32_t*>(src.ScanLine(j));
    const int row = origin.Y + j;
    const bool cut = skipping && row >= skip.Top && row < skip.Bottom;
    for (int y = at(row); y < at(row + 1); ++y) {
      auto* d = reinterpret_cast<std::uint32_t*>(out.ScanLine(y - y0));
      for (int x = 0; x < DW; ++x) {
        if (cut && x == skipFrom) x = skipTo;
        if (x < DW) d[x] = s[column[std::size_t(x)]];
      }
    }
  }
  return out;
}

// Composes frame strips straight into a picture of a width x height frame where they show:
// compose(left, top, right, bottom) gets the parts of the picture (null for a pair not asked
// for), and a strip that did not stay in its part (its size differs from the part's) is copied.
void ComposeInPlace(TBitmap& picture, const TbsFrameStripSizes& sizes, int width, int height, bool topBottom,
                    bool sides, const std::function<void(TBitmap*, TBitmap*, TBitmap*, TBitmap*)>& compose) {
  const int topH = sizes.Top.cy;
  struct Place {
    TBitmap part;
    int x, y;
    const std::uint8_t* at;
  };
  auto place = [&](bool wanted, TSize size, int x, int y) {
    Place p{TBitmap(), x, y, nullptr};
    if (!wanted || size.cx <= 0 || size.cy <= 0) return p;
    p.part = picture.Part(Rect(x, y, x + size.cx, y + size.cy));
    if (!p.part.Empty()) p.at = p.part.Image().constBits();
    return p;
  };
  Place left = place(sides, sizes.Left, 0, topH), top = place(topBottom, sizes.Top, 0, 0),
        right = place(sides, sizes.Right, width - sizes.Right.cx, topH),
        bottom = place(topBottom, sizes.Bottom, 0, height - sizes.Bottom.cy);
  compose(sides ? &left.part : nullptr, topBottom ? &top.part : nullptr, sides ? &right.part : nullptr,
          topBottom ? &bottom.part : nullptr);
  for (Place* p : {&left, &top, &right, &bottom})
    if (!p->part.Empty() && p->part.Image().constBits() != p->at && !CopyStripRows(picture, p->part, p->x, p->y))
      picture.Canvas()->Draw(p->x, p->y, p->part);
}

}  // namespace

// ---- attachment ---------------------------------------------------------------------------------

TbsSkinForm::TbsSkinForm(TComponent* owner) : TComponent(owner) {
  form_ = dynamic_cast<TForm*>(owner);
  if (!form_) throw EInvalidCast("Invalid class typecast");
  defCaptionFont_ = CaptionFont(clBtnText);
  defInActiveCaptionFont_ = CaptionFont(clBtnShadow);
  DefMenuItemFont.Name = "Arial";
  DefMenuItemFont.Height = 14;
  DefMenuItemFont.Color = clWindowText;

  auto timer = [this](unsigned period, void (TbsSkinForm::*tick)()) {
    auto* t = new TTimer(this);
    t->SetEnabled(false);
    t->SetInterval(period);
    t->SetOnTimer([this, tick](TComponent*) { (this->*tick)(); });
    return t;
  };
  hoverTimer_ = timer(kHoverPeriodMs, &TbsSkinForm::HoverTimerTick);
  morphStepTimer_ = timer(kMorphPeriodMs, &TbsSkinForm::MorphStepTimerTick);
  frameStepTimer_ = timer(kFramePeriodMs, &TbsSkinForm::FrameStepTimerTick);
  skinMenu_ = new TbsSkinMenu(this, form_);
  ownSystemMenu_ = new TPopupMenu(this);

  form_->BorderIcons = 0;
  form_->AutoScroll = false;

  previousWindowProc_ = form_->WindowProc;
  form_->WindowProc = [this](TMessage& m) { SkinWindowProc(m); };
  form_->RecreateWnd();
  form_->SetWindowStyle(form_->WindowStyle() & kCaptionStyleMask);
}

TbsSkinForm::~TbsSkinForm() {
  BeginDestroy();
  StopTimers();
  // The tray icon may outlive this component: its double click must not reach it any more.
  if (trayIcon_ && trayRestoreIsDblClick_) trayIcon_->OnDblClick = nullptr;
  if (skinHint_) skinHint_->HideObjectHint();
  MDIChildGone();
  if (menuHook_) UnhookMessages(menuHook_);
  menuHook_ = 0;
  if (form_ && !form_->Destroying()) form_->WindowProc = previousWindowProc_;
  if (skinData_) skinData_->RemoveFreeNotification(this);
  if (menusSkinData_) menusSkinData_->RemoveFreeNotification(this);
}

void TbsSkinForm::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == menusSkinData_) menusSkinData_ = nullptr;
  if (component == trayIcon_) {
    trayIcon_ = nullptr;
    trayRestoreIsDblClick_ = false;
  }
  if (component == skinHint_) skinHint_ = nullptr;
  if (component == trayMenu_) trayMenu_ = nullptr;
  if (hookedClient_ && component == static_cast<TComponent*>(hookedClient_)) hookedClient_ = nullptr;
  if (component == skinData_) {
    skinData_ = nullptr;
    // The form falls back to its default frame; the freed set's objects go with it.
    if (!Destroying() && form_ && !form_->Destroying()) ApplySkin();
  }
}

void TbsSkinForm::SetSkinData(TbsSkinData* data) {
  if (skinData_ && skinData_ != data) skinData_->RemoveFreeNotification(this);
  skinData_ = data;
  if (skinData_) skinData_->FreeNotification(this);
  if (trayMenu_) trayMenu_->SetSkinData(data);
  ApplySkin();
}

void TbsSkinForm::SetMenusSkinData(TbsSkinData* data) {
  if (menusSkinData_ && menusSkinData_ != data) menusSkinData_->RemoveFreeNotification(this);
  menusSkinData_ = data;
  if (menusSkinData_) menusSkinData_->FreeNotification(this);
}

void TbsSkinForm::SetShowIcon(bool v) {
  showIcon_ = v;
  InvalidateGeometry();
  RepaintFrame();
}

void TbsSkinForm::SetBorderIcons(TbsBorderIcons icons) {
  borderIcons_ = icons;
  // A fresh set of buttons (enabled again) with the new icons' visibility.
  if (skinned_) BuildFrameObjects();
  else CreateDefaultButtons();
  RepaintFrame();
}

void TbsSkinForm::SetDefCaptionFont(const TFont& f) {
  defCaptionFont_ = f;
  if (!skinned_) RepaintFrame();
}

void TbsSkinForm::SetDefInActiveCaptionFont(const TFont& f) {
  defInActiveCaptionFont_ = f;
  if (!skinned_) RepaintFrame();
}

void TbsSkinForm::ClearHotObject() {
  hoverTimer_->SetEnabled(false);
  hotObject_ = previousHotObject_ = capturedObject_ = -1;
}

void TbsSkinForm::StopTimers() {
  hoverTimer_->SetEnabled(false);
  morphStepTimer_->SetEnabled(false);
  frameStepTimer_->SetEnabled(false);
}

void TbsSkinForm::RepaintFrame() {
  if (form_ && !form_->Destroying()) form_->Perform(WM_NCPAINT, 0, 0);
}

void TbsSkinForm::RepaintForm() {
  if (form_ && !form_->Destroying()) form_->Invalidate();
  if (form_ && !form_->Destroying()) form_->InvalidateRect(form_->ClientRect());
}

// ---- message handling ---------------------------------------------------------------------------

void TbsSkinForm::SkinWindowProc(TMessage& msg) {
  auto previous = [&] {
    if (previousWindowProc_) previousWindowProc_(msg);
  };
  MenuCancelPreStep(msg.Msg);
  // An MDI child takes the state its MDI client gives it before anything reads its flags.
  if (form_->FormStyle() == fsMDIChild) FollowMDIState();
  switch (msg.Msg) {
    case WM_DESTROY:
      StopTimers();
      if (skinMenu_->IsOpen()) skinMenu_->CloseAll();
      previous();
      break;
    case WM_SIZE:
      if (InSizeMove && FullWindowDrag) {
        if (!LogoBitMap.Empty()) RepaintForm();
        previous();
        break;
      }
      previous();
      // A child just minimized goes to its slot at the frame's size (that move is sized anew).
      if (PlaceMinimizedChild()) break;
      // A size set by code is held to the minimum tracking size, as a sized window is (the
      // rolled-up and minimized heights are that size).
      if (form_->BorderStyle() != bsNone && !ChangingSkin && msg.WParam != SIZE_MINIMIZED &&
          (form_->Width() < MinTrackWidth() || form_->Height() < MinTrackHeight())) {
        form_->SetBounds(form_->Left(), form_->Top(), std::max(form_->Width(), MinTrackWidth()),
                         std::max(form_->Height(), MinTrackHeight()));
        break;
      }
      SetFrameSize(form_->Width(), form_->Height());
      if (!skinned_) RepaintFrame();
      else if (form_->Width() >= MinTrackWidth() && form_->Height() >= MinTrackHeight()) UpdateFrame();
      if (AlphaBlend && AlphaBlendValue != 255 && IsLayeredWindowOS()) {
        RepaintFrame();
        RepaintForm();
      }
      if (!LogoBitMap.Empty()) RepaintForm();
      break;
    case WM_ACTIVATE:
      previous();
      // Deactivated: no object stays hot (the edges answer their sizing codes again and the
      // next press on the active form finds its object afresh).
      if (LoWord(msg.WParam) == WA_INACTIVE) ClearHotObject();
      RepaintFrame();
      ResetObjectStates();
      RefreshActivation(true);
      break;
    case WM_SETTEXT:
      previous();
      if (form_->BorderStyle() != bsNone && !MaximizedMDIChild()) RepaintFrame();
      MDIMessage(msg);
      break;
    case WM_ERASEBKGND:
      PaintClientBackground(reinterpret_cast<TCanvas*>(msg.WParam));
      break;
    case WM_SHOWWINDOW:
      if (msg.WParam) {
        KeepOnWorkArea();
        NudgeWidth();
      }
      if (IsLayeredWindowOS()) {
        if (msg.WParam && (AlphaBlend || AlphaBlendAnimation)) {
          // Shown fully transparent; the fade (or the set value) follows at the first tick.
          SetLayered(true);
          SetAlpha(0);
          fadeAlpha_ = 0;
          SetTimer(form_, 1, 1);
        } else if (!msg.WParam && AlphaBlend) {
          SetLayered(false);
        }
      }
      previous();
      MDIMessage(msg);
      break;
    case WM_TIMER:
      if (msg.WParam == 1 && IsLayeredWindowOS() && (AlphaBlend || AlphaBlendAnimation)) AlphaTimer();
      previous();
      break;
    case WM_MOVING:
      if (auto* r = reinterpret_cast<TRect*>(msg.LParam)) {
        if (Maximized) {
          *r = form_->BoundsRect();
        } else if (Magnetic) {
          int left = r->Left, top = r->Top;
          SnapToEdges(left, top);
          *r = Rect(left, top, left + form_->Width(), top + form_->Height());
        }
      }
      previous();
      break;
    case WM_SKINMENU_CLOSED:
      EndMenuMode();
      previous();
      break;
    case WM_SKINFORM_FITMDICHILD:
    case WM_SKINFORM_CHILDMAXIMIZED:
    case WM_SKINFORM_CHILDRESTORED:
    case WM_SKINDATA_AFTERCHANGE:
    case WM_MDIACTIVATE:
      MDIMessage(msg);
      previous();
      break;
    case WM_SKINDATA_STRINGSCHANGED:
      LoadDefaultHints();
      previous();
      break;
    case WM_SETCURSOR:
      if (UseFormCursorInNCArea) {
        const int hit = LoWord(msg.LParam);
        if (hit != HTCLIENT && !(hit >= HTLEFT && hit <= HTBOTTOMRIGHT))
          msg.LParam = MakeLParam(HTCLIENT, HiWord(msg.LParam));
      }
      previous();
      break;
    case WM_GETMINMAXINFO:
      if (auto* mmi = reinterpret_cast<TMinMaxInfo*>(msg.LParam)) {
        mmi->ptMinTrackSize = TPoint{MinTrackWidth(), MinTrackHeight()};
        mmi->ptMaxTrackSize = TPoint{MaxTrackWidth(), MaxTrackHeight()};
      }
      previous();
      break;
    case WM_NCCALCSIZE:
      HandleNCCalcSize(msg);
      break;
    case WM_NCHITTEST:
      HandleNCHitTest(msg);
      break;
    case WM_NCPAINT:
      if (form_->BorderStyle() != bsNone && !MaximizedMDIChild()) {
        if (skinned_) PaintSkinnedFrame();
        else PaintDefaultFrame();
      }
      break;
    case WM_NCACTIVATE:
      NCActive = msg.WParam != 0;
      if (!NCActive) ClearHotObject();
      msg.Result = 1;
      if (form_->BorderStyle() == bsNone) {
        RefreshActivation(false);
      } else {
        RepaintFrame();
        RefreshActivation(true);
      }
      break;
    case WM_SYNCPAINT:
      if (RolledUp) {
        RepaintFrame();
        msg.Result = 0;
      } else {
        previous();
      }
      break;
    case WM_SYSCOMMAND:
      // The menu key opens the skinned menus (or nothing) instead of the system's menu loop;
      // Alt+Space opens the system menu.
      if ((unsigned(msg.WParam) & 0xFFF0u) != SC_KEYMENU) previous();
      else KeyMenu(int(msg.LParam));
      break;
    case WM_SIZING:
      if (InSizeMove && FullWindowDrag) {
        previous();
        if (auto* r = reinterpret_cast<TRect*>(msg.LParam)) SetFrameSize(r->Width(), r->Height());
        if (skinned_ && form_->Width() >= MinTrackWidth() && form_->Height() >= MinTrackHeight()) UpdateFrame();
      } else {
        previous();
      }
      break;
    case WM_ENTERSIZEMOVE:
      ResetObjectStates();
      ClearHotObject();
      InSizeMove = true;
      FullWindowDrag = TForm::DragFullWindows();
      previous();
      break;
    case WM_EXITSIZEMOVE:
      // The loop runs alongside the message flow here: its end is where it is over.
      InSizeMove = false;
      hoverTimer_->SetEnabled(false);
      hotObject_ = previousHotObject_ = capturedObject_ = -1;
      if (skinData_ && !skinData_->Empty()) RepaintFrame();
      previous();
      break;
    case WM_SKINDATA_BEGINCHANGE:
      SkinChangeBegin(reinterpret_cast<TbsSkinData*>(msg.WParam));
      previous();
      break;
    case WM_SKINDATA_CHANGED:
      SkinChanged(reinterpret_cast<TbsSkinData*>(msg.WParam));
      previous();
      break;
    default:
      previous();
      break;
  }
  switch (msg.Msg) {
    case WM_NCMOUSEMOVE: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONUP: case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: case WM_NCRBUTTONUP: case WM_NCRBUTTONDBLCLK: case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      RouteFrameMouse(msg);
      break;
    default: break;
  }
}

void TbsSkinForm::SkinChangeBegin(TbsSkinData* data) {
  if (!data || data != skinData_) return;
  skinned_ = false;
  StopTimers();
  FrameObjects.clear();
  hotObject_ = previousHotObject_ = capturedObject_ = -1;
  InvalidateGeometry();
  ForEachControl(form_, [data](TControl* c) {
    if (auto* client = dynamic_cast<TbsSkinChangeClient*>(c); client && client->SkinChangeData() == data)
      client->PrepareSkinChange();
  });
}

void TbsSkinForm::SkinChanged(TbsSkinData* data) {
  if (data && data == skinData_) ApplySkin();
  ForEachControl(form_, [data](TControl* c) {
    if (auto* client = dynamic_cast<TbsSkinChangeClient*>(c); client && (!data || client->SkinChangeData() == data))
      client->ApplySkinChange();
  });
}

void TbsSkinForm::ApplySkin() {
  InvalidateGeometry();
  hotObject_ = previousHotObject_ = capturedObject_ = -1;
  skinned_ = skinData_ && !skinData_->Empty();
  if (skinned_) {
    BuildFrameObjects();
  } else {
    FrameObjects.clear();
    BuildWindowRegion();
  }
  ChangingSkin = true;
  const int minW = MinTrackWidth(), minH = MinTrackHeight();
  const int w = form_->Width(), h = form_->Height();
  if (w < minW && h < minH) form_->SetBounds(form_->Left(), form_->Top(), minW, minH);
  else if (h < minH) form_->SetHeight(minH);
  else if (w < minW) form_->SetWidth(minW);
  else NudgeWidth();
  if (RolledUp || Minimized) {
    if (form_->Height() != MinTrackHeight()) form_->SetHeight(MinTrackHeight());
    if (Minimized && form_->Width() != MinTrackWidth()) form_->SetWidth(MinTrackWidth());
  }
  SetFrameSize(form_->Width(), form_->Height());
  if (skinned_) UpdateFrame();
  form_->FrameChanged();
  RepaintForm();
  RefreshActivation(true);
  StartHoverTimer();
  if (OnChangeSkinData) OnChangeSkinData(this);
  ChangingSkin = false;
  RefitChildren();
  if (ClientWidth > 0 || ClientHeight > 0)
    form_->SetClientSize(ClientWidth > 0 ? ClientWidth : form_->ClientWidth(),
                         ClientHeight > 0 ? ClientHeight : form_->ClientHeight());
}

// MDI forms answer by their caption's activation (an MDI child's frame is active only while its main
// form is); other forms by their own.
bool TbsSkinForm::IsFormActive() const {
  const TFormStyle style = form_->FormStyle();
  return style == fsMDIForm || style == fsMDIChild ? NCActive : form_->Active();
}

void TbsSkinForm::RefreshActivation(bool repaint) {
  const bool active = IsFormActive();
  for (auto& obj : FrameObjects) {
    if (!obj->IsCaptionObject() || obj->Highlighted == active) continue;
    obj->Highlighted = active;
    if (repaint) {
      RepaintFrame();
      if (obj->Morphs()) StartMorphTimer();
    } else if (obj->Morphs()) {
      obj->MorphFactor = active ? 1 : 0;
    }
    break;
  }
  if (active) {
    if (OnActivate) OnActivate(this);
  } else if (OnDeActivate) {
    OnDeActivate(this);
  }
}

void TbsSkinForm::NudgeWidth() {
  const int w = form_->Width();
  if (w > MinTrackWidth()) {
    form_->SetWidth(w - 1);
    form_->SetWidth(w);
  } else {
    form_->SetWidth(w + 1);
    form_->SetWidth(w);
  }
}

// ---- geometry -----------------------------------------------------------------------------------

bool TbsSkinForm::ToolWindow() const {
  const TFormBorderStyle s = form_->BorderStyle();
  return s == bsToolWindow || s == bsSizeToolWin;
}

void TbsSkinForm::SetFrameSize(int width, int height) {
  frameWidth_ = width;
  frameHeight_ = height;
}

void TbsSkinForm::InvalidateGeometry() {
  geometryValid_ = false;
  InvalidateFrameStrips();
  sourceCopyOf_ = nullptr;
  devicePictureOf_ = nullptr;
}

const TbsSkinFormGeometry& TbsSkinForm::Geometry() {
  if (frameWidth_ == 0) frameWidth_ = form_->Width();
  if (frameHeight_ == 0) frameHeight_ = form_->Height();
  const bool tool = ToolWindow();
  if (geometryValid_ && geometry_.Width() == frameWidth_ && geometry_.Height() == frameHeight_ &&
      geometry_.Skinned() == skinned_ && geometryToolWindow_ == tool)
    return geometry_;
  std::vector<TbsObjectSlot> placed;
  placed.reserve(FrameObjects.size());
  for (const auto& o : FrameObjects) {
    TbsObjectSlot s;
    s.Kind = o->IsCaptionObject() ? TbsObjectSlot::okCaption
             : o->IsStdButton()   ? TbsObjectSlot::okStdButton
             : o->IsAnimation()   ? TbsObjectSlot::okAnimation
                                  : TbsObjectSlot::okOther;
    s.Command = o->Command();
    s.SkinRect = o->SkinRect;
    s.InAPicture = o->SkinRectInAPicture;
    s.Visible = o->Visible;
    if (skinned_ && s.Command == cmSysMenu && ShowIcon()) {
      const TBitmap& icon = SmallIcon();
      s.Size = TSize{icon.Width(), icon.Height()};
    } else {
      s.Size = TSize{o->SkinRect.Width(), o->SkinRect.Height()};
    }
    placed.push_back(s);
  }
  geometry_ = skinned_ ? TbsSkinFormGeometry::ForSkin(*skinData_, frameWidth_, frameHeight_, placed)
                       : TbsSkinFormGeometry::ForDefault(tool, frameWidth_, frameHeight_, placed);
  geometryToolWindow_ = tool;
  for (std::size_t i = 0; i < FrameObjects.size(); ++i) FrameObjects[i]->ObjectRect = geometry_.ObjectRects()[i];
  geometryValid_ = true;
  return geometry_;
}

TRect TbsSkinForm::ClientRectForSize(int width, int height) {
  TNCCalcSizeParams p;
  p.rgrc[0] = Rect(0, 0, width, height);
  TMessage m;
  m.Msg = WM_NCCALCSIZE;
  m.LParam = reinterpret_cast<LPARAM>(&p);
  HandleNCCalcSize(m);
  return p.rgrc[0];
}

void TbsSkinForm::HandleNCCalcSize(TMessage& msg) {
  msg.Result = 0;
  auto* p = reinterpret_cast<TNCCalcSizeParams*>(msg.LParam);
  // Borderless, or a maximized MDI child: the whole window is client.
  if (!p || form_->BorderStyle() == bsNone || MaximizedMDIChild()) return;
  TRect& r = p->rgrc[0];
  // The client of a window of the proposed size, moved to where the proposed rectangle lies.
  TRect client = skinned_ ? TbsSkinFormGeometry::ForSkin(*skinData_, r.Width(), r.Height(), {}).Client()
                          : TbsSkinFormGeometry::DefaultClient(ToolWindow(), r.Width(), r.Height());
  OffsetRect(client, r.Left, r.Top);
  r = client;
}

int TbsSkinForm::MinTrackWidth() const {
  if (skinned_) {
    const int pw = skinData_->Picture->Width();
    return MinWidth > pw && !Minimized ? MinWidth : pw;
  }
  return MinWidth <= 0 ? kDefaultMinTrackWidth : MinWidth;
}

int TbsSkinForm::MinTrackHeight() const {
  const int frame = skinned_ ? skinData_->Picture->Height() - RectHeight(skinData_->ClientRect)
                             : TbsSkinFormGeometry::DefaultCaptionHeight(ToolWindow()) + 2 * kDefaultBorder;
  if (RolledUp || Minimized) return frame;
  return MinHeight > frame ? MinHeight : frame;
}

int TbsSkinForm::MaxTrackWidth() const {
  TRect r;
  GetMonitorArea(form_, !MaximizeOnFullScreen, r);
  int w = RectWidth(r);
  if (MaxWidth != 0 && MaxWidth < w) w = MaxWidth;
  return w;
}

int TbsSkinForm::MaxTrackHeight() const {
  TRect r;
  GetMonitorArea(form_, !MaximizeOnFullScreen, r);
  int h = RectHeight(r);
  if (MaxHeight != 0 && MaxHeight < h) h = MaxHeight;
  return h;
}

// ---- frame and region ---------------------------------------------------------------------------

void TbsSkinForm::UpdateFrame() {
  if (!skinned_) return;
  Geometry();
  BuildWindowRegion();
  if (!hasRegion_) RepaintFrame();
}

void TbsSkinForm::BuildWindowRegion() {
  auto detach = [this] {
    if (hasRegion_) {
      form_->SetWindowRgn(TRegion(), true);
      hasRegion_ = false;
    }
  };
  if (form_->BorderStyle() == bsNone) {
    detach();
    return;
  }
  if (!skinData_ || skinData_->Empty() || skinData_->MaskPicture->Empty()) {
    detach();
    maskStripTop_ = TBitmap();
    maskStripBottom_ = TBitmap();
    maskStripLeft_ = TBitmap();
    maskStripRight_ = TBitmap();
    return;
  }
  const TbsSkinData& d = *skinData_;
  const TbsSkinFormGeometry& g = Geometry();
  const TRect& mask = g.MaskArea();
  BuildFrameMaskStrips(d.LeftTopPoint, d.RightTopPoint, d.LeftBottomPoint, d.RightBottomPoint, d.MaskRectArea,
                       g.LeftTop(), g.RightTop(), g.LeftBottom(), g.RightBottom(), mask, d.MaskPicture.get(),
                       &maskStripTop_, &maskStripLeft_, &maskStripRight_, &maskStripBottom_, g.Width(), g.Height());
  TRegion topBottom = StripRegion(maskStripTop_, 0, 0).United(StripRegion(maskStripBottom_, 0, mask.Bottom));
  TRegion leftRight = StripRegion(maskStripLeft_, 0, mask.Top).United(StripRegion(maskStripRight_, mask.Right, mask.Top));
  TRegion region = topBottom.United(leftRight);
  if (!IsNullRect(mask)) region = region.United(TRegion(mask));
  form_->SetWindowRgn(region, true);
  hasRegion_ = form_->HasWindowRgn();
}

void TbsSkinForm::DrawFrameObjects(const TbsSkinFormGeometry& g, TCanvas* canvas, TPoint topAt, TPoint bottomAt,
                                   int topHeight, int bottomHeight) {
  // Objects draw at their window coordinates. The canvas is moved so that each strip's rows lie
  // where the strip lies, and clipped to the strip as a strip of its own size would be.
  const TRect& client = g.Client();
  auto pass = [&](bool bottomStrip) {
    const TPoint at = bottomStrip ? bottomAt : topAt;
    const int y = bottomStrip ? client.Bottom : 0, h = bottomStrip ? bottomHeight : topHeight;
    if (h <= 0) return;
    canvas->Save();
    canvas->SetOrigin(at.X, at.Y - y);
    canvas->IntersectClipRect(Rect(0, y, g.Width(), y + h));
    for (auto& obj : FrameObjects)
      if (obj->Visible && (obj->ObjectRect.Bottom > client.Top) == bottomStrip) obj->Draw(canvas, false);
    canvas->Restore();
  };
  pass(false);
  pass(true);
}

void TbsSkinForm::PaintSkinnedFrame() {
  const TbsSkinFormGeometry& g = Geometry();
  if (g.Width() < MinTrackWidth() || g.Height() < MinTrackHeight()) return;
  const TbsSkinData& d = *skinData_;
  const int W = g.Width(), H = g.Height();
  TBitmap* source = !IsFormActive() && !d.InactivePicture->Empty() ? d.InactivePicture.get() : d.Picture.get();
  // The strips without caption objects are kept between paints of one skin and picture; whatever
  // changes those clears stripsValid_ (the skin, the objects' set, the activation's picture). The
  // top and bottom strips depend on the width alone, the left and right ones on the height alone,
  // so a change of one dimension composes only the pair that depends on it. A pair composed anew
  // goes straight into the window picture; its kept copy is made only when a later paint of the
  // same size needs it (topBottomKept_, sidesKept_).
  if (stripsSource_ != source) InvalidateFrameStrips();
  const bool topBottomNew = !stripsValid_ || stripsWidth_ != W;
  const bool sidesNew = !stripsValid_ || stripsHeight_ != H;
  if (topBottomNew) topBottomKept_ = false;
  if (sidesNew) {
    sidesKept_ = false;
    ++sidesStamp_;
  }
  stripsValid_ = true;
  stripsSource_ = source;
  stripsWidth_ = W;
  stripsHeight_ = H;
  // The picture in the strips' own format, made once per picture: pieces then copy as rows.
  if (sourceCopyOf_ != source) {
    sourceCopy_ = *source;
    sourceCopy_.SetPixelFormat(stripTop_.PixelFormat());
    sourceCopyOf_ = source;
  }

  PaintWindowFrame(g, d, topBottomNew, sidesNew);
  // On a screen of more device pixels than pixels the frame is composed again at its resolution.
  const double ratio = form_->DevicePixelRatio();
  if (ratio != 1) PaintDeviceFrame(g, source, ratio);
  else if (form_->DeviceFrameRatio() != 0) form_->SetDeviceFrame(TBitmap(), 0);
}

void TbsSkinForm::ComposeStrips(TBitmap* left, TBitmap* top, TBitmap* right, TBitmap* bottom) {
  const TbsSkinData& d = *skinData_;
  const TbsSkinFormGeometry part = TbsSkinFormGeometry::ForSkin(d, stripsWidth_, stripsHeight_, {});
  BuildFrameStrips(d.LeftTopPoint, d.RightTopPoint, d.LeftBottomPoint, d.RightBottomPoint, d.ClientRect,
                   part.LeftTop(), part.RightTop(), part.LeftBottom(), part.RightBottom(), part.Client(), left, top,
                   right, bottom, &sourceCopy_, Rect(0, 0, sourceCopy_.Width(), sourceCopy_.Height()), part.Width(),
                   part.Height(), d.LeftStretch, d.TopStretch, d.RightStretch, d.BottomStretch);
}

void TbsSkinForm::KeepStrips(bool topBottom, bool sides) {
  if (!stripsValid_ || !skinned_ || sourceCopyOf_ != stripsSource_) return;
  topBottom = topBottom && !topBottomKept_;
  sides = sides && !sidesKept_;
  if (!topBottom && !sides) return;
  // A strip rebuilt keeps its storage: the composition drops its old pixels and clears only what
  // its pieces do not write.
  ComposeStrips(sides ? &stripLeft_ : nullptr, topBottom ? &stripTop_ : nullptr, sides ? &stripRight_ : nullptr,
                topBottom ? &stripBottom_ : nullptr);
  topBottomKept_ = topBottomKept_ || topBottom;
  sidesKept_ = sidesKept_ || sides;
}

void TbsSkinForm::ComposeStripsInto(TBitmap& win, const TbsFrameStripSizes& sizes, bool topBottom, bool sides) {
  ComposeInPlace(win, sizes, stripsWidth_, stripsHeight_, topBottom, sides,
                 [this](TBitmap* l, TBitmap* t, TBitmap* r, TBitmap* b) { ComposeStrips(l, t, r, b); });
}

void TbsSkinForm::PaintWindowFrame(const TbsSkinFormGeometry& g, const TbsSkinData& d, bool topBottomNew,
                                   bool sidesNew) {
  const int W = g.Width(), H = g.Height();
  TWindowCanvas dc(form_);
  if (RectHeight(g.Client()) > 0) dc->ExcludeClipRect(g.Client());
  const bool plain = IsFormActive() || !d.AutoRenderingInactiveImage;
  TBitmap* win = dc->Bitmap();
  // The strips lie outside the client area by construction; in the window picture's own format
  // they are composed or copied straight into it.
  const bool direct = win && dc->Origin() == TPoint{} && win->PixelFormat() != pf8bit &&
                      win->BytesPerPixel() == stripTop_.BytesPerPixel() && sourceCopyOf_ == stripsSource_;
  if (plain && direct) {
    const TbsFrameStripSizes sizes =
        FrameStripSizes(d.LeftTopPoint, d.RightTopPoint, d.LeftBottomPoint, d.RightBottomPoint, g.Client(), W, H);
    const int topH = sizes.Top.cy, bottomH = sizes.Bottom.cy, rightX = W - sizes.Right.cx;
    // The edges carry no caption objects: when nothing else drew on the window picture since the
    // last plain paint and they lie where they lay, it still shows them.
    const bool untouched = held_.valid && form_->FramePictureSerial() == held_.serial + 1 &&
                           held_.sidesStamp == sidesStamp_ && held_.top == topH && !sidesNew;
    const bool leftHeld = untouched, rightHeld = untouched && held_.rightX == rightX;
    if (topBottomNew || sidesNew) ComposeStripsInto(*win, sizes, topBottomNew, sidesNew);
    if (!topBottomNew) {
      KeepStrips(true, false);
      CopyStripRows(*win, stripTop_, 0, 0);
      CopyStripRows(*win, stripBottom_, 0, H - bottomH);
    }
    if (!sidesNew && !(leftHeld && rightHeld)) {
      KeepStrips(false, true);
      if (leftHeld) CopyStripRows(*win, stripRight_, rightX, topH);
      else if (rightHeld) CopyStripRows(*win, stripLeft_, 0, topH);
      else if (!CopySideRows(*win, stripLeft_, stripRight_, rightX, topH)) {
        CopyStripRows(*win, stripLeft_, 0, topH);
        CopyStripRows(*win, stripRight_, rightX, topH);
      }
    }
    // The caption objects draw onto the window's copy of the strips.
    DrawFrameObjects(g, dc.Canvas(), TPoint{}, TPoint{0, H - bottomH}, topH, bottomH);
    held_ = THeldEdges{true, form_->FramePictureSerial(), sidesStamp_, topH, rightX};
    return;
  }
  held_.valid = false;
  KeepStrips(true, true);
  const int topH = stripTop_.Height(), bottomH = stripBottom_.Height();
  const TPoint bottomAt{0, H - bottomH};
  struct Piece {
    TBitmap* bmp;
    int x, y;
  };
  if (plain) {
    const Piece pieces[] = {{&stripTop_, 0, 0},
                            {&stripLeft_, 0, topH},
                            {&stripRight_, W - stripRight_.Width(), topH},
                            {&stripBottom_, bottomAt.X, bottomAt.Y}};
    for (const Piece& p : pieces)
      if (!p.bmp->Empty()) dc->Draw(p.x, p.y, *p.bmp);
    DrawFrameObjects(g, dc.Canvas(), TPoint{}, bottomAt, topH, bottomH);
    return;
  }
  // The inactive effect covers the objects too: they draw onto copies of the strips, which then
  // take the effect.
  TBitmap top = stripTop_, bottom = stripBottom_;
  if (!top.Empty()) DrawFrameObjects(g, top.Canvas(), TPoint{}, TPoint{}, topH, 0);
  if (!bottom.Empty()) DrawFrameObjects(g, bottom.Canvas(), TPoint{}, TPoint{}, 0, bottomH);
  const Piece pieces[] = {{&top, 0, 0},
                          {&stripLeft_, 0, topH},
                          {&stripRight_, W - stripRight_.Width(), topH},
                          {&bottom, bottomAt.X, bottomAt.Y}};
  for (const Piece& p : pieces) {
    if (p.bmp->Empty()) continue;
    TbsEffectBmp e(*p.bmp);
    ApplyInactiveEffect(e, d.InactiveEffect);
    e.Draw(dc.Canvas(), p.x, p.y);
  }
}

void TbsSkinForm::PaintDeviceFrame(const TbsSkinFormGeometry& g, TBitmap* source, double ratio) {
  const TbsSkinData& d = *skinData_;
  // The objects' pieces are taken from the kept strips.
  KeepStrips(true, false);
  auto at = [ratio](int v) { return int(std::lround(v * ratio)); };
  auto pointAt = [&](TPoint p) { return Point(at(p.X), at(p.Y)); };
  auto rectAt = [&](const TRect& r) { return Rect(at(r.Left), at(r.Top), at(r.Right), at(r.Bottom)); };
  // Whole ratios repeat whole pixels; others filter. The picture is scaled once per ratio.
  const bool whole = ratio == std::floor(ratio);
  if (devicePictureOf_ != source || devicePictureRatio_ != ratio) {
    devicePicture_ = ScaledBitmap(*source, at(source->Width()), at(source->Height()), !whole);
    devicePictureOf_ = source;
    devicePictureRatio_ = ratio;
  }
  TBitmap& picture = devicePicture_;
  const int W = at(g.Width()), H = at(g.Height());
  const int PW = picture.Width(), PH = picture.Height(), dw = W - PW, dh = H - PH;
  // The picture's points at the device scale, moved to the device size as the geometry moves them:
  // corner pieces stay whole and every edge falls on a device pixel.
  const TPoint lt = pointAt(d.LeftTopPoint), rt = pointAt(d.RightTopPoint), lb = pointAt(d.LeftBottomPoint),
               rb = pointAt(d.RightBottomPoint);
  const TRect cl = rectAt(d.ClientRect);
  const TRect client = Rect(cl.Left, cl.Top, W - (PW - cl.Right), H - (PH - cl.Bottom));
  // The strips are composed straight into the frame, which is not cleared first: they cover every
  // frame pixel, and the client area is the client's to paint, as in the window picture.
  TBitmap frame;
  frame.SetPixelFormat(pf32bit);
  frame.Reallocate(W, H, false);
  if (picture.BytesPerPixel() != frame.BytesPerPixel()) picture.SetPixelFormat(pf32bit);
  const TbsFrameStripSizes sizes = FrameStripSizes(lt, rt, lb, rb, client, W, H);
  ComposeInPlace(frame, sizes, W, H, true, true, [&](TBitmap* left, TBitmap* top, TBitmap* right, TBitmap* bottom) {
    BuildFrameStrips(lt, rt, lb, rb, cl, lt, Point(rt.X + dw, rt.Y), Point(lb.X, lb.Y + dh),
                     Point(rb.X + dw, rb.Y + dh), client, left, top, right, bottom, &picture, Rect(0, 0, PW, PH), W, H,
                     d.LeftStretch, d.TopStretch, d.RightStretch, d.BottomStretch);
  });
  TCanvas* c = frame.Canvas();
  // Each object in device pixels over the strip under it.
  const bool active = IsFormActive();
  for (auto& obj : FrameObjects) {
    TPoint at;
    const TBitmap piece = DeviceObjectPiece(obj.get(), g, ratio, at);
    if (!piece.Empty()) c->Draw(at.X, at.Y, piece);
  }
  if (!active && d.AutoRenderingInactiveImage) {
    TbsEffectBmp e(frame);
    ApplyInactiveEffect(e, d.InactiveEffect);
    TBitmap out;
    out.SetPixelFormat(pf32bit);
    out.SetSize(W, H);
    e.Draw(out.Canvas(), 0, 0);
    frame = out;
  }
  form_->SetDeviceFrame(frame, ratio);
}

TBitmap TbsSkinForm::DeviceObjectPiece(TbsActiveSkinObject* obj, const TbsSkinFormGeometry& g, double ratio,
                                       TPoint& at) {
  auto scaled = [ratio](int v) { return int(std::lround(v * ratio)); };
  const TRect r = obj->ObjectRect;
  if (!obj->Visible || r.Width() <= 0 || r.Height() <= 0) return TBitmap();
  // The object as it draws at one pixel per pixel, on the kept strip under it, scaled to its
  // device rectangle (whole ratios repeat pixels, others filter); a caption's text is drawn
  // afterwards at the device's resolution.
  KeepStrips(true, false);
  const bool inTop = r.Bottom <= g.Client().Top;
  TBitmap& strip = inTop ? stripTop_ : stripBottom_;
  TRect under = r;
  if (!inTop) OffsetRect(under, 0, -g.Client().Bottom);
  TBitmap piece;
  piece.SetPixelFormat(pf32bit);
  piece.SetSize(r.Width(), r.Height());
  if (!strip.Empty()) piece.Canvas()->CopyRect(Rect(0, 0, r.Width(), r.Height()), *strip.Canvas(), under);
  auto* caption = dynamic_cast<TbsSkinCaptionObject*>(obj);
  if (caption) caption->TextHidden = true;
  piece.Canvas()->SetOrigin(-r.Left, -r.Top);
  obj->Draw(piece.Canvas(), false);
  piece.Canvas()->SetOrigin(0, 0);
  if (caption) caption->TextHidden = false;
  const TRect dr = Rect(scaled(r.Left), scaled(r.Top), scaled(r.Right), scaled(r.Bottom));
  at = TPoint{dr.Left, dr.Top};
  TBitmap device = ScaledBitmap(piece, dr.Width(), dr.Height(), ratio != std::floor(ratio));
  if (caption && !device.Empty()) {
    // The text lands where it lies in the whole frame: the piece's canvas lies where dr does.
    TCanvas* c = device.Canvas();
    c->Save();
    c->SetOrigin(-dr.Left, -dr.Top);
    caption->DrawScaledText(c, ratio, caption->Highlighted);
    c->Restore();
  }
  return device;
}

void TbsSkinForm::PaintDefaultFrame() {
  if (FrameObjects.empty()) CreateDefaultButtons();
  const TbsSkinFormGeometry& g = Geometry();
  {
    TWindowCanvas dc(form_);
    dc->ExcludeClipRect(g.Client());
    DrawDefaultFrame(dc.Canvas(), g, true);
  }
  // On a screen of more device pixels than pixels the frame is composed again at its resolution.
  const double ratio = form_->DevicePixelRatio();
  if (ratio != 1) PaintDefaultDeviceFrame(g, ratio);
  else if (form_->DeviceFrameRatio() != 0) form_->SetDeviceFrame(TBitmap(), 0);
}

void TbsSkinForm::DrawDefaultFrame(TCanvas* dc, const TbsSkinFormGeometry& g, bool withText) {
  const int FrameWidth = g.Width(), FrameHeight = g.Height();
  const int dch = g.CaptionHeight();
  const int border = kDefaultBorder;
  const TRect& band = g.CaptionBand();
  TBitmap caption;
  caption.SetPixelFormat(pf24bit);
  caption.SetSize(std::max(0, FrameWidth - 2 * border), dch);
  if (!caption.Empty()) {
    TCanvas* c = caption.Canvas();
    const int bw = caption.Width();
    c->Brush.Style = bsSolid;
    c->Brush.Color = clBtnFace;
    c->FillRect(Rect(0, 0, bw, dch));
    const int L = band.Left - border;
    const int R = bw - band.Right;
    if (dch - 6 >= 0) {
      for (int i = 0; i < dch - 5; ++i) {
        c->Pen.Color = i % 2 == 0 ? clBtnHighlight : clBtnShadow;
        c->MoveTo(L + 2, 2 + i);
        c->LineTo(band.Right - 2 * border, 2 + i);
      }
    }
    if (withText) DrawDefaultCaptionText(c, bw, dch, L, R, 1);
    // The default buttons draw into the caption band, whose canvas lies where the band does.
    c->SetOrigin(-border, -border);
    for (auto& obj : FrameObjects)
      if (obj->Visible) obj->Draw(c, true);
    c->SetOrigin(0, 0);
  }
  if (!caption.Empty()) dc->Draw(border, border, caption);
  TRect r = Rect(0, 0, FrameWidth, FrameHeight);
  Frame3D(dc, r, cl3DLight, cl3DDkShadow);
  Frame3D(dc, r, clBtnHighlight, clBtnShadow);
  Frame3D(dc, r, clBtnFace, clBtnFace);
}

void TbsSkinForm::DrawDefaultCaptionText(TCanvas* c, int bw, int dch, int L, int R, double scale) {
  auto at = [scale](int v) { return int(std::lround(v * scale)); };
  c->Font = IsFormActive() ? defCaptionFont_ : defInActiveCaptionFont_;
  if (skinData_ && skinData_->ResourceStrData()) c->Font.Charset = skinData_->ResourceStrData()->CharSet;
  c->Font.Height = at(c->Font.Height);
  std::string text = CaptionText();
  if (text.empty()) return;
  TruncateTextToWidth(c, text, bw - L - R);
  const TSize ext = c->TextExtent(text);
  // The text on a plain field (the decoration cut away) 5 pixels wider than the text, 3 from its left.
  const int pad = at(5), lead = at(3);
  const int x = (bw - L - R) / 2 + L - (ext.cx + pad) / 2;
  const int y = dch / 2 - ext.cy / 2;
  c->Brush.Style = bsSolid;
  c->Brush.Color = clBtnFace;
  c->FillRect(Rect(x, 0, x + ext.cx + pad, dch));
  c->Brush.Style = bsClear;
  c->TextOut(x + lead, y, text);
}

void TbsSkinForm::PaintDefaultDeviceFrame(const TbsSkinFormGeometry& g, double ratio) {
  auto at = [ratio](int v) { return int(std::lround(v * ratio)); };
  // The frame at one pixel per pixel, without the text, spread over the device pixels (every line
  // and glyph stays one colour with its edges on device pixels), then the text at the device's
  // resolution.
  // The client area is neither drawn nor spread: it is the client's to paint.
  TBitmap frame;
  frame.SetPixelFormat(pf32bit);
  frame.Reallocate(g.Width(), g.Height(), false);
  DrawDefaultFrame(frame.Canvas(), g, false);
  TBitmap device = SpreadOnDevicePixels(frame, TPoint{}, ratio, g.Client());
  const int border = kDefaultBorder, dch = g.CaptionHeight();
  const TRect& band = g.CaptionBand();
  // The caption bitmap's place and the band's margins, as the picture at one pixel has them.
  const int bx = at(border), by = at(border);
  const int bw = at(g.Width() - border) - bx, bh = at(border + dch) - by;
  const int L = at(band.Left) - bx, R = bw - (at(band.Right) - bx) - bx;
  if (bw > 0 && bh > 0) {
    TCanvas* c = device.Canvas();
    c->Save();
    c->SetOrigin(bx, by);
    c->IntersectClipRect(Rect(0, 0, bw, bh));
    // The buttons stay over the text, as they are drawn after it.
    for (auto& obj : FrameObjects) {
      const TRect r = obj->ObjectRect;
      if (obj->Visible && r.Width() > 0 && r.Height() > 0)
        c->ExcludeClipRect(Rect(at(r.Left) - bx, at(r.Top) - by, at(r.Right) - bx, at(r.Bottom) - by));
    }
    DrawDefaultCaptionText(c, bw, bh, L, R, ratio);
    c->Restore();
  }
  form_->SetDeviceFrame(device, ratio);
}

void TbsSkinForm::PaintDefaultObjectInDevice(TbsActiveSkinObject* obj, const TbsSkinFormGeometry& g, double ratio) {
  auto at = [ratio](int v) { return int(std::lround(v * ratio)); };
  const TBitmap& shown = form_->DeviceFrame();
  const bool current = form_->DeviceFrameRatio() == ratio && shown.Width() == at(g.Width()) &&
                       shown.Height() == at(g.Height());
  const TRect r = obj->ObjectRect;
  if (!current) {
    PaintDefaultDeviceFrame(g, ratio);
    return;
  }
  if (!obj->Visible || r.Width() <= 0 || r.Height() <= 0) return;
  // A default button draws its whole rectangle: its look alone, spread where the frame's is.
  TBitmap piece;
  piece.SetPixelFormat(pf32bit);
  piece.SetSize(r.Width(), r.Height());
  piece.Canvas()->SetOrigin(-r.Left, -r.Top);
  obj->Draw(piece.Canvas(), true);
  piece.Canvas()->SetOrigin(0, 0);
  form_->UpdateDeviceFrame(SpreadOnDevicePixels(piece, TPoint{r.Left, r.Top}, ratio), at(r.Left), at(r.Top));
}

// ---- client background --------------------------------------------------------------------------

void TbsSkinForm::DrawLogo(TCanvas* canvas, int cw, int ch) {
  if (LogoBitMap.Empty()) return;
  const int lw = LogoBitMap.Width(), lh = LogoBitMap.Height();
  const int x = std::max(0, cw / 2 - lw / 2), y = std::max(0, ch / 2 - lh / 2);
  if (!LogoBitMapTransparent) {
    canvas->Draw(x, y, LogoBitMap);
    return;
  }
  // Transparent: the colour of the bottom-left pixel is left out.
  const TColor key = LogoBitMap.Pixel(0, lh - 1);
  TCanvas* src = LogoBitMap.Canvas();
  for (int row = 0; row < lh; ++row) {
    int col = 0;
    while (col < lw) {
      while (col < lw && LogoBitMap.Pixel(col, row) == key) ++col;
      const int start = col;
      while (col < lw && LogoBitMap.Pixel(col, row) != key) ++col;
      if (col > start) canvas->CopyRect(Rect(x + start, y + row, x + col, y + row + 1), *src, Rect(start, row, col, row + 1));
    }
  }
}

void TbsSkinForm::PaintClientBackground(TCanvas* canvas) {
  if (!canvas) return;
  const int cw = form_->ClientWidth(), ch = form_->ClientHeight();
  const TRect client = Rect(0, 0, cw, ch);
  auto fill = [&] {
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = clBtnFace;
    canvas->FillRect(client);
  };
  auto tile = [&](const TBitmap& t) {
    if (cw <= 0 || ch <= 0 || t.Empty()) return;
    const int tw = t.Width(), th = t.Height();
    for (int i = 0; i <= cw / tw; ++i)
      for (int j = 0; j <= ch / th; ++j) canvas->Draw(i * tw, j * th, t);
  };
  if (!skinned_) {
    fill();
    DrawLogo(canvas, cw, ch);
    return;
  }
  const TbsSkinData& d = *skinData_;
  // An index outside the active pictures counts as none.
  TBitmap* bg = d.BgPictureIndex >= 0 ? d.ActivePicture(d.BgPictureIndex) : nullptr;
  if (bg) {
    tile(*bg);
  } else if (IsNullRect(d.ClientRect)) {
    fill();
    return;
  } else {
    TBitmap t;
    t.SetPixelFormat(pf24bit);
    t.SetSize(RectWidth(d.ClientRect), RectHeight(d.ClientRect));
    t.Canvas()->CopyRect(Rect(0, 0, t.Width(), t.Height()), *d.Picture->Canvas(), d.ClientRect);
    tile(t);
  }
  DrawLogo(canvas, cw, ch);
}

// ---- hit testing --------------------------------------------------------------------------------

TPoint TbsSkinForm::ScreenToWindow(TPoint screen) const {
  if (form_->FormStyle() == fsMDIChild) {
    // An MDI child's bounds are in its MDI client: its window lies on screen where its client
    // does, less the frame above and left of it.
    const TPoint client = form_->ClientOrigin();
    const TRect inWindow = form_->WindowClientRect();
    return TPoint{screen.X - (client.X - inWindow.Left), screen.Y - (client.Y - inWindow.Top)};
  }
  return TPoint{screen.X - form_->Left(), screen.Y - form_->Top()};
}

void TbsSkinForm::HandleNCHitTest(TMessage& msg) {
  if (MaximizedMDIChild()) {
    msg.Result = HTCLIENT;  // no frame of its own: its buttons are on the main menu bar
    return;
  }
  const TPoint p = ScreenToWindow(TPoint{LoWord(msg.LParam), HiWord(msg.LParam)});
  const int code = HitTestAt(p.X, p.Y);
  msg.Result = code;
  // Hot-object tracking of the caption objects starts from here.
  if (code == HTOBJECT && !HoverTimerActive() && !FrameObjects.empty()) {
    TestHotObject(p.X, p.Y, true);
    StartHoverTimer();
  }
}

namespace {
bool OnCaptionObject(const std::vector<std::unique_ptr<TbsActiveSkinObject>>& objects, const TPoint& p) {
  for (const auto& o : objects)
    if (o->IsCaptionObject() && PtInRect(o->ObjectRect, p)) return true;
  return false;
}
}  // namespace

int TbsSkinForm::HitTestAt(int x, int y) {
  const TbsSkinFormGeometry& g = Geometry();
  return skinned_ ? HitTestSkinned(g, x, y) : HitTestDefault(g, x, y);
}

int TbsSkinForm::HitTestSkinned(const TbsSkinFormGeometry& g, int x, int y) {
  const TPoint p{x, y};
  const TRect& client = g.Client();
  const bool onCaption = OnCaptionObject(FrameObjects, p);
  if (RolledUp || Minimized) return onCaption ? HTCAPTION : HTOBJECT;
  if (hotObject_ >= 0 && !onCaption && !PtInRect(client, p) && !form_->InSizeMoveLoop()) return HTOBJECT;
  auto rest = [&]() -> int {
    if (PtInRect(client, p)) return HTCLIENT;
    return onCaption ? HTCAPTION : HTOBJECT;
  };
  if (Maximized || !form_->Sizeable()) return rest();

  const int b = skinData_->BorderWidth;
  const int W = g.Width(), H = g.Height();
  const TPoint probes[] = {{x - b, y}, {x, y - b}, {x + b, y}, {x, y + b}};
  bool nearEdge = false;
  if (skinData_->MaskPicture->Empty()) {
    for (const TPoint& q : probes) nearEdge = nearEdge || !PtInRect(Rect(0, 0, W, H), q);
  } else if (!PtInRect(g.MaskArea(), p)) {
    for (const TPoint& q : probes) nearEdge = nearEdge || !IsInsideMask(q.X, q.Y);
  }
  if (nearEdge) {
    const TPoint lt = g.HitLeftTop(), rt = g.HitRightTop(), lb = g.HitLeftBottom(), rb = g.HitRightBottom();
    if (x <= lt.X && y <= lt.Y) return HTTOPLEFT;
    if (x >= rt.X && y <= rt.Y) return HTTOPRIGHT;
    if (x <= lb.X && y >= lb.Y) return HTBOTTOMLEFT;
    if (x >= rb.X && y >= rb.Y) return HTBOTTOMRIGHT;
    if (PtInRect(Rect(lt.X, 0, rt.X, client.Top), p)) return HTTOP;
    if (PtInRect(Rect(lb.X, client.Bottom, rb.X, H), p)) return HTBOTTOM;
    if (PtInRect(Rect(0, lt.Y, client.Left, lb.Y), p)) return HTLEFT;
    if (PtInRect(Rect(client.Right, rt.Y, W, rb.Y), p)) return HTRIGHT;
  }
  return rest();
}

bool TbsSkinForm::IsInsideMask(int x, int y) const {
  const TRect& m = geometry_.MaskArea();
  if (PtInRect(m, Point(x, y))) return true;
  TColor c;
  if (y <= m.Top) c = maskStripTop_.Pixel(x, y);
  else if (y >= m.Bottom) c = maskStripBottom_.Pixel(x, y - m.Bottom);
  else if (x <= m.Left) c = maskStripLeft_.Pixel(x, y - m.Top);
  else c = maskStripRight_.Pixel(x - m.Right, y - m.Top);
  return c == 0;
}

int TbsSkinForm::HitTestDefault(const TbsSkinFormGeometry& g, int x, int y) {
  const int W = g.Width(), H = g.Height();
  if (!(Maximized || RolledUp || Minimized || !form_->Sizeable())) {
    if (hotObject_ >= 0) return HTOBJECT;
    if (x <= 2 && y <= 2) return HTTOPLEFT;
    if (x >= W - 2 && y <= 2) return HTTOPRIGHT;
    if (x <= 2 && y >= H - 2) return HTBOTTOMLEFT;
    if (x >= W - 2 && y >= H - 2) return HTBOTTOMRIGHT;
    if (x <= 2) return HTLEFT;
    if (y <= 2) return HTTOP;
    if (x >= W - 2) return HTRIGHT;
    if (y >= H - 2) return HTBOTTOM;
  }
  const TPoint p{x, y};
  if (PtInRect(g.CaptionBand(), p)) return HTCAPTION;
  if (PtInRect(g.Client(), p)) return HTCLIENT;
  return HTOBJECT;
}
