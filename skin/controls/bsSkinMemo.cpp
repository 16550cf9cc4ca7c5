/*
 * Wraps the platform memo so that it draws its own frame in the non-client area, takes fonts and
 * colours from a named skin description, and can paint a skin picture behind the text. WndProc is
 * the hub. It sizes and paints the frame and turns mouse-enter, mouse-leave and focus messages
 * into ActiveChanged calls that swap between the normal and active colours. It also filters edits
 * under the read-only rule, and after messages that can move or change the text it calls
 * UpdateScrollBar so the external bar's range, page and position match the edit's lines. Moving
 * the bar comes back through its OnChange to ScrollBarChanged, and updatingBar_ keeps the two
 * directions from feeding each other. The description is looked up again before every frame
 * measure and paint, so after a skin swap a frame change and repaint are enough.
 */
#include "bsSkinMemo.h"

#include <algorithm>

#include "Clipboard.h"
#include "CustomControls.h"
#include "Menus.h"
#include "bsSkinPopupMenu.h"
#include "Forms.h"
#include "bsUtils.h"

namespace {

// The plain frame: a button-shadow line outside a button-face line.
constexpr int kPlainFrameWidth = 2;

// Shifts a corner point of the description by the amount the memo is larger than the skin
// rectangle.
TPoint Offset(const TPoint& p, int dx, int dy) { return Point(p.X + dx, p.Y + dy); }

}  // namespace

// Starts in the plain look: Arial, 14 high and black, kept as defaultFont_. The native scroll bars
// are off so that only the external skinned bar scrolls. FrameChanged has the non-client area
// measured again for the 2-pixel plain frame.
TbsSkinMemo::TbsSkinMemo(TComponent* owner) : TMemo(owner) {
  TFont f = Font();
  f.Name = "Arial";
  f.Height = 14;
  f.Color = clBlack;
  SetFont(f);
  defaultFont_ = f;
  SetNativeScrollBars(false, false);
  FrameChanged();
}

// The bar's OnChange lambda captures this memo, so it is cleared here; otherwise a later bar
// change would call into a destroyed memo.
TbsSkinMemo::~TbsSkinMemo() {
  delete editMenu_;
  if (skinData_) skinData_->RemoveFreeNotification(this);
  if (vScrollBar_) {
    vScrollBar_->OnChange = nullptr;
    vScrollBar_->RemoveFreeNotification(this);
  }
}

// ---- properties ---------------------------------------------------------------------------------

void TbsSkinMemo::SetSkinData(TbsSkinData* data) {
  // Stops listening to the old skin data only when it is really replaced, so setting the same
  // object twice keeps its notification.
  if (skinData_ && skinData_ != data) skinData_->RemoveFreeNotification(this);
  skinData_ = data;
  if (skinData_) skinData_->FreeNotification(this);
  // A skin data object that is set but still empty is left alone; a null one still gets
  // ApplySkinChange so the memo falls back to the plain look.
  if (!skinData_ || !skinData_->Empty()) ApplySkinChange();
}

void TbsSkinMemo::SetDefaultFont(const TFont& font) {
  defaultFont_ = font;
  // While a description is in use the skin font wins, so the new default only reaches Font in the
  // plain look.
  if (skinIndex_ == -1) {
    SetFont(font);
    ApplyTextColor();
  }
}

void TbsSkinMemo::SetBitMapBG(bool v) {
  bitMapBG_ = v;
  // With the picture as background the memo paints its own background, so the frame and the whole
  // memo are redrawn.
  SetOwnBackground(v);
  FrameChanged();
  Invalidate();
}

void TbsSkinMemo::SetVScrollBar(TbsSkinScrollBar* bar) {
  if (vScrollBar_ && vScrollBar_ != bar) {
    vScrollBar_->OnChange = nullptr;
    vScrollBar_->RemoveFreeNotification(this);
  }
  vScrollBar_ = bar;
  // A null bar just detaches. A new bar is reset to an empty range before UpdateScrollBar, so it
  // never shows numbers from its earlier use.
  if (!bar) return;
  bar->FreeNotification(this);
  bar->SetMin(0);
  bar->SetMax(0);
  bar->SetPosition(0);
  bar->OnChange = [this](TComponent*) { ScrollBarChanged(); };
  UpdateScrollBar();
}

