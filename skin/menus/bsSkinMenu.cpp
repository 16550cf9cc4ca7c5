/*
 * Shows a skinned popup menu as a stack of popup windows, one per open level, built from the child
 * items of a TMenuItem. TbsSkinMenu keeps the stack in windows_. It opens windows through
 * NewWindow, closes them from the back with CloseFrom, and recycles closed ones through closed_
 * and spare_ once their handlers return. Each TbsSkinPopupWindow builds its rows, sizes itself,
 * places itself against the monitor area and paints a frame that the menu caches, with row looks
 * drawn over it. A hover timer, the key handlers and a single shared submenu timer (pendingItem_)
 * drive selection, and the submenu timer opens child windows after a delay. Clicking an item with
 * no children closes the whole menu before the item's Click runs.
 */
#include "bsSkinMenu.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "Forms.h"
#include "ImgList.h"
#include "Input.h"
#include "SysInfo.h"
#include "Timers.h"
#include "bsUtils.h"

using namespace bsMenuMetrics;

namespace {
// Timer ids of one popup window, dispatched in WndProc: cursor polling, row morph steps and
// automatic scrolling.
enum : unsigned { kHoverTimerId = 1, kMorphTimerId = 2, kScrollTimerId = 3 };

// The caption without its accelerator marks ("&&" stays one "&").
std::string PlainText(const std::string& caption) {
  std::string s;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // A '&' is dropped and the character after it is kept, so "A&&B" becomes "A&B" and "&File"
    // becomes "File"; a lone trailing '&' has nothing after it and stays.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    s += caption[i];
  }
  return s;
}

// The text whose width BuildRows measures: the plain caption, then two spaces and the shortcut
// text when a shortcut is set.
std::string RowText(const TMenuItem* item) {
  std::string text = PlainText(item->Caption);
  if (item->ShortCut != scNone) text += "  " + ShortCutToText(item->ShortCut);
  return text;
}
}  // namespace

// ---- the popup window ---------------------------------------------------------------------------

TbsSkinPopupWindow::TbsSkinPopupWindow(TbsSkinMenu* menu, TbsDataSkinPopupWindow* windowSkin)
    : TPopupWindow(menu), menu_(menu) {
  // All state is set up by Reset, so a new window and a recycled spare window start out alike.
  Reset(windowSkin);
}

// Returns the window to an empty state so it can be reused. The skinned look is kept only when the
// skin has a frame picture and at least one menu-item description; otherwise every frame pointer
// is cleared and the built-in look is drawn.
void TbsSkinPopupWindow::Reset(TbsDataSkinPopupWindow* windowSkin) {
  KillTimer(this, kAllTimers);
  items_.clear();
  windowSkin_ = nullptr;
  itemSkin_ = nullptr;
  framePicture_ = frameMask_ = nullptr;
  images_ = nullptr;
  firstVisible_ = shownCount_ = 0;
  scrolling_ = scrollLimited_ = merged_ = false;
  scrollDirection_ = 0;
  lastCursor_ = Point(-1, -1);
  selected_ = prevSelected_ = -1;
  closed_ = false;
  HintText.clear();
  // A window that faded or was translucent last time starts out opaque; Open sets the blend value
  // again when the menu asks for it.
  if (AlphaBlendValue() != 255) SetAlphaBlendValue(255);
  TbsSkinData* skin = menu_->MenuSkin();
  if (skin && windowSkin && windowSkin->WindowPictureIndex != -1) {
    framePicture_ = skin->ActivePicture(windowSkin->WindowPictureIndex);
    frameMask_ = skin->ActivePicture(windowSkin->MaskPictureIndex);
    // A popup picture without a row description cannot be measured: the built-in look is used.
    for (auto& obj : skin->SkinObjects)
      if (auto* mi = dynamic_cast<TbsDataSkinMenuItem*>(obj.get())) { itemSkin_ = mi; break; }
    if (framePicture_ && itemSkin_) windowSkin_ = windowSkin;
    else { framePicture_ = frameMask_ = nullptr; itemSkin_ = nullptr; }
  }
}

TbsSkinPopupWindow::~TbsSkinPopupWindow() { Close(); }

// Guarded by closed_, so the destructor and CloseFrom can both call it; once it has run, WndProc
// ignores timers and button releases.
void TbsSkinPopupWindow::Close() {
  if (closed_) return;
  closed_ = true;
  KillTimer(this, kAllTimers);
  if (Visible()) Hide();
}