void TbsSkinMemo::Notification(TComponent* component, TOperation operation) {
  TMemo::Notification(component, operation);
  // Only destruction matters: each pointer to a destroyed skin data or bar is dropped, and losing
  // the skin also drops the description index so the plain look is used.
  if (operation != opRemove) return;
  if (component == skinData_) {
    skinData_ = nullptr;
    skinIndex_ = -1;
  }
  if (component == vScrollBar_) vScrollBar_ = nullptr;
}

bool TbsSkinMemo::Active() { return mouseIn_ || Focused(); }

// ---- description and skin change ----------------------------------------------------------------

TbsDataSkinMemoControl* TbsSkinMemo::MemoDescription() const {
  // Null when the index is -1, out of the skin's control list or there is no skin data.
  if (skinIndex_ < 0 || !skinData_ || skinIndex_ >= int(skinData_->SkinControls.size())) return nullptr;
  return dynamic_cast<TbsDataSkinMemoControl*>(skinData_->SkinControls[std::size_t(skinIndex_)].get());
}

void TbsSkinMemo::FindSkinDescription() {
  // GetControlIndexByName runs on every call, so a renamed SkinDataName or a reloaded skin takes
  // effect at the next frame measure or paint.
  skinIndex_ = (!skinData_ || skinData_->Empty()) ? -1 : skinData_->GetControlIndexByName(SkinDataName);
  TbsDataSkinMemoControl* d = MemoDescription();
  // A description of another kind counts as none: the memo needs a frame and colours.
  if (!d) {
    skinIndex_ = -1;
    return;
  }
  picture_ = skinData_->ActivePicture(d->PictureIndex);
  skinRect_ = d->SkinRect;
  // A description without its own active rectangle uses the normal one for both states.
  activeSkinRect_ = IsNullRect(d->ActiveSkinRect) ? d->SkinRect : d->ActiveSkinRect;
  leftTopPoint_ = d->LeftTopPoint;
  rightTopPoint_ = d->RightTopPoint;
  leftBottomPoint_ = d->LeftBottomPoint;
  rightBottomPoint_ = d->RightBottomPoint;
  clientRect_ = d->ClientRect;
  fontName_ = d->FontName;
  fontStyle_ = d->FontStyle;
  fontHeight_ = d->FontHeight;
  fontColor_ = d->FontColor;
  activeFontColor_ = d->ActiveFontColor;
  bgColor_ = d->BGColor;
  activeBGColor_ = d->ActiveBGColor;
}

void TbsSkinMemo::ApplySkinChange() {
  FindSkinDescription();
  // Starts from the default font and overlays the skin's name, style and height only when
  // UseSkinFont is on; the colour is set apart by ApplyTextColor.
  TFont f = defaultFont_;
  if (skinIndex_ != -1) {
    if (UseSkinFont) {
      f.Name = fontName_;
      f.Style = fontStyle_;
      f.Height = fontHeight_;
    }
    SetColor(bgColor_);
  }
  // The skin's resource strings set the charset even in the plain look.
  if (skinData_ && skinData_->ResourceStrData()) f.Charset = skinData_->ResourceStrData()->CharSet;
  SetFont(f);
  UpdateScrollBar();
  // FrameChanged must follow FindSkinDescription so WM_NCCALCSIZE insets the text by the new
  // description's frame.
  FrameChanged();
  // Setting Align to alNone and back to the same value has the bar aligned afresh after the frame
  // change.
  if (vScrollBar_ && vScrollBar_->Align() != alNone) {
    const TAlign a = vScrollBar_->Align();
    vScrollBar_->SetAlign(alNone);
    vScrollBar_->SetAlign(a);
  }
  ApplyTextColor();
  Invalidate();
}

void TbsSkinMemo::ApplyTextColor() {
  TFont f = Font();
  // Precedence: a disabled memo is always gray, then the plain look takes the default font's
  // colour, then the skin's active or normal colour applies.
  if (!Enabled()) f.Color = clGrayText;
  else if (skinIndex_ == -1) f.Color = defaultFont_.Color;
  else f.Color = Active() ? activeFontColor_ : fontColor_;
  // The font is set only when the colour differs, so repeated calls cost no font change.
  if (f.Color != Font().Color) SetFont(f);
}