// Collects the visible rows, then derives the font, the width, the height, the scroll state and
// the frame geometry, lays out the rows and shapes the window.
void TbsSkinPopupWindow::BuildRows(TMenuItem* first, TMenuItem* second, int startIndex, bool merged) {
  merged_ = merged;
  TbsSkinData* skin = menu_->MenuSkin();
  if (windowSkin_ && menu_->UseSkinFont) {
    rowFont_ = TFont{};
    rowFont_.Name = itemSkin_->FontName;
    rowFont_.Height = itemSkin_->FontHeight;
    rowFont_.Style = itemSkin_->FontStyle;
  } else {
    rowFont_ = menu_->ItemFont;
  }
  if (skin && skin->ResourceStrData()) rowFont_.Charset = skin->ResourceStrData()->CharSet;
  else rowFont_.Charset = menu_->ItemFont.Charset;

  TMenu* owner = first->GetParentMenu();
  images_ = owner ? owner->Images : nullptr;
  items_.clear();
  auto add = [&](TMenuItem* parent, int from) {
    // When rows are merged, the second parent's start is shifted by the first parent's count. With
    // 5 items in first and startIndex 7, first adds nothing and second starts at 2; with
    // startIndex 3, second starts at max(0,-2)=0.
    for (int i = std::max(0, from); i < parent->Count(); ++i) {
      TMenuItem* child = parent->Items(i);
      // A linked action updates its item first: it may show or hide it.
      child->InitiateAction();
      if (!child->Visible) continue;
      items_.push_back(std::make_unique<TbsSkinMenuItem>(this, child, itemSkin_));
    }
  };
  add(first, startIndex);
  if (second) add(second, startIndex - first->Count());

  firstVisible_ = 0;
  shownCount_ = ItemCount();
  scrolling_ = scrollLimited_ = false;

  // Width: the widest text, the glyph column and the arrow column, then the frame.
  int widest = 0;
  // Each text gets 2 pixels of padding. The glyph column follows the image list width when there
  // is one, so every row lines up.
  for (auto& row : items_) widest = std::max(widest, menu_->TextWidth(rowFont_, RowText(row->SourceItem())) + 2);
  glyphColumn_ = images_ ? images_->Width() + kGlyphGap : kDefaultGlyphColumn;
  widest += glyphColumn_ + kArrowColumn;
  int pw = 0, ph = 0;
  int w;
  if (windowSkin_) {
    pw = framePicture_->Width();
    ph = framePicture_->Height();
    // Adds the item skin's left and right text insets and the part of the frame picture outside
    // ItemsRect. For example, a 200-wide picture with a 180-wide ItemsRect adds 20.
    w = widest + itemSkin_->TextRect.Left + (itemSkin_->SkinRect.Width() - itemSkin_->TextRect.Right) +
        (pw - windowSkin_->ItemsRect.Width());
  } else {
    w = widest + kDefaultExtra;
  }

  // Height.
  const int frame = windowSkin_ ? ph - windowSkin_->ItemsRect.Height()
                                : 2 * (merged ? kMergedDefaultFrame : kDefaultFrame);
  int sum = 0;
  for (auto& row : items_) sum += row->RowHeight();
  const int n = ItemCount();
  const int limit = menu_->MaxMenuItemsInWindow;
  int h;
  // Beyond MaxMenuItemsInWindow rows, the window is sized for exactly limit rows of the fixed row
  // height plus both scroll bands. With limit 10, rows 20, frame 6 and band 12, that gives
  // 200+6+24=230. scrollLimited_ records that the limit, not the screen, caused the scrolling.
  if (limit > 0 && n > limit) {
    const int h1 = windowSkin_ ? itemSkin_->SkinRect.Height() : menu_->ItemHeight();
    h = h1 * limit + frame + 2 * kScrollBand;
    scrolling_ = scrollLimited_ = true;
  } else {
    h = sum + frame;
  }
  const TRect area = menu_->ScreenArea();
  // A window taller than the monitor area is cut to it; only scrolling_ is set, which tells Place
  // to pin the window to the area top.
  if (h > area.Height()) {
    h = area.Height();
    scrolling_ = true;
  }
  SetBounds(Left(), Top(), w, h);

  // Frame geometry.
  if (windowSkin_) {
    const TRect& ir = windowSkin_->ItemsRect;
    frameLT_ = windowSkin_->LeftTopPoint;
    // The right and bottom corner anchors keep their distance from the window edges. With pw 200,
    // w 260 and RightTopPoint.X 180, the anchor lands at 240.
    frameRT_ = Point(w + windowSkin_->RightTopPoint.X - pw, windowSkin_->RightTopPoint.Y);
    frameLB_ = Point(windowSkin_->LeftBottomPoint.X, h + windowSkin_->LeftBottomPoint.Y - ph);
    frameRB_ = Point(w + windowSkin_->RightBottomPoint.X - pw, h + windowSkin_->RightBottomPoint.Y - ph);
    // The item area keeps the picture's insets from all four edges as the window stretches.
    itemArea_ = Rect(ir.Left, ir.Top, w + ir.Right - pw, h + ir.Bottom - ph);
  } else {
    const int f = merged ? kMergedDefaultFrame : kDefaultFrame;
    itemArea_ = Rect(f, f, w - f, h - f);
  }
  LayoutRows();
  // A scrolling window may leave frame between its last row and the bottom marker: its kept
  // picture is composed again.
  if (scrolling_) pictureValid_ = false;
  ShapeWindow(w, h);
}

// Without a mask, any earlier region is removed. With a mask, the region is rebuilt from the same
// corner geometry that PaintBackground uses.
void TbsSkinPopupWindow::ShapeWindow(int w, int h) {
  if (!frameMask_) {
    if (HasWindowRgn()) SetWindowRgn(TRegion{});
    regionKey_.clear();
    return;
  }
  // The region of one mask, size and skin stays: a window reused at the same size keeps it.
  char key[96];
  std::snprintf(key, sizeof key, "%p|%d|%d|%u", static_cast<const void*>(frameMask_), w, h, menu_->LooksGeneration());
  if (HasWindowRgn() && regionKey_ == key) return;
  TRegion region;
  BuildFrameRegion(region, windowSkin_->LeftTopPoint, windowSkin_->RightTopPoint, windowSkin_->LeftBottomPoint,
                   windowSkin_->RightBottomPoint, windowSkin_->ItemsRect, frameLT_, frameRT_, frameLB_, frameRB_,
                   itemArea_, frameMask_, w, h);
  SetWindowRgn(region);
  // The key is remembered only when the region was applied, so a failed attempt is tried again
  // next time.
  regionKey_ = HasWindowRgn() ? key : "";
}

// Stacks rows down from firstVisible_, below the top band when scrolling. shownCount_ counts only
// rows that fit completely.
void TbsSkinPopupWindow::LayoutRows() {
  int top = itemArea_.Top + (scrolling_ ? kScrollBand : 0);
  const int limit = itemArea_.Bottom - (scrolling_ ? kScrollBand : 0);
  shownCount_ = 0;
  for (int i = firstVisible_; i < ItemCount(); ++i) {
    TbsSkinMenuItem* row = Row(i);
    const int rh = row->RowHeight();
    row->Bounds = Rect(itemArea_.Left, top, itemArea_.Right, top + rh);
    top += rh;
    // The row that crosses the limit keeps its bounds but is not marked InRange. With rows of 20
    // from 16 to a limit of 200, nine rows fit and the tenth would end at 216.
    if (top > limit) break;
    row->InRange = true;
    ++shownCount_;
  }
  // Only a scrolling window can have rows above or below the shown range; without scrolling, every
  // row fits.
  if (scrolling_)
    for (int i = 0; i < ItemCount(); ++i)
      if (i < firstVisible_ || i >= firstVisible_ + shownCount_) Row(i)->InRange = false;
}

// Chooses the top first, then the left. shifted records that the window could not sit above or
// below the anchor and so overlaps it; such a window is then moved beside the anchor, the same way
// a submenu is.
void TbsSkinPopupWindow::Place(const TRect& r, bool popupUp, bool isSubmenu) {
  const TRect a = menu_->ScreenArea();
  const int w = Width(), h = Height();
  const int t = itemArea_.Top;
  const int mid = a.Top + a.Height() / 2;
  // Scrolling caused by screen height means the window is as tall as the area, so it starts at the
  // area top.
  const bool workScroll = scrolling_ && !scrollLimited_;
  bool shifted = false;
  int y;
  if (workScroll) {
    y = a.Top;
  } else if (isSubmenu) {
    // A submenu lines up its first row with the anchor row: with an anchor top of 300 and an
    // item-area top of 5, the window top is 295.
    if (r.Top - t + h <= a.Bottom) y = r.Top - t;
    else if (r.Top < mid) y = a.Bottom - h;
    else y = std::max(a.Top, r.Bottom - h + t);
  } else if (popupUp) {
    // Opening upward prefers the space above the anchor, then the space below when the anchor is
    // in the upper half, and only then shifts.
    if (r.Top - h >= a.Top) y = r.Top - h;
    else if (r.Top < mid) {
      if (r.Bottom + h <= a.Bottom) y = r.Bottom;
      else { y = a.Bottom - h; shifted = true; }
    } else { y = a.Top; shifted = true; }
  } else {
    // Opening downward prefers the space below; when that fails and the anchor is in the upper
    // half, the window is pushed up from the area bottom.
    if (r.Bottom + h <= a.Bottom) y = r.Bottom;
    else if (r.Top < mid) { y = a.Bottom - h; shifted = true; }
    else if (r.Top - h >= a.Top) y = r.Top - h;
    else { y = a.Top; shifted = true; }
  }
  int x;
  // A window placed beside the anchor goes to its right when it fits there and to its left
  // otherwise.
  if (isSubmenu || workScroll || shifted) {
    x = r.Right + 1 + w <= a.Right ? r.Right + 1 : r.Left - w - 1;
  } else {
    // A window placed below or above the anchor aligns its left edge with the anchor's, clamped
    // into the area.
    x = r.Left;
    if (r.Left + w > a.Right) x = a.Right - w;
    else if (r.Left < a.Left) x = a.Left;
  }
  SetBounds(x, y, w, h);
}

void TbsSkinPopupWindow::Open(const TRect& anchor, bool popupUp, bool isSubmenu) {
  Place(anchor, popupUp, isSubmenu);
  // Only the first window of a fresh opening fades in; submenus, and windows opened while a menu
  // is already open, appear at once.
  const bool fade = menu_->AlphaBlend && menu_->AlphaBlendAnimation && menu_->FirstWindow();
  if (menu_->AlphaBlend) SetAlphaBlendValue(fade ? 0 : menu_->AlphaBlendValue);
  // The first row is chosen before the window shows, so that its first paint shows it chosen
  // (and no second paint follows for it).
  selected_ = -1;
  // The first selectable row is entered as if by keyboard. For a row with children this opens
  // nothing (ItemEvent returns early for keyboard hover); for a row without children it only
  // closes deeper windows, and none exist yet.
  for (int i = 0; i < ItemCount(); ++i)
    if (Row(i)->Selectable()) {
      selected_ = i;
      Row(i)->KeySelected = true;
      EnterRow(Row(i), true);
      break;
    }
  ShowNoActivate();
  if (fade) {
    // Step by step, to the end, before the show returns.
    for (int a = kFadeStep; a < menu_->AlphaBlendValue; a += kFadeStep) SetAlphaBlendValue(a);
    SetAlphaBlendValue(menu_->AlphaBlendValue);
  }
  SetTimer(this, kHoverTimerId, kHoverPoll);
}

// Builds rows from the single item and opens; the rows start at startIndex.
void TbsSkinPopupWindow::Show(const TRect& anchor, TMenuItem* item, bool popupUp, bool isSubmenu, int startIndex) {
  BuildRows(item, nullptr, startIndex, false);
  Open(anchor, popupUp, isSubmenu);
}

// Same as Show, but with both parents' rows in one window and the merged frame size.
void TbsSkinPopupWindow::ShowMerged(const TRect& anchor, TMenuItem* first, TMenuItem* second, bool popupUp,
                                    bool isSubmenu, int startIndex) {
  BuildRows(first, second, startIndex, true);
  Open(anchor, popupUp, isSubmenu);
}

// ---- painting -----------------------------------------------------------------------------------

void TbsSkinPopupWindow::PaintWindow(TCanvas* canvas) {
  // Called from WM_ERASEBKGND with the canvas passed in WParam. The whole window is drawn at once
  // from the composed picture.
  if (Width() <= 0 || Height() <= 0) return;
  ComposePicture();
  canvas->Draw(0, 0, picture_);
}

// Rebuilds the frame only when it was invalidated or its key changed. After a rebuild all rows are
// redrawn; otherwise a row is redrawn only when its look or bounds differ from the last draw.
void TbsSkinPopupWindow::ComposePicture() {
  const int w = Width(), h = Height();
  // The frame and background of one size look alike from menu to menu: the menu keeps them (the
  // kept frame is shared until the rows are drawn on the window's copy).
  const long long numbers[] = {static_cast<long long>(reinterpret_cast<std::uintptr_t>(framePicture_)),
                               w,
                               h,
                               scrolling_,
                               images_ ? glyphColumn_ : -1,
                               menu_->LooksGeneration()};
  std::string key = "frame|";
  // The six numbers are appended as raw bytes, so two windows share a frame only when their frame
  // picture, size, scroll state, glyph column and looks generation all match exactly.
  key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
  // pictureValid_ is cleared by scrolling and by BuildRows on scrolling windows, because rows then
  // move over frame that was already drawn.
  if (!pictureValid_ || pictureFrame_ != key) {
    if (const TBitmap* frame = menu_->FindLook(key)) {
      picture_ = *frame;
    } else {
      picture_ = TBitmap();
      picture_.SetPixelFormat(pf24bit);
      picture_.SetSize(w, h);
      PaintBackground(picture_);
      menu_->KeepLook(key, picture_);
    }
    pictureFrame_ = key;
    pictureValid_ = true;
    drawnRows_.clear();
  }
  // One record per row index; after a frame rebuild the records are empty, so every shown row
  // draws again.
  drawnRows_.resize(items_.size());
  TCanvas* c = picture_.Canvas();
  for (int i = firstVisible_; i < firstVisible_ + shownCount_ && i < ItemCount(); ++i) {
    TbsSkinMenuItem* row = Row(i);
    TDrawnRow& drawn = drawnRows_[std::size_t(i)];
    std::string look = row->CurrentLook();
    // An empty look string is never trusted from the record and always redraws.
    if (!look.empty() && drawn.look == look && drawn.bounds == row->Bounds) continue;
    row->Draw(c, look);
    drawn.look = std::move(look);
    drawn.bounds = row->Bounds;
  }
  // Markers are drawn last, over any row that reaches into a band.
  if (scrolling_) DrawMarkers(c);
}