void TbsSkinMemo::ActiveChanged(bool wasActive) {
  const bool active = Active();
  // wasActive is Active() from before the state flag changed, so a change that keeps the memo
  // active, such as focus arriving while the mouse is over it, does nothing.
  if (active == wasActive) return;
  if (skinIndex_ != -1) {
    ApplyTextColor();
    // With the picture background the colour is not swapped, since the picture covers it.
    if (!bitMapBG_) SetColor(active ? activeBGColor_ : bgColor_);
  }
  Invalidate();
}

// ---- frame and background -----------------------------------------------------------------------

void TbsSkinMemo::PaintFrame(TCanvas* c) {
  FindSkinDescription();
  const int W = Width(), H = Height();
  // Plain frame: a shadow line on the outer pixel and a face line inside it, matching
  // kPlainFrameWidth.
  if (skinIndex_ == -1 || !picture_) {
    c->Brush.Style = bsSolid;
    c->Brush.Color = clBtnShadow;
    c->FrameRect(Rect(0, 0, W, H));
    c->Brush.Color = clBtnFace;
    c->FrameRect(Rect(1, 1, W - 1, H - 1));
    return;
  }
  // The corners of the description are moved by the size difference. With a 100-pixel-wide skin
  // rectangle and a 250-pixel-wide memo, dW is 150, and the right-hand corners and the client
  // rectangle's right edge move 150 pixels to the right.
  const int dW = W - RectWidth(skinRect_), dH = H - RectHeight(skinRect_);
  const TRect source = Active() ? activeSkinRect_ : skinRect_;
  TBitmap left, top, right, bottom;
  BuildFrameStrips(leftTopPoint_, rightTopPoint_, leftBottomPoint_, rightBottomPoint_, clientRect_, leftTopPoint_,
                   Offset(rightTopPoint_, dW, 0), Offset(leftBottomPoint_, 0, dH), Offset(rightBottomPoint_, dW, dH),
                   Rect(clientRect_.Left, clientRect_.Top, clientRect_.Right + dW, clientRect_.Bottom + dH), &left,
                   &top, &right, &bottom, picture_, source, W, H, false, false, false, false);
  // Top spans the full width at the top. Left and right start under it, and bottom sits at the
  // lower edge, so the four strips meet without overlap at the corners.
  if (!top.Empty()) c->Draw(0, 0, top);
  if (!left.Empty()) c->Draw(0, top.Height(), left);
  if (!right.Empty()) c->Draw(W - right.Width(), top.Height(), right);
  if (!bottom.Empty()) c->Draw(0, H - bottom.Height(), bottom);
}

void TbsSkinMemo::PaintBackground(TCanvas* c) {
  // Only the text area is filled, and a zero-sized area skips the work.
  const TRect area = TextArea();
  const int w = RectWidth(area), h = RectHeight(area);
  if (w <= 0 || h <= 0) return;
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(w, h);
  FindSkinDescription();
  if (skinIndex_ == -1 || !picture_) {
    b.Canvas()->Brush.Style = bsSolid;
    b.Canvas()->Brush.Color = clWindow;
    b.Canvas()->FillRect(Rect(0, 0, w, h));
  } else {
    const TRect source = Active() ? activeSkinRect_ : skinRect_;
    // The tile is the client part of the source rectangle, repeated across the whole text area.
    const TRect tile = Rect(source.Left + clientRect_.Left, source.Top + clientRect_.Top, source.Left + clientRect_.Right,
                            source.Top + clientRect_.Bottom);
    TileSkinRect(tile, Rect(0, 0, w, h), &b, picture_, source, w, h);
  }
  c->Draw(0, 0, b);
}

// ---- scroll bar ---------------------------------------------------------------------------------

void TbsSkinMemo::UpdateScrollBar() {
  // updatingBar_ also stops the bar's OnChange from re-entering here through ScrollBarChanged.
  if (!vScrollBar_ || updatingBar_) return;
  if (!Enabled()) {
    vScrollBar_->SetEnabled(false);
    return;
  }
  // The edit's own count of whole visible lines: a count from the font's height alone can
  // differ from its layout by a line and leave the last line out of the bar's reach.
  const int visible = VisibleLineCount();
  const int lines = ViewLineCount();
  const int first = FirstVisibleLine();
  updatingBar_ = true;
  if (visible < lines) {
    // The page is visible + 1 and the max is lines, so the bar's top position is lines - page + 1
    // = lines - visible. With 30 lines and 10 visible, the page is 11 and the top position is 20,
    // which is the first visible line when the last line shows.
    vScrollBar_->SetRange(0, lines, visible + 1, first);
    if (!vScrollBar_->Enabled()) vScrollBar_->SetEnabled(true);
  } else {
    // All lines fit: the bar gets an empty range and is disabled.
    vScrollBar_->SetRange(0, 0, 0, 0);
    if (vScrollBar_->Enabled()) vScrollBar_->SetEnabled(false);
  }
  updatingBar_ = false;
}

void TbsSkinMemo::ScrollBarChanged() {
  if (!vScrollBar_ || updatingBar_) return;
  // The bar's position counts in lines, as UpdateScrollBar set it up, so it goes straight to the
  // edit as the new first line.
  Perform(WM_VSCROLL, SB_THUMBPOSITION, LPARAM(vScrollBar_->Position()));
  Invalidate();
}

// ---- context menu -------------------------------------------------------------------------------

void TbsSkinMemo::ShowEditMenu(int x, int y) {
  // The menu of the previous request has closed by now; a new one reflects the state of now.
  delete editMenu_;
  editMenu_ = new TbsSkinPopupMenu(nullptr);
  TComponent* form = nullptr;
  // The loop keeps overwriting form, so the outermost form among the ancestors ends up as
  // SearchForm.
  for (TWinControl* p = Parent(); p; p = p->Parent())
    if (dynamic_cast<TForm*>(p)) form = p;
  editMenu_->SearchForm = form;
  const TbsResourceStrData* strings = skinData_ ? skinData_->ResourceStrData() : nullptr;
  const auto caption = [&](const char* name, const char* plain) {
    // Skins with resource strings give translated captions; otherwise the English text is used.
    return strings ? strings->GetResStr(name) : std::string(plain);
  };
  const bool selection = SelLength() > 0;
  const auto add = [&](const std::string& text, bool enabled, std::function<void()> run) {
    auto* item = new TMenuItem(editMenu_);
    item->Caption = text;
    item->Enabled = enabled;
    if (run) item->OnClick = [run](TComponent*) { run(); };
    editMenu_->Items()->Add(item);
  };
  add(caption("EDIT_UNDO", "Undo"), CanUndo(), [this] { Undo(); });
  add("-", true, nullptr);
  add(caption("EDIT_CUT", "Cut"), selection && !readOnly_, [this] { CutToClipboard(); });
  add(caption("EDIT_COPY", "Copy"), selection, [this] { CopyToClipboard(); });
  add(caption("EDIT_PASTE", "Paste"), Clipboard()->HasText() && !readOnly_, [this] { PasteFromClipboard(); });
  add(caption("EDIT_DELETE", "Delete"), selection && !readOnly_, [this] { ClearSelection(); });
  add("-", true, nullptr);
  // Select All is off when everything, or nothing of an empty text, is already selected.
  add(caption("EDIT_SELECTALL", "Select All"), SelText() != Text(), [this] { SelectAll(); });
  if (x < 0 || y < 0) {
    // From the keyboard: the memo's centre.
    const TPoint o = ClientToScreen(Point(0, 0));
    x = o.X + Width() / 2;
    y = o.Y + Height() / 2;
  }
  editMenu_->PopupForControl(this, x, y);
}

// ---- messages -----------------------------------------------------------------------------------

bool TbsSkinMemo::RefusedByReadOnly(const TMessage& msg) const {
  // Without the memo's read-only flag nothing is refused. Arrow keys and other WM_KEYDOWN codes
  // pass, so the caret still moves.
  if (!readOnly_) return false;
  switch (msg.Msg) {
    case WM_CHAR:
      return msg.WParam != 3;  // Ctrl+C copies
    case WM_KEYDOWN:
      return msg.WParam == VK_DELETE;
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
      return true;
    default:
      return false;
  }
}