// The skinned look stretches the frame picture around the corner anchors. The built-in look fills
// a button-face glyph column and a window-colored text area inside a shadow border with an inner
// light line.
void TbsSkinPopupWindow::PaintBackground(TBitmap& bmp) {
  const int w = bmp.Width(), h = bmp.Height();
  TCanvas* c = bmp.Canvas();
  if (windowSkin_) {
    const TRect src = Rect(0, 0, framePicture_->Width(), framePicture_->Height());
    BuildStretchedSkinImage(windowSkin_->LeftTopPoint, windowSkin_->RightTopPoint, windowSkin_->LeftBottomPoint,
                            windowSkin_->RightBottomPoint, windowSkin_->ItemsRect, frameLT_, frameRT_, frameLB_,
                            frameRB_, itemArea_, &bmp, framePicture_, src, w, h, scrolling_,
                            windowSkin_->LeftStretch, windowSkin_->TopStretch, windowSkin_->RightStretch,
                            windowSkin_->BottomStretch);
  } else {
    const int col = images_ ? glyphColumn_ + 2 : kDefaultGlyphColumn + 2;
    c->Brush.Color = clBtnFace;
    c->FillRect(Rect(0, 0, col, h));
    c->Brush.Color = clWindow;
    c->FillRect(Rect(col, 0, w, h));
    c->Brush.Color = clBtnShadow;
    c->FrameRect(Rect(0, 0, w, h));
    c->Brush.Color = clWindow;
    c->FrameRect(Rect(1, 1, w - 1, h - 1));
  }
}

// The marker for the current scroll direction (1 up, 2 down) takes the active color, and the other
// marker takes the plain color.
void TbsSkinPopupWindow::DrawMarkers(TCanvas* c) {
  TRect top, bottom;
  TColor upColor, downColor;
  if (windowSkin_) {
    top = Rect(itemArea_.Left, itemArea_.Top, itemArea_.Right, itemArea_.Top + kScrollBand);
    bottom = Rect(itemArea_.Left, itemArea_.Bottom - kScrollBand, itemArea_.Right, itemArea_.Bottom);
    upColor = scrollDirection_ == 1 ? windowSkin_->ScrollMarkerActiveColor : windowSkin_->ScrollMarkerColor;
    downColor = scrollDirection_ == 2 ? windowSkin_->ScrollMarkerActiveColor : windowSkin_->ScrollMarkerColor;
  } else {
    const int w = Width(), h = Height();
    top = Rect(3, 3, w - 3, 3 + kScrollBand);
    bottom = Rect(3, h - kScrollBand, w - 3, h - 3);
    upColor = scrollDirection_ == 1 ? clBtnText : clBtnShadow;
    downColor = scrollDirection_ == 2 ? clBtnText : clBtnShadow;
  }
  DrawArrowGlyph(c, top, upColor, 3);
  DrawArrowGlyph(c, bottom, downColor, 4);
}

// Rows outside the shown range, and rows of a hidden window, cause no repaint.
void TbsSkinPopupWindow::RowChanged(TbsSkinMenuItem* row) {
  if (Visible() && row->InRange) InvalidateRect(row->Bounds);
}

// ---- messages -----------------------------------------------------------------------------------

namespace {
// Counts nested handler calls on busy_ for as long as a WndProc or HandleKey call runs; NewWindow
// takes a closed window back only when its Busy() is false.
struct TBusy {
  int& n;
  explicit TBusy(int& count) : n(count) { ++n; }
  ~TBusy() { --n; }
};
}  // namespace

void TbsSkinPopupWindow::WndProc(TMessage& msg) {
  TBusy busy(busy_);
  switch (msg.Msg) {
    case WM_ERASEBKGND:
      // The erase step paints the whole window, and the nonzero result tells the system that the
      // background is done.
      if (msg.WParam) PaintWindow(reinterpret_cast<TCanvas*>(msg.WParam));
      msg.Result = 1;
      return;
    case WM_PAINT:
      msg.Result = 0;  // the erase step painted everything
      return;
    case WM_TIMER:
      // A timer message can still arrive after Close, so it is dropped here.
      if (closed_) return;
      switch (msg.WParam) {
        case kHoverTimerId: PollMouse(); return;
        case kMorphTimerId: MorphTick(); return;
        case kScrollTimerId:
          // Each tick moves one row in the active direction; at the end of the list, scrolling
          // stops and the markers repaint.
          if (scrollDirection_ == 1 && CanScrollUp()) ScrollUp(false);
          else if (scrollDirection_ == 2 && CanScrollDown()) ScrollDown(false);
          else StopScroll();
          return;
        default: break;
      }
      break;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
      // Choosing happens on release, so a press that opened the menu does not also pick a row.
      return;  // pressing does nothing; the release chooses
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
      // The low and high words of LParam are the client x and y.
      if (!closed_) MouseUp(Point(LoWord(msg.LParam), HiWord(msg.LParam)), msg.Msg == WM_LBUTTONUP);
      return;
    default: break;
  }
  TPopupWindow::WndProc(msg);
}

// ---- the mouse ----------------------------------------------------------------------------------

void TbsSkinPopupWindow::PollMouse() {
  // Runs on the hover timer. When the cursor has not moved since the last poll, nothing is done.
  const TPoint p = GetCursorPos();
  if (p == lastCursor_) return;
  lastCursor_ = p;
  // The window on top at the point: the last open window that holds it.
  TbsSkinPopupWindow* top = nullptr;
  // Later windows in the stack are deeper submenus, so the scan from the end finds the topmost
  // window under the cursor.
  for (int i = menu_->WindowCount() - 1; i >= 0 && !top; --i) {
    TbsSkinPopupWindow* w = menu_->Window(i);
    if (w->Visible() && PtInRect(w->BoundsRect(), p)) top = w;
  }
  if (top == this) {
    TrackAt(ScreenToClient(p));
  } else if (scrolling_ && scrollDirection_ != 0) {
    StopScroll();
  }
}

void TbsSkinPopupWindow::TrackAt(TPoint p) {
  // Entering a scroll band starts scrolling that way if more rows lie there; leaving both bands
  // stops it.
  if (scrolling_) {
    const TRect topBand = Rect(itemArea_.Left, itemArea_.Top, itemArea_.Right, itemArea_.Top + kScrollBand);
    const TRect bottomBand = Rect(itemArea_.Left, itemArea_.Bottom - kScrollBand, itemArea_.Right, itemArea_.Bottom);
    if (PtInRect(topBand, p)) {
      if (scrollDirection_ == 0 && CanScrollUp()) StartScroll(1);
    } else if (PtInRect(bottomBand, p)) {
      if (scrollDirection_ == 0 && CanScrollDown()) StartScroll(2);
    } else if (scrollDirection_ != 0) {
      StopScroll();
    }
  }
  if (items_.empty()) return;
  // When no row is under the point, selected_ keeps its value, so moving over frame or bands keeps
  // the current highlight.
  prevSelected_ = selected_;
  for (int i = 0; i < ItemCount(); ++i)
    if (Row(i)->InRange && PtInRect(Row(i)->Bounds, p)) { selected_ = i; break; }
  // An index past the row list counts as no selection.
  if (selected_ >= ItemCount()) selected_ = -1;
  // Hovering again over a row that was chosen by keyboard hands it to the mouse: for a row with
  // children, entering it again this way arms the submenu timer.
  if (selected_ == prevSelected_ && selected_ != -1) {
    TbsSkinMenuItem* row = Row(selected_);
    if (row->KeySelected) {
      row->KeySelected = false;
      if (row->SourceItem()->Count() > 0) EnterRow(row, false);
    }
    return;
  }
  if (selected_ == prevSelected_) return;
  // The old row is left before the new one is entered; dividers and other rows that cannot be
  // selected are neither left nor entered.
  if (prevSelected_ >= 0 && prevSelected_ < ItemCount() && Row(prevSelected_)->Selectable())
    LeaveRow(Row(prevSelected_));
  if (selected_ >= 0 && Row(selected_)->Selectable()) EnterRow(Row(selected_), false);
}

void TbsSkinPopupWindow::MouseUp(TPoint p, bool left) {
  // Tracking first makes a release over a row that no poll has seen yet select that row.
  TrackAt(p);
  // Storing the screen point keeps the next poll from tracking the same spot again.
  lastCursor_ = ClientToScreen(p);
  if (!left || selected_ < 0) return;
  TbsSkinMenuItem* row = Row(selected_);
  // selected_ can point to a row away from the cursor, so the hit is checked again; dividers are
  // never clicked.
  if (row->InRange && PtInRect(row->Bounds, p) && !row->IsDivider()) ClickRow(row);
}

// ---- row events ---------------------------------------------------------------------------------

void TbsSkinPopupWindow::EnterRow(TbsSkinMenuItem* row, bool viaKeyboard) {
  // Open-submenu marks of sibling rows are cleared; their windows are closed when ItemEvent runs
  // CloseFrom.
  row->Highlighted = true;
  for (auto& other : items_)
    if (other.get() != row && other->SubmenuOpen) {
      other->SubmenuOpen = false;
      other->Refresh();
    }
  // A keyboard-chosen row touched by the mouse only repaints, so its state does not change.
  if (row->KeySelected && !viaKeyboard) {
    row->Refresh();
  } else if (row->SubmenuOpen) {
    const int next = menu_->IndexOfWindow(this) + 1;
    // With this window at 0, its submenu at 1 and a deeper one at 2, the count is 3, so window 2
    // closes and the marks inside window 1 are cleared.
    if (next + 1 < menu_->WindowCount()) {
      menu_->CloseFrom(next + 1);
      TbsSkinPopupWindow* sub = menu_->Window(next);
      for (int i = 0; i < sub->ItemCount(); ++i)
        if (sub->Row(i)->SubmenuOpen) { sub->Row(i)->SubmenuOpen = false; sub->Row(i)->Refresh(); }
    }
  } else {
    row->Refresh();
    menu_->ItemEvent(this, row, viaKeyboard, false);
  }
  // The hint follows the last entered row.
  HintText = row->SourceItem()->Hint;
}

void TbsSkinPopupWindow::LeaveRow(TbsSkinMenuItem* row) {
  row->Highlighted = false;
  row->KeySelected = false;
  // A row with an open submenu keeps its open look while the cursor moves into that submenu.
  if (!row->SubmenuOpen) row->Refresh();
  // A hover delay armed for this row is dropped, so its submenu never opens late.
  menu_->CancelPending(row);
}

void TbsSkinPopupWindow::ClickRow(TbsSkinMenuItem* row) {
  row->KeySelected = false;
  // Rows whose submenu is already open, and disabled items, ignore clicks.
  if (!row->SubmenuOpen && row->SourceItem()->Enabled) menu_->ItemEvent(this, row, false, true);
}

// ---- scrolling ----------------------------------------------------------------------------------

bool TbsSkinPopupWindow::CanScrollUp() const { return firstVisible_ > 0; }
// True while the last shown index is below the last row. With 30 rows, firstVisible_ 20 and 9
// shown: 28 < 29.
bool TbsSkinPopupWindow::CanScrollDown() const { return firstVisible_ + shownCount_ - 1 < ItemCount() - 1; }