void TbsSkinMemo::WndProc(TMessage& msg) {
  // Refused messages never reach the platform edit, so the text cannot change through them.
  if (RefusedByReadOnly(msg)) {
    msg.Result = 0;
    return;
  }
  switch (msg.Msg) {
    case EM_CANUNDO:
      // Reporting no undo also keeps Undo disabled in the edit menu.
      if (readOnly_) {
        msg.Result = 0;
        return;
      }
      break;
    case WM_NCCALCSIZE: {
      FindSkinDescription();
      TRect& r = reinterpret_cast<TNCCalcSizeParams*>(msg.LParam)->rgrc[0];
      if (skinIndex_ == -1) {
        // Plain look: 2 pixels off each side. Skinned: left and top lose clientRect_'s offsets and
        // right and bottom lose what lies beyond it. With a 100x50 skin rectangle and a client
        // rectangle of (3,3,97,47), that is 3 pixels on every side.
        r = Rect(r.Left + kPlainFrameWidth, r.Top + kPlainFrameWidth, r.Right - kPlainFrameWidth, r.Bottom - kPlainFrameWidth);
      } else {
        r = Rect(r.Left + clientRect_.Left, r.Top + clientRect_.Top, r.Right - (RectWidth(skinRect_) - clientRect_.Right),
                 r.Bottom - (RectHeight(skinRect_) - clientRect_.Bottom));
      }
      msg.Result = 0;
      return;
    }
    case WM_CONTEXTMENU: {
      const int x = LoWord(msg.LParam), y = HiWord(msg.LParam);
      // The program's own menu takes precedence over the built-in edit menu.
      if (PopupMenu) PopupMenu->Popup(x, y);
      else ShowEditMenu(x, y);
      msg.Result = 1;
      return;
    }
    case WM_NCPAINT:
      // The base edit is not called, so its own border is never drawn over the skin frame.
      if (msg.WParam) PaintFrame(reinterpret_cast<TCanvas*>(msg.WParam));
      return;
    case WM_ERASEBKGND:
      // Without the picture the platform edit erases with the memo's colour.
      if (bitMapBG_ && msg.WParam) {
        PaintBackground(reinterpret_cast<TCanvas*>(msg.WParam));
        msg.Result = 1;
        return;
      }
      break;
    case WM_MOUSEWHEEL: {
      const int delta = HiWord(LPARAM(msg.WParam));
      // One line per wheel message whatever the size of delta; only its sign is used.
      Perform(WM_VSCROLL, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
      // With the picture background the whole memo is repainted after it scrolls.
      if (bitMapBG_) Invalidate();
      msg.Result = 1;
      return;
    }
    case CM_MOUSEENTER: {
      const bool was = Active();
      mouseIn_ = true;
      ActiveChanged(was);
      break;
    }
    case CM_MOUSELEAVE: {
      const bool was = Active();
      mouseIn_ = false;
      ActiveChanged(was);
      break;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // Focused() already tells the new state: the old one is its opposite unless the mouse
      // keeps the memo active either way.
      const bool was = mouseIn_ || msg.Msg == WM_KILLFOCUS;
      // The base runs first so Focused() reports the new state before ActiveChanged compares.
      TMemo::WndProc(msg);
      ActiveChanged(was);
      return;
    }
    case CM_ENABLEDCHANGED:
      // The base runs first so Enabled() already has the new value for the bar and the text
      // colour.
      TMemo::WndProc(msg);
      UpdateScrollBar();
      ApplyTextColor();
      return;
    case WM_LBUTTONDOWN:
      // Dragging a selection can scroll the text, so mouse moves update the bar only while the
      // left button is held.
      selectingWithMouse_ = true;
      break;
    case WM_MOUSEMOVE:
      TMemo::WndProc(msg);
      if (selectingWithMouse_) UpdateScrollBar();
      return;
    case WM_LBUTTONUP:
      TMemo::WndProc(msg);
      if (selectingWithMouse_) UpdateScrollBar();
      selectingWithMouse_ = false;
      return;
    case CM_TEXTSCROLLED:
      // Now, and once more when the edit has laid the change out: a line just added may not
      // count yet while the view already scrolls to it.
      UpdateScrollBar();
      // WParam 0 comes from the edit and 1 from the memo's own post; settlePosted_ keeps at most
      // one follow-up in the queue.
      if (msg.WParam == 0 && !settlePosted_) {
        settlePosted_ = true;
        PostMessage(this, CM_TEXTSCROLLED, 1, 0);
      } else if (msg.WParam == 1) {
        settlePosted_ = false;
      }
      if (bitMapBG_) Invalidate();
      return;
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
      // These can add or remove lines, so the bar is updated after the edit has handled them.
      TMemo::WndProc(msg);
      UpdateScrollBar();
      if (bitMapBG_) Invalidate();
      return;
    default:
      break;
  }
  TMemo::WndProc(msg);
}