// The rows are about to move, so any submenu of this window is closed and the markers repaint in
// their active color.
void TbsSkinPopupWindow::StartScroll(int direction) {
  scrollDirection_ = direction;
  Invalidate();
  const int index = menu_->IndexOfWindow(this);
  if (index + 1 < menu_->WindowCount()) menu_->CloseFrom(index + 1);
  SetTimer(this, kScrollTimerId, kScrollInterval);
}

void TbsSkinPopupWindow::StopScroll() {
  scrollDirection_ = 0;
  Invalidate();
  KillTimer(this, kScrollTimerId);
}

// The first row index of the last page. Counting back from the bottom band while the running top
// stays at or above kScrollBand: with bottom 230, band 12 and rows of 20, ten rows fit, so it
// returns the count minus 10.
int TbsSkinPopupWindow::LastPageStart() const {
  int a = itemArea_.Bottom - kScrollBand;
  int k = 0;
  for (int i = ItemCount() - 1; i >= 0; --i) {
    a -= Row(i)->RowHeight();
    if (a < kScrollBand) break;
    ++k;
  }
  return ItemCount() - k;
}

// wrap is true only for keyboard moves and jumps from the top to the last page; the scroll timer
// passes false and stops at the end.
void TbsSkinPopupWindow::ScrollUp(bool wrap) {
  // Moving rows invalidates the composed picture, so the frame is redrawn under them.
  if (firstVisible_ > 0) --firstVisible_;
  else if (wrap) firstVisible_ = LastPageStart();
  else return;
  LayoutRows();
  pictureValid_ = false;
  Invalidate();
}

// Mirrors ScrollUp; with wrap, the list jumps back to its first row.
void TbsSkinPopupWindow::ScrollDown(bool wrap) {
  if (CanScrollDown()) ++firstVisible_;
  else if (wrap) firstVisible_ = 0;
  else return;
  LayoutRows();
  pictureValid_ = false;
  Invalidate();
}

// ---- keys ---------------------------------------------------------------------------------------

void TbsSkinPopupWindow::HandleKey(unsigned vk) {
  // An accelerator match wins over the navigation keys; the matched row is entered, the old one
  // left, and then it is clicked.
  if (!Visible() || closed_) return;
  TBusy busy(busy_);
  for (int i = 0; i < ItemCount(); ++i) {
    TbsSkinMenuItem* row = Row(i);
    if (!IsAccel(vk, row->SourceItem()->Caption)) continue;
    EnterRow(row, false);
    if (selected_ >= 0 && selected_ != i && selected_ < ItemCount()) LeaveRow(Row(selected_));
    selected_ = i;
    ClickRow(row);
    return;
  }
  switch (vk) {
    case VK_RETURN:
      if (selected_ >= 0) ClickRow(Row(selected_));
      break;
    case VK_ESCAPE:
    case VK_LEFT: {
      // Left only goes back a level, so it is ignored when only the top window is open; Escape
      // closes even the top window.
      if (vk == VK_LEFT && menu_->WindowCount() < 2) break;
      TbsSkinMenu* menu = menu_;
      // This window and every deeper one close; the parent row that opened this window is then
      // shown as closed.
      menu->CloseFrom(menu->IndexOfWindow(this));
      if (menu->WindowCount() > 0) {
        TbsSkinPopupWindow* last = menu->Window(menu->WindowCount() - 1);
        if (last->selected_ >= 0) {
          last->Row(last->selected_)->SubmenuOpen = false;
          last->Row(last->selected_)->Refresh();
        }
      }
      break;
    }
    case VK_UP: PrevRow(); break;
    case VK_DOWN: NextRow(); break;
    case VK_RIGHT:
      // Right opens only rows with children; on other rows it does nothing.
      if (selected_ >= 0 && Row(selected_)->SourceItem()->Count() > 0) ClickRow(Row(selected_));
      break;
    default: break;
  }
}

// The new row is entered before the old one is left, matching the accelerator path in HandleKey.
void TbsSkinPopupWindow::SelectRow(int index) {
  if (index == selected_) return;
  const int old = selected_;
  selected_ = index;
  EnterRow(Row(index), true);
  if (old >= 0 && old < ItemCount()) LeaveRow(Row(old));
}

// Moves down to the next selectable row and wraps to the top. When the selected row is the last
// shown and no automatic scroll runs, the list first moves one row: with firstVisible_ 20 and 9
// shown, selected row 28 brings row 29 into view.
void TbsSkinPopupWindow::NextRow() {
  if (items_.empty()) return;
  auto atBottom = [&](int i) { return scrolling_ && scrollDirection_ == 0 && firstVisible_ + shownCount_ == i + 1; };
  if (selected_ >= 0 && atBottom(selected_)) ScrollDown(true);
  int i = selected_ < 0 ? 0 : selected_ + 1;
  if (i >= ItemCount()) i = 0;
  for (; i < ItemCount(); ++i) {
    if (Row(i)->Selectable()) { SelectRow(i); return; }
    // A skipped row at the bottom scrolls the list so that the search stays in view.
    if (atBottom(i)) ScrollDown(true);
  }
}

// Mirror of NextRow: moves up, wraps to the last row and scrolls when the selected row is the
// first shown.
void TbsSkinPopupWindow::PrevRow() {
  if (items_.empty()) return;
  auto atTop = [&](int i) { return scrolling_ && scrollDirection_ == 0 && firstVisible_ == i; };
  if (selected_ >= 0 && atTop(selected_)) ScrollUp(true);
  int i = selected_ < 0 ? ItemCount() - 1 : selected_ - 1;
  if (i < 0) i = ItemCount() - 1;
  for (; i >= 0; --i) {
    if (Row(i)->Selectable()) { SelectRow(i); return; }
    if (atTop(i)) ScrollUp(true);
  }
}

// ---- morphing -----------------------------------------------------------------------------------

void TbsSkinPopupWindow::MorphTick() {
  // Only skinned rows step. The timer stops on the first tick in which no row needed a step.
  bool stepped = false;
  if (windowSkin_)
    for (auto& row : items_)
      if (row->CanMorph() && row->NeedsMorphStep()) {
        row->MorphStep();
        stepped = true;
      }
  if (!stepped) KillTimer(this, kMorphTimerId);
}

// ---- the menu -----------------------------------------------------------------------------------

TbsSkinMenu::TbsSkinMenu(TComponent* owner, TForm* hostForm)
    : TComponent(owner), hostForm_(hostForm), submenuTimer_(new TTimer(this)) {
  // Default item font, and a one-shot submenu delay timer that stays disabled until a row with
  // children is hovered.
  ItemFont.Name = "Arial";
  ItemFont.Height = 14;
  submenuTimer_->SetEnabled(false);
  submenuTimer_->SetInterval(kSubmenuDelay);
  submenuTimer_->SetOnTimer([this](TComponent*) { SubmenuTimerTick(); });
}

// After alive_ is cleared, deferred FreeClosed calls from CallAfter skip their work, and this
// final FreeClosed deletes the spare windows as well.
TbsSkinMenu::~TbsSkinMenu() {
  BeginDestroy();
  *alive_ = false;
  CloseFrom(0);
  FreeClosed();
}

// Drops references to removed components; losing the skin also drops the cached looks and closes
// every window, because they draw from it.
void TbsSkinMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == source_) source_ = nullptr;
  if (component == commandTarget_) commandTarget_ = nullptr;
  if (component == menuSkin_) {
    menuSkin_ = nullptr;
    InvalidateLooks();
    CloseFrom(0);
  }
}

// Without a skin, or with an empty one, windows use the built-in look.
TbsSkinPopupWindow* TbsSkinMenu::NewWindow() {
  TbsDataSkinPopupWindow* desc = menuSkin_ && !menuSkin_->Empty() ? &menuSkin_->PopupWindow : nullptr;
  TbsSkinPopupWindow* w;
  // A closed window whose handlers are done is taken at once.
  for (auto it = closed_.begin(); it != closed_.end(); ++it)
    if (!(*it)->Busy()) {
      // At most one closed window moves to the spares per call; windows still inside a handler
      // stay in closed_.
      spare_.push_back(*it);
      closed_.erase(it);
      break;
    }
  if (!spare_.empty()) {
    w = spare_.back();
    spare_.pop_back();
    w->Reset(desc);
  } else {
    w = new TbsSkinPopupWindow(this, desc);
  }
  // The new window becomes the deepest level of the stack.
  windows_.push_back(w);
  return w;
}

// What every opening starts with: the open windows closed, the source and the skin taken (with
// their removal notifications), the monitor's area read.
void TbsSkinMenu::BeginShow(TControl* source, TbsSkinData* skin) {
  // firstWindow_ is true only when no menu was open, so only a fresh opening fades in.
  firstWindow_ = !isOpen_;
  if (!windows_.empty()) CloseFrom(0);
  if (source_) source_->RemoveFreeNotification(this);
  source_ = source;
  if (source_) source_->FreeNotification(this);
  GetMonitorArea(hostForm_, true, screenArea_);
  if (menuSkin_ != skin) InvalidateLooks();
  if (menuSkin_ && menuSkin_ != skin) menuSkin_->RemoveFreeNotification(this);
  menuSkin_ = skin;
  if (menuSkin_) menuSkin_->FreeNotification(this);
}

// A missing item or an out-of-range start opens nothing, but the earlier menu is still closed by
// BeginShow.
void TbsSkinMenu::ShowMenu(TControl* source, TbsSkinData* skin, int startIndex, const TRect& anchor, TMenuItem* item,
                           bool popupUp) {
  BeginShow(source, skin);
  if (item && startIndex >= 0 && startIndex < item->Count()) {
    isOpen_ = true;
    NewWindow()->Show(anchor, item, popupUp, false, startIndex);
    // Submenus opened later do not fade.
    firstWindow_ = false;
  }
}

void TbsSkinMenu::ShowMergedMenu(TControl* source, TbsSkinData* skin, int startIndex, TMenuItem* first,
                                 TMenuItem* second, const TRect& anchor, bool popupUp) {
  BeginShow(source, skin);
  // The first parent must have items; the start may fall inside either parent's range.
  if (!first || first->Count() == 0) return;
  const int total = first->Count() + (second ? second->Count() : 0);
  if (startIndex < 0 || startIndex >= total) return;
  isOpen_ = true;
  NewWindow()->ShowMerged(anchor, first, second, popupUp, false, startIndex);
  firstWindow_ = false;
}

void TbsSkinMenu::SendClosed(TControl* target, unsigned msg) {
  if (target) target->Perform(msg, 0, 0);
}

// Pops windows deeper than index from the back. A pending submenu delay belonging to a closing row
// is cancelled so the timer never fires for it.
void TbsSkinMenu::CloseFrom(int index) {
  index = std::max(index, 0);
  while (int(windows_.size()) > index) {
    TbsSkinPopupWindow* w = windows_.back();
    windows_.pop_back();
    for (int i = 0; i < w->ItemCount(); ++i)
      if (pendingItem_ == w->Row(i)) {
        pendingItem_ = nullptr;
        submenuTimer_->SetEnabled(false);
      }
    w->Close();
    closed_.push_back(w);
  }
  if (!closed_.empty()) {
    // Freed from the message loop: a window may be closing from its own handler.
    std::weak_ptr<bool> alive = alive_;
    // The weak pointer lets a call queued before destruction notice that the menu is gone.
    CallAfter(0, [this, alive] { if (auto a = alive.lock(); a && *a) FreeClosed(); });
  }
  // Only closing from the top window ends the menu and sends the notices.
  if (index != 0) return;
  const bool wasOpen = isOpen_;
  isOpen_ = false;
  submenuTimer_->SetEnabled(false);
  // With no menu open and no source, there is nobody to tell.
  if (!wasOpen && !source_) return;
  // The source is kept so that ItemEvent can send it the command-done message after an item's
  // Click.
  commandTarget_ = source_;
  if (TControl* source = source_) {
    source_ = nullptr;
    SendClosed(source, WM_SKINMENU_CLOSED);
  }
  if (OnMenuClose) {
    // The handler is taken out and cleared before it runs, so it fires once per close and may
    // install a new one.
    TNotifyEvent handler = std::move(OnMenuClose);
    OnMenuClose = nullptr;
    handler(this);
  }
}

// closed_ is moved out first, so windows closed during this loop wait for the next deferred call.
// While the menu lives, up to kSpareWindows are kept for reuse.
void TbsSkinMenu::FreeClosed() {
  auto closed = std::move(closed_);
  closed_.clear();
  const bool keep = *alive_;
  for (TbsSkinPopupWindow* w : closed) {
    if (keep && int(spare_.size()) < kSpareWindows) spare_.push_back(w);
    else delete w;
  }
  if (!keep) {
    for (TbsSkinPopupWindow* w : spare_) delete w;
    spare_.clear();
  }
}

// The cache is emptied lazily on the first lookup after looksValid_ becomes false.
const TBitmap* TbsSkinMenu::FindLook(const std::string& key) {
  if (!looksValid_) {
    rowLooks_.clear();
    looksValid_ = true;
  }
  auto it = rowLooks_.find(key);
  return it == rowLooks_.end() ? nullptr : &it->second;
}

// When the cache is full, it is cleared completely rather than losing one entry.
void TbsSkinMenu::KeepLook(const std::string& key, const TBitmap& look) {
  if (rowLooks_.size() >= kRowLookCache) rowLooks_.clear();
  rowLooks_[key] = look;
}

// Widths are cached under a key made of the font name, height, style and charset, separated by
// '\x01', followed by the text.
int TbsSkinMenu::TextWidth(const TFont& font, const std::string& text) {
  // The font's part of the key is made again only when the font is not the last one asked for.
  if (font.Name != widthFont_.Name || font.Height != widthFont_.Height || font.Style != widthFont_.Style ||
      font.Charset != widthFont_.Charset || widthFontKey_.empty()) {
    widthFont_ = font;
    widthFontKey_ = font.Name + '\x01' + std::to_string(font.Height) + '\x01' + std::to_string(font.Style) + '\x01' +
                    std::to_string(font.Charset) + '\x01';
  }
  std::string key;
  key.reserve(widthFontKey_.size() + text.size());
  key += widthFontKey_;
  key += text;
  auto it = textWidths_.find(key);
  if (it != textWidths_.end()) return it->second;
  // When the cache is full it is cleared, and a 1×1 bitmap supplies the canvas used for measuring.
  if (textWidths_.size() >= kTextWidthCache) textWidths_.clear();
  if (measure_.Empty()) measure_.SetSize(1, 1);
  measure_.Canvas()->Font = font;
  const int w = measure_.Canvas()->TextWidth(text);
  textWidths_.emplace(std::move(key), w);
  return w;
}

// Unlike CloseFrom(0), this also tells the host form that the menu closed.
void TbsSkinMenu::CloseAll() {
  CloseFrom(0);
  submenuTimer_->SetEnabled(false);
  pendingItem_ = nullptr;
  SendClosed(hostForm_, WM_SKINMENU_CLOSED);
}

// A window not in the stack gives WindowCount(), which callers compare against to test membership.
int TbsSkinMenu::IndexOfWindow(const TbsSkinPopupWindow* window) const {
  auto it = std::find(windows_.begin(), windows_.end(), window);
  return int(it - windows_.begin());
}

// Keys go to the deepest open window.
void TbsSkinMenu::HandleKey(unsigned vk) {
  if (!windows_.empty()) windows_.back()->HandleKey(vk);
}

void TbsSkinMenu::CancelPending(TbsSkinMenuItem* row) {
  if (pendingItem_ != row) return;
  submenuTimer_->SetEnabled(false);
  pendingItem_ = nullptr;
}

// The row's client bounds are shifted by the parent window's position to give the screen anchor;
// the submenu lists its rows from the first.
void TbsSkinMenu::OpenSubmenu(TbsSkinPopupWindow* parent, TbsSkinMenuItem* row) {
  row->SubmenuOpen = true;
  row->Refresh();
  TRect r = row->Bounds;
  const TPoint origin = Point(parent->Left(), parent->Top());
  OffsetRect(r, origin.X, origin.Y);
  NewWindow()->Show(r, row->SourceItem(), false, true, 0);
}

// A row without children closes deeper windows on hover; on click it closes the whole menu, runs
// Click and then notifies the stored source. A row with children arms the delay timer on mouse
// hover, ignores keyboard hover, and on click runs Click and opens its submenu.
void TbsSkinMenu::ItemEvent(TbsSkinPopupWindow* window, TbsSkinMenuItem* row, bool viaKeyboard, bool click) {
  TMenuItem* item = row->SourceItem();
  const int index = IndexOfWindow(window);
  if (item->Count() == 0) {
    submenuTimer_->SetEnabled(false);
    pendingItem_ = nullptr;
    if (!click) {
      CloseFrom(index + 1);
      return;
    }
    CloseAll();
    // The menu is gone before the command runs.
    item->Click();
    if (TControl* target = commandTarget_) {
      commandTarget_ = nullptr;
      SendClosed(target, WM_SKINMENU_COMMANDDONE);
    }
    return;
  }
  if (!click) {
    if (viaKeyboard) return;
    CloseFrom(index + 1);
    pendingItem_ = row;
    submenuTimer_->SetEnabled(false);
    // Disabling and then enabling restarts the interval, so the delay counts from this hover.
    submenuTimer_->SetEnabled(true);
    return;
  }
  item->Click();
  submenuTimer_->SetEnabled(false);
  pendingItem_ = nullptr;
  // When the Click handler closed the menu, IndexOfWindow's stored index no longer fits the stack,
  // and no submenu opens.
  if (index >= WindowCount()) return;  // the click handler closed the menu
  CloseFrom(index + 1);
  OpenSubmenu(window, row);
}

// One-shot: it fires once per arming and opens the pending row's submenu only if that row's window
// is still in the stack.
void TbsSkinMenu::SubmenuTimerTick() {
  submenuTimer_->SetEnabled(false);
  TbsSkinMenuItem* row = pendingItem_;
  pendingItem_ = nullptr;
  if (row && IndexOfWindow(row->Window()) < WindowCount()) ItemEvent(row->Window(), row, false, true);
}
