/*
 * Gathers drawing helpers for a skinned window interface: rectangle and OS queries, fitting text
 * to a width, painting a parent's background under a child, composing a resized skin bitmap,
 * turning a mask's black pixels into a window region, and drawing small default glyphs. The
 * composition functions share one model: LTPt to RBPt and clRect place the edge middles and client
 * in the source picture, the New points and NewClRect place them in the target, and CopyPiece,
 * TileX, TileY and TileArea do the copying. Masks reach regions through BuildMaskRegionData, which
 * reads pixels via TbsFBitmap and packs black runs into a byte block that RegionFromData turns
 * back into rectangles.
 */
#include "bsUtils.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "Controls.h"
#include "Forms.h"
#include "Screens.h"
#include "Text.h"

// ---- Geometry and system helpers -------------------------------------------------------------

int RectWidth(const TRect& r) { return r.Right - r.Left; }
int RectHeight(const TRect& r) { return r.Bottom - r.Top; }
TRect NullRect() { return TRect{0, 0, 0, 0}; }
// A rectangle with zero or negative width or height counts as null, so inverted rectangles do too.
bool IsNullRect(const TRect& r) { return r.Right - r.Left <= 0 || r.Bottom - r.Top <= 0; }
// A point is null when either coordinate is zero, not only at the origin.
bool IsNullPoint(const TPoint& p) { return p.X == 0 || p.Y == 0; }
bool IsSameRect(const TRect& a, const TRect& b) { return a == b; }
// Unlike a half-open hit test, the right and bottom edges count as inside.
bool PointInRectInclusive(const TRect& r, const TPoint& p) {
  return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
}
bool RectInsideRect(const TRect& a, const TRect& b) {
  return PtInRect(b, Point(a.Left, a.Top)) && PtInRect(b, Point(a.Right, a.Bottom));
}

// Takes major from the low byte and minor from the next byte of the Windows GetVersion result; the
// higher bits are ignored.
void GetOSVersion(int& major, int& minor) {
  const unsigned v = GetVersion();
  major = int(v & 0xFF);
  minor = int((v >> 8) & 0xFF);
}

// True only for version 5.1.
bool IsWindowsXP() {
  int major, minor;
  GetOSVersion(major, minor);
  return major == 5 && minor == 1;
}

bool IsLayeredWindowOS() {
  int major, minor;
  GetOSVersion(major, minor);
  return major == 5 && minor >= 0 && minor <= 2;
}

void SetWindowAlpha(TControl* window, int alpha) { SetWindowOpacity(window, alpha); }

bool IsMultiMonitor() { return MonitorCount() > 1; }

// With workArea the primary monitor's work rectangle is returned as is; otherwise a rectangle of
// the monitor's size anchored at 0,0. If the monitor query fails, r is left unchanged.
void GetScreenArea(bool workArea, TRect& r) {
  TRect m;
  if (!PrimaryMonitorRect(workArea, m)) return;
  r = workArea ? m : Rect(0, 0, m.Width(), m.Height());
}

// On a single monitor this falls back to the primary screen, so window is used only when more than
// one monitor is present.
void GetMonitorArea(TControl* window, bool workArea, TRect& r) {
  if (!IsMultiMonitor()) {
    GetScreenArea(workArea, r);
    return;
  }
  WindowMonitorRect(window, workArea, r);
}

// ---- Text helpers ------------------------------------------------------------------------------

namespace {

// Byte length of the character starting at text[i] in the code page of a font character set.
std::size_t CharLength(const std::string& text, std::size_t i, int charset) {
  const unsigned char b = static_cast<unsigned char>(text[i]);
  // A byte in the last position always counts as one, so a lead byte at the end can never make the
  // walk step past the string.
  if (i + 1 >= text.size()) return 1;
  switch (charset) {
    case CHINESEBIG5_CHARSET:
    case GB2312_CHARSET:
    case 129:  // Hangul
      // Lead bytes 0x81 to 0xFE start two-byte characters in these sets; the trailing byte is not
      // checked.
      return b >= 0x81 && b <= 0xFE ? 2 : 1;
    case 128:  // Shift-JIS
      // Shift-JIS has two lead-byte ranges; every other byte is one character long.
      return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1;
    default:
      return 1;
  }
}

}  // namespace

// Returns at once when the text already fits. Otherwise it tries ever shorter prefixes, each cut
// at a character start and followed by three dots, longest first, and keeps the first that fits;
// for "Hello" it tries "Hell...", "Hel..." and so on down to "...". If even that is too wide, the
// result is still "..." alone.
void TruncateTextToWidth(TCanvas* canvas, std::string& text, int maxWidth) {
  if (canvas->TextWidth(text) <= maxWidth) return;
  // Character starts, so that a double-byte character is never split.
  std::vector<std::size_t> starts;
  // The step is one or two bytes, so starts holds every character boundary from 0 up, never the
  // end of the string.
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i, canvas->Font.Charset)) starts.push_back(i);
  std::size_t n = starts.size();
  while (n > 0) {
    --n;
    // Cutting at starts[n] drops character n and all after it; n counts down, so the first cut
    // tried drops only the last character.
    std::string cut = text.substr(0, starts[n]) + "...";
    if (canvas->TextWidth(cut) <= maxWidth) {
      text = cut;
      return;
    }
  }
  text = "...";
}

void DrawSingleLineText(TCanvas* canvas, const std::string& text, const TRect& r) {
  // An empty string is measured as "W" so its vertical position matches that of a one-line string.
  const int h = canvas->TextHeight(text.empty() ? std::string("W") : text);
  // Saving first lets Restore drop the clip below, so the caller's canvas state is unchanged
  // afterwards.
  canvas->Save();
  canvas->IntersectClipRect(r);
  // Centers vertically only: with a 20-pixel-high r and h of 14, the text starts 3 pixels below
  // r.Top. Overflow on the right is cut by the clip.
  canvas->TextOut(r.Left, r.Top + (RectHeight(r) - h) / 2, text);
  canvas->Restore();
}

namespace {
// Parents that are currently painting into a child's canvas, held in a function-local static.
// Entries are added and removed only by PaintParentBackground.
std::set<const TControl*>& PaintingCopies() {
  static std::set<const TControl*> s;
  return s;
}
}  // namespace

// True only while PaintParentBackground is sending paint messages to this control as a child's
// parent, so its paint code can tell the canvas is not its own.
bool IsPaintingCopy(const TControl* control) { return PaintingCopies().count(control) != 0; }

// Lets the parent paint onto control's canvas: the origin is shifted back by the control's
// position so the parent's coordinates land where the parent would draw them, clipped to the
// parent's client area. Forms get only the erase message; other parents also get a paint message.
// A null control, canvas or parent does nothing.
void PaintParentBackground(TControl* control, TCanvas* canvas) {
  if (!control || !canvas) return;
  TWinControl* parent = control->Parent();
  if (!parent) return;
  // Marked before any message is sent, so the parent's handlers already see IsPaintingCopy as
  // true.
  PaintingCopies().insert(parent);
  canvas->Save();
  try {
    const TPoint o = canvas->Origin();
    // A control at Left 10, Top 5 on an unshifted canvas gets origin (-10, -5): parent pixel (10,
    // 5) lands at the control's (0, 0).
    canvas->SetOrigin(o.X - control->Left(), o.Y - control->Top());
    canvas->IntersectClipRect(Rect(0, 0, parent->ClientWidth(), parent->ClientHeight()));
    parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas), 0);
    if (!dynamic_cast<TForm*>(parent)) parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(canvas), 0);
  } catch (...) {
    canvas->Restore();
    PaintingCopies().erase(parent);
    throw;
  }
  canvas->Restore();
  PaintingCopies().erase(parent);
}

// ---- Picture composition -----------------------------------------------------------------------

namespace {

// Null and empty pictures are treated alike by every copy and tile helper.
bool NoPicture(TBitmap* picture) { return !picture || picture->Empty(); }

// One copy, stretching when the sizes differ. Pieces without area draw nothing.
void CopyPiece(TBitmap* target, const TRect& dst, TBitmap* picture, const TRect& src) {
  // Also skips an empty target, so callers may pass strips that have no size.
  if (IsNullRect(dst) || IsNullRect(src) || NoPicture(picture) || target->Empty()) return;
  target->Canvas()->CopyRect(dst, *picture->Canvas(), src);
}

// Whether tiles may be made by copying the first one within the target: every tile is then the
// same pixels, so the target's rows can be filled from themselves. That holds when the whole span
// lies in the target, the piece lies in the picture and the target canvas draws unclipped.
bool CanReplicate(TBitmap* target, TBitmap* picture, const TRect& piece, const TRect& span) {
  if (NoPicture(picture) || target->Empty()) return false;
  TRect inTarget, inPicture;
  if (!IntersectRect(inTarget, span, Rect(0, 0, target->Width(), target->Height())) || !(inTarget == span)) return false;
  if (!IntersectRect(inPicture, piece, Rect(0, 0, picture->Width(), picture->Height())) || !(inPicture == piece))
    return false;
  TCanvas* c = target->Canvas();
  // A zero origin means target coordinates equal the bitmap pixel coordinates used by the raw row
  // copies.
  return !c->HasClip() && c->Origin() == TPoint{};
}

// Fills columns x0 + filled .. x1 of rows y0..y1 by repeating columns x0 .. x0 + filled.
void RepeatColumns(TBitmap* target, int x0, int filled, int x1, int y0, int y1) {
  const std::size_t bpp = std::size_t(target->BytesPerPixel()), stride = std::size_t(target->BytesPerLine());
  std::uint8_t* base = target->ScanLine(0);
  const int span = x1 - x0;
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* row = base + std::size_t(y) * stride + std::size_t(x0) * bpp;
    // Each memcpy copies the already filled part, or as much as still fits, right after itself,
    // doubling the filled width each time. With filled 3 and a span of 10 the copies are 3 pixels
    // (to 6) then 4 (to 10). Source and destination never overlap because n never exceeds done.
    // filled must be above zero while below span, or the loop makes no progress.
    for (int done = filled; done < span;) {
      const int n = std::min(done, span - done);
      std::memcpy(row + std::size_t(done) * bpp, row, std::size_t(n) * bpp);
      done += n;
    }
  }
}

// Fills rows y0 + d .. y1 of columns x0..x1 by repeating rows y0 .. y0 + d.
void RepeatRows(TBitmap* target, int d, int y0, int y1, int x0, int x1) {
  const std::size_t bpp = std::size_t(target->BytesPerPixel()), stride = std::size_t(target->BytesPerLine());
  std::uint8_t* base = target->ScanLine(0) + std::size_t(x0) * bpp;
  const std::size_t n = std::size_t(x1 - x0) * bpp;
  // Rows are copied top to bottom, so each source row y - d is already final when read; rows
  // repeat with period d. With d of 4 and rows 0 to 3 drawn, row 4 copies row 0, row 8 copies row
  // 4, and so on.
  for (int y = y0 + d; y < y1; ++y)
    std::memcpy(base + std::size_t(y) * stride, base + std::size_t(y - d) * stride, n);
}

// Copies of piece laid side by side from x0 up to x1 over rows y0..y1, the last one cut.
// A piece without width is absent.
void TileX(TBitmap* target, TBitmap* picture, const TRect& piece, int x0, int x1, int y0, int y1) {
  const int d = RectWidth(piece);
  if (d <= 0 || RectHeight(piece) <= 0 || y1 <= y0 || x1 <= x0) return;
  // Fast path: draw only the first tile, at most one piece wide, with a real copy, then repeat its
  // columns in memory across the span.
  if (CanReplicate(target, picture, piece, Rect(x0, y0, x1, y1))) {
    const int w = std::min(d, x1 - x0);
    CopyPiece(target, Rect(x0, y0, x0 + w, y1), picture, Rect(piece.Left, piece.Top, piece.Left + w, piece.Bottom));
    RepeatColumns(target, x0, w, x1, y0, y1);
    return;
  }
  // Tiles wholly left of or right of the target draw nothing and are skipped.
  const int end = std::min(x1, target->Width());
  // A negative x0 advances by whole tiles to the last start at or before 0: x0 of -25 with d of 10
  // starts at -5, so the first drawn tile shows its last 5 columns.
  for (int x = x0 < 0 ? x0 + (-x0 / d) * d : x0; x < end; x += d) {
    // Only the last tile is cut short; its source is cut from the piece's left edge, not
    // stretched.
    const int w = std::min(d, x1 - x);
    CopyPiece(target, Rect(x, y0, x + w, y1), picture, Rect(piece.Left, piece.Top, piece.Left + w, piece.Bottom));
  }
}

// The same downwards from y0 up to y1 over columns x0..x1.
void TileY(TBitmap* target, TBitmap* picture, const TRect& piece, int y0, int y1, int x0, int x1) {
  const int d = RectHeight(piece);
  if (d <= 0 || RectWidth(piece) <= 0 || x1 <= x0 || y1 <= y0) return;
  // As in TileX: one copy of at most d rows, then rows repeated in memory with period d.
  if (CanReplicate(target, picture, piece, Rect(x0, y0, x1, y1))) {
    const int h = std::min(d, y1 - y0);
    CopyPiece(target, Rect(x0, y0, x1, y0 + h), picture, Rect(piece.Left, piece.Top, piece.Right, piece.Top + h));
    RepeatRows(target, d, y0, y1, x0, x1);
    return;
  }
  const int end = std::min(y1, target->Height());
  // The starting row is chosen as the starting column is in TileX.
  for (int y = y0 < 0 ? y0 + (-y0 / d) * d : y0; y < end; y += d) {
    const int h = std::min(d, y1 - y);
    CopyPiece(target, Rect(x0, y, x1, y + h), picture, Rect(piece.Left, piece.Top, piece.Right, piece.Top + h));
  }
}

// Copies of piece over area, column by column, cut at its right and bottom.
void TileArea(TBitmap* target, TBitmap* picture, const TRect& piece, const TRect& area) {
  const int pw = RectWidth(piece), ph = RectHeight(piece);
  if (pw <= 0 || ph <= 0 || IsNullRect(area)) return;
  // Fast path: fill one band of at most ph rows with TileX, which can itself take its replicating
  // path, then repeat that band down the area with period ph.
  if (CanReplicate(target, picture, piece, area)) {
    const int h = std::min(ph, RectHeight(area));
    TileX(target, picture, Rect(piece.Left, piece.Top, piece.Right, piece.Top + h), area.Left, area.Right, area.Top,
          area.Top + h);
    RepeatRows(target, ph, area.Top, area.Bottom, area.Left, area.Right);
    return;
  }
  const int right = std::min(area.Right, target->Width()), bottom = std::min(area.Bottom, target->Height());
  // Start column and row for negative coordinates step as in TileX; tiles past the target's right
  // or bottom edge are not drawn.
  for (int x = area.Left < 0 ? area.Left + (-area.Left / pw) * pw : area.Left; x < right; x += pw) {
    const int w = std::min(pw, area.Right - x);
    for (int y = area.Top < 0 ? area.Top + (-area.Top / ph) * ph : area.Top; y < bottom; y += ph) {
      const int h = std::min(ph, area.Bottom - y);
      CopyPiece(target, Rect(x, y, x + w, y + h), picture, Rect(piece.Left, piece.Top, piece.Left + w, piece.Top + h));
    }
  }
}

// Negative sizes become 0, giving an empty target that later copies skip.
void SizeTarget(TBitmap* target, int w, int h) { target->SetSize(std::max(0, w), std::max(0, h)); }

// Whether a piece copies wholly: a source with area lying in the picture.
bool WholeSource(TBitmap* picture, const TRect& src) {
  TRect in;
  return !IsNullRect(src) && IntersectRect(in, src, Rect(0, 0, picture->Width(), picture->Height())) && in == src;
}

// Whether the three pieces of a strip of length n write every one of its pixels: a first piece
// over [0, a), a middle one over [a, b) and a last one over [b, n), each from its source.
bool StripFilled(TBitmap* picture, int a, int b, int n, const TRect& first, const TRect& middle, const TRect& last) {
  // A negative or decreasing split means the pieces cannot cover the strip in order, so the strip
  // is reported as not filled and will be cleared.
  if (NoPicture(picture) || a < 0 || b < a || n < b) return false;
  return (a == 0 || WholeSource(picture, first)) && (b == a || WholeSource(picture, middle)) &&
         (n == b || WholeSource(picture, last));
}

// A strip at its new size, the old pixels dropped; cleared to white only when its pieces leave
// some of it unwritten.
void SizeStrip(TBitmap* strip, int w, int h, bool filled) { strip->Reallocate(w, h, !filled); }

}  // namespace

void BuildHorizontalStrip(int leftWidth, int rightWidth, TBitmap* target, TBitmap* picture, const TRect& source,
                          int newWidth, int newHeight, bool stretch) {
  // The strip is newWidth wide and as tall as source. The left L and right R columns are copied
  // unscaled to the two ends, and the source columns between them form the middle. With a 30-wide
  // source, L and R of 5 and W of 100, the 20-wide middle is tiled from 5 to 95 as four whole
  // tiles and a 10-column cut.
  const int L = leftWidth, R = rightWidth, W = newWidth, H = RectHeight(source);
  const TRect& S = source;
  SizeTarget(target, W, H);
  if (L > 0) CopyPiece(target, Rect(0, 0, L, H), picture, Rect(S.Left, S.Top, S.Left + L, S.Bottom));
  if (R > 0) CopyPiece(target, Rect(W - R, 0, W, H), picture, Rect(S.Right - R, S.Top, S.Right, S.Bottom));
  const TRect M = Rect(S.Left + L, S.Top, S.Right - R, S.Bottom);
  const int d = RectWidth(M);
  // Stretching copies even when there is no room; CopyPiece drops a middle whose target or source
  // has no area.
  if (stretch) {
    CopyPiece(target, Rect(L, 0, W - R, H), picture, M);
    return;
  }
  if (d <= 0 || W - L - R < 0) return;  // no middle piece, or no room for one
  TileX(target, picture, M, L, W - R, 0, H);
}

void BuildVerticalStrip(int topHeight, int bottomHeight, TBitmap* target, TBitmap* picture, const TRect& source,
                        int newWidth, int newHeight, bool stretch) {
  // Vertical counterpart of BuildHorizontalStrip: the top T and bottom B rows are fixed, and the
  // rows between are stretched or tiled into newHeight.
  const int T = topHeight, B = bottomHeight, Hn = newHeight, W = RectWidth(source);
  const TRect& S = source;
  SizeTarget(target, W, Hn);
  if (T > 0) CopyPiece(target, Rect(0, 0, W, T), picture, Rect(S.Left, S.Top, S.Right, S.Top + T));
  if (B > 0) CopyPiece(target, Rect(0, Hn - B, W, Hn), picture, Rect(S.Left, S.Bottom - B, S.Right, S.Bottom));
  const TRect M = Rect(S.Left, S.Top + T, S.Right, S.Bottom - B);
  if (stretch) {
    CopyPiece(target, Rect(0, T, W, Hn - B), picture, M);
    return;
  }
  if (RectHeight(M) <= 0 || Hn - T - B < 0) return;
  TileY(target, picture, M, T, Hn - B, 0, W);
}

// Composes a skin of newWidth by newHeight from the source area of picture. Each corner is an L
// shape of two fixed pieces: for the top-left, the top band up to LTPt.X and the left band from
// clRect.Top down to LTPt.Y. The four edge middles between the points are stretched or tiled to
// fit between the New points, and the client is tiled into NewClRect when drawClient is set. Point
// coordinates are relative to source's top-left.
void BuildStretchedSkinImage(const TPoint& LTPt, const TPoint& RTPt, const TPoint& LBPt, const TPoint& RBPt,
                             const TRect& clRect, const TPoint& NewLTPt, const TPoint& NewRTPt,
                             const TPoint& NewLBPt, const TPoint& NewRBPt, const TRect& NewClRect, TBitmap* target,
                             TBitmap* picture, const TRect& source, int newWidth, int newHeight, bool drawClient,
                             bool leftStretch, bool topStretch, bool rightStretch, bool bottomStretch) {
  const int SL = source.Left, ST = source.Top, SR = source.Right, SB = source.Bottom;
  const TRect& C = clRect;
  const TRect& N = NewClRect;
  const int W = newWidth, H = newHeight;
  SizeTarget(target, W, H);
  // Points that coincide on either axis, or a missing picture, leave only the sized target.
  if (RBPt.X == LTPt.X || RBPt.Y == LTPt.Y || NoPicture(picture)) return;

  // Top middle.
  {
    // Source rows 0 to clRect.Top hold the top band; its middle lies between LTPt.X and RTPt.X.
    const TRect src = Rect(SL + LTPt.X, ST, SL + RTPt.X, ST + C.Top);
    if (topStretch) CopyPiece(target, Rect(NewLTPt.X, 0, NewRTPt.X, N.Top), picture, src);
    else TileX(target, picture, src, NewLTPt.X, NewRTPt.X, 0, N.Top);
  }
  // Bottom middle.
  {
    const TRect src = Rect(SL + LBPt.X, ST + C.Bottom, SL + RBPt.X, SB);
    if (bottomStretch) CopyPiece(target, Rect(NewLBPt.X, N.Bottom, NewRBPt.X, H), picture, src);
    else TileX(target, picture, src, NewLBPt.X, NewRBPt.X, N.Bottom, H);
  }
  // Left middle; tiled pieces are N.left wide in the source as in the target.
  if (leftStretch)
    CopyPiece(target, Rect(0, NewLTPt.Y, N.Left, NewLBPt.Y), picture, Rect(SL, ST + LTPt.Y, SL + C.Left, ST + LBPt.Y));
  else
    TileY(target, picture, Rect(SL, ST + LTPt.Y, SL + N.Left, ST + LBPt.Y), NewLTPt.Y, NewLBPt.Y, 0, N.Left);
  // Right middle.
  {
    const TRect src = Rect(SL + C.Right, ST + RTPt.Y, SR, ST + RBPt.Y);
    if (rightStretch) CopyPiece(target, Rect(N.Right, NewRTPt.Y, W, NewRBPt.Y), picture, src);
    else TileY(target, picture, src, NewRTPt.Y, NewRBPt.Y, N.Right, W);
  }
  // The eight fixed pieces.
  CopyPiece(target, Rect(0, 0, NewLTPt.X, N.Top), picture, Rect(SL, ST, SL + LTPt.X, ST + C.Top));
  // Fixed pieces are drawn after the middles, so where a middle overlaps them the fixed pixels
  // win. This one is the column below the top band, from clRect.Top down to LTPt.Y.
  CopyPiece(target, Rect(0, N.Top, N.Left, NewLTPt.Y), picture, Rect(SL, ST + C.Top, SL + C.Left, ST + LTPt.Y));
  CopyPiece(target, Rect(NewRTPt.X, 0, W, N.Top), picture, Rect(SL + RTPt.X, ST, SR, ST + C.Top));
  CopyPiece(target, Rect(N.Right, N.Top, W, NewRTPt.Y), picture, Rect(SL + C.Right, ST + C.Top, SR, ST + RTPt.Y));
  // Bottom-left L: the left column from LBPt.Y down, then the bottom band up to LBPt.X.
  CopyPiece(target, Rect(0, NewLBPt.Y, N.Left, H), picture, Rect(SL, ST + LBPt.Y, SL + C.Left, SB));
  CopyPiece(target, Rect(N.Left, N.Bottom, NewLBPt.X, H), picture, Rect(SL + C.Left, ST + C.Bottom, SL + LBPt.X, SB));
  CopyPiece(target, Rect(NewRBPt.X, N.Bottom, W, H), picture, Rect(SL + RBPt.X, ST + C.Bottom, SR, SB));
  CopyPiece(target, Rect(N.Right, NewRBPt.Y, W, N.Bottom), picture, Rect(SL + C.Right, ST + RBPt.Y, SR, ST + C.Bottom));
  // Client area.
  if (drawClient)
    TileArea(target, picture, Rect(SL + C.Left, ST + C.Top, SL + C.Right, ST + C.Bottom), N);
}

// Same composition with all four edge middles tiled rather than stretched.
void BuildTiledSkinImage(const TPoint& LTPt, const TPoint& RTPt, const TPoint& LBPt, const TPoint& RBPt,
                         const TRect& clRect, const TPoint& NewLTPt, const TPoint& NewRTPt, const TPoint& NewLBPt,
                         const TPoint& NewRBPt, const TRect& NewClRect, TBitmap* target, TBitmap* picture,
                         const TRect& source, int newWidth, int newHeight, bool drawClient) {
  BuildStretchedSkinImage(LTPt, RTPt, LBPt, RBPt, clRect, NewLTPt, NewRTPt, NewLBPt, NewRBPt, NewClRect, target,
                          picture, source, newWidth, newHeight, drawClient, false, false, false, false);
}

// Fills a newWidth by newHeight target with copies of tileRect, given relative to originRect, over
// a region at 0,0 as large as areaRect; areaRect's position is not used. The target is sized even
// when areaRect has no width or height.
void TileSkinRect(const TRect& tileRect, const TRect& areaRect, TBitmap* target, TBitmap* picture,
                  const TRect& originRect, int newWidth, int newHeight) {
  SizeTarget(target, newWidth, newHeight);
  if (RectWidth(areaRect) == 0 || RectHeight(areaRect) == 0) return;
  const TRect& O = originRect;
  const TRect& P = tileRect;
  TileArea(target, picture, Rect(O.Left + P.Left, O.Top + P.Top, O.Left + P.Right, O.Top + P.Bottom),
           Rect(0, 0, RectWidth(areaRect), RectHeight(areaRect)));
}

// Sizes of the four frame strips around NewClRect in a newWidth by newHeight target. Top and
// bottom span the full width; left and right fill the height between them. Each edge also needs
// its source points in order, for example RTPt.X above LTPt.X for the top. With W 200, H 100 and
// NewClRect (4, 20, 196, 96): top 200x20, bottom 200x4, left and right 4x76. A strip whose test
// fails keeps the value TbsFrameStripSizes starts with.
TbsFrameStripSizes FrameStripSizes(const TPoint& LTPt, const TPoint& RTPt, const TPoint& LBPt, const TPoint& RBPt,
                                   const TRect& NewClRect, int newWidth, int newHeight) {
  const TRect& N = NewClRect;
  const int W = newWidth, H = newHeight;
  TbsFrameStripSizes s;
  if (W > 0 && N.Top > 0 && RTPt.X > LTPt.X) s.Top = TSize{W, N.Top};
  const int D = H - N.Bottom;
  if (W > 0 && D > 0 && RBPt.X > LBPt.X) s.Bottom = TSize{W, D};
  // V uses the sizes actually chosen, so a missing top or bottom strip lends its rows to the
  // sides.
  const int V = H - s.Bottom.cy - s.Top.cy;
  if (N.Left > 0 && V > 0 && LBPt.Y > LTPt.Y) s.Left = TSize{N.Left, V};
  const int Wr = W - N.Right;
  if (Wr >= 1 && V >= 1 && RBPt.Y > RTPt.Y) s.Right = TSize{Wr, V};
  return s;
}

// Builds the four frame strips as separate bitmaps, using the same points as
// BuildStretchedSkinImage. Each strip is sized, and cleared only if its pieces leave gaps. Its
// middle is stretched or tiled, then its first and last pieces are copied on top. A strip with no
// size is set to 0 by 0.
void BuildFrameStrips(const TPoint& LTPt, const TPoint& RTPt, const TPoint& LBPt, const TPoint& RBPt,
                      const TRect& clRect, const TPoint& NewLTPt, const TPoint& NewRTPt, const TPoint& NewLBPt,
                      const TPoint& NewRBPt, const TRect& NewClRect, TBitmap* leftStrip, TBitmap* topStrip,
                      TBitmap* rightStrip, TBitmap* bottomStrip, TBitmap* picture, const TRect& source,
                      int newWidth, int newHeight, bool leftStretch, bool topStretch, bool rightStretch,
                      bool bottomStretch) {
  const int SL = source.Left, ST = source.Top, SR = source.Right, SB = source.Bottom;
  const TRect& C = clRect;
  const TRect& N = NewClRect;
  const int W = newWidth, H = newHeight;

  // A strip not asked for (a null target) is skipped but still counts for the others' places.
  const TbsFrameStripSizes sizes = FrameStripSizes(LTPt, RTPt, LBPt, RBPt, NewClRect, W, H);
  const bool hasTop = sizes.Top.cy > 0;
  const int D = H - N.Bottom;
  const bool hasBottom = sizes.Bottom.cy > 0;

  // Top strip.
  if (!topStrip) {
  } else if (hasTop) {
    // The top band is NewClRect.Top rows tall, counted from source's top.
    const TRect mid = Rect(SL + LTPt.X, ST, SL + RTPt.X, ST + N.Top);
    const TRect first = Rect(SL, ST, SL + LTPt.X, ST + N.Top), last = Rect(SL + RTPt.X, ST, SR, ST + N.Top);
    SizeStrip(topStrip, W, N.Top, StripFilled(picture, NewLTPt.X, NewRTPt.X, W, first, mid, last));
    if (topStretch) CopyPiece(topStrip, Rect(NewLTPt.X, 0, NewRTPt.X, N.Top), picture, mid);
    else TileX(topStrip, picture, mid, NewLTPt.X, NewRTPt.X, 0, N.Top);
    CopyPiece(topStrip, Rect(0, 0, NewLTPt.X, N.Top), picture, first);
    CopyPiece(topStrip, Rect(NewRTPt.X, 0, W, N.Top), picture, last);
  } else {
    SizeTarget(topStrip, 0, 0);
  }

  // Bottom strip: the last D rows of the source.
  if (!bottomStrip) {
  } else if (hasBottom) {
    // Bottom pieces split at LBPt.X and RBPt.X in the source and are placed at the New points.
    const TRect mid = Rect(SL + LBPt.X, SB - D, SL + RBPt.X, SB);
    const TRect first = Rect(SL, SB - D, SL + LBPt.X, SB), last = Rect(SL + RBPt.X, SB - D, SR, SB);
    SizeStrip(bottomStrip, W, D, StripFilled(picture, NewLBPt.X, NewRBPt.X, W, first, mid, last));
    if (bottomStretch) CopyPiece(bottomStrip, Rect(NewLBPt.X, 0, NewRBPt.X, D), picture, mid);
    else TileX(bottomStrip, picture, mid, NewLBPt.X, NewRBPt.X, 0, D);
    CopyPiece(bottomStrip, Rect(0, 0, NewLBPt.X, D), picture, first);
    CopyPiece(bottomStrip, Rect(NewRBPt.X, 0, W, D), picture, last);
  } else {
    SizeTarget(bottomStrip, 0, 0);
  }

  const int V = H - sizes.Bottom.cy - sizes.Top.cy;

  // Left strip.
  if (!leftStrip) {
  } else if (sizes.Left.cx > 0) {
    // Left strip columns start at source's left edge and are NewClRect.Left wide, as in
    // BuildStretchedSkinImage.
    const TRect mid = Rect(SL, ST + LTPt.Y, SL + N.Left, ST + LBPt.Y);
    const TRect first = Rect(SL, ST + C.Top, SL + N.Left, ST + LTPt.Y);
    const TRect last = Rect(SL, ST + LBPt.Y, SL + N.Left, ST + C.Bottom);
    // a is the height of the first piece (source rows clRect.Top to LTPt.Y), and b is where the
    // last piece, clRect.Bottom minus LBPt.Y rows tall, begins. With clRect.Top 20, LTPt.Y 30,
    // LBPt.Y 70, clRect.Bottom 96 and V 76: a is 10, b is 50, and the 40-row middle fills 10 to 50
    // once.
    const int a = LTPt.Y - C.Top, b = V + LBPt.Y - C.Bottom;
    SizeStrip(leftStrip, N.Left, V, StripFilled(picture, a, b, V, first, mid, last));
    if (leftStretch) CopyPiece(leftStrip, Rect(0, a, N.Left, b), picture, mid);
    else TileY(leftStrip, picture, mid, a, b, 0, N.Left);
    // Pieces with no source rows are skipped; their target rows keep the middle or the cleared
    // colour.
    if (LTPt.Y > C.Top) CopyPiece(leftStrip, Rect(0, 0, N.Left, a), picture, first);
    if (C.Bottom > LBPt.Y) CopyPiece(leftStrip, Rect(0, b, N.Left, V), picture, last);
  } else {
    SizeTarget(leftStrip, 0, 0);
  }

  // Right strip.
  const int Wr = W - N.Right;
  if (!rightStrip) {
  } else if (sizes.Right.cx > 0) {
    // Right strip columns run from clRect.Right to the source's right edge and are placed into a
    // strip W minus NewClRect.Right wide.
    const TRect mid = Rect(SL + C.Right, ST + RTPt.Y, SR, ST + RBPt.Y);
    const TRect first = Rect(SL + C.Right, ST + C.Top, SR, ST + RTPt.Y);
    const TRect last = Rect(SL + C.Right, ST + RBPt.Y, SR, ST + C.Bottom);
    // Split points are found as for the left strip, taken from RTPt and RBPt.
    const int a = RTPt.Y - C.Top, b = V + RBPt.Y - C.Bottom;
    SizeStrip(rightStrip, Wr, V, StripFilled(picture, a, b, V, first, mid, last));
    if (rightStretch) CopyPiece(rightStrip, Rect(0, a, Wr, b), picture, mid);
    else TileY(rightStrip, picture, mid, a, b, 0, Wr);
    if (RTPt.Y > C.Top) CopyPiece(rightStrip, Rect(0, 0, Wr, a), picture, first);
    if (C.Bottom > RBPt.Y) CopyPiece(rightStrip, Rect(0, b, Wr, V), picture, last);
  } else {
    SizeTarget(rightStrip, 0, 0);
  }
}

// Builds the four frame strips from a mask whose coordinates are the points' own, with no source
// offset. The mask's width and height stand in for a source's right and bottom; a null mask gives
// 0 for both and leaves the copies empty.
void BuildFrameMaskStrips(const TPoint& LTPt, const TPoint& RTPt, const TPoint& LBPt, const TPoint& RBPt,
                          const TRect& clRect, const TPoint& NewLTPt, const TPoint& NewRTPt,
                          const TPoint& NewLBPt, const TPoint& NewRBPt, const TRect& NewClRect, TBitmap* mask,
                          TBitmap* topStrip, TBitmap* leftStrip, TBitmap* rightStrip, TBitmap* bottomStrip,
                          int newWidth, int newHeight) {
  const TRect& C = clRect;
  const TRect& N = NewClRect;
  const int MW = mask ? mask->Width() : 0, MH = mask ? mask->Height() : 0;
  const int W = newWidth;

  // Left and right strips: the middle rows tiled from the top, then the top and bottom pieces.
  auto side = [&](TBitmap* strip, int x0, int x1, int midTop, int midBottom) {
    // Side strips are as tall as NewClRect and x1 - x0 wide. The middle rows are tiled over the
    // whole strip first; the fixed top and bottom pieces then overwrite its ends.
    const int sw = x1 - x0, sh = RectHeight(N);
    if (sw <= 0 || sh <= 0) { SizeTarget(strip, 0, 0); return; }
    SizeTarget(strip, sw, sh);
    if (midBottom - midTop != 0) TileY(strip, mask, Rect(x0, midTop, x1, midBottom), 0, sh, 0, sw);
    if (midTop - C.Top > 0) CopyPiece(strip, Rect(0, 0, sw, midTop - C.Top), mask, Rect(x0, C.Top, x1, midTop));
    if (C.Bottom - midBottom > 0)
      CopyPiece(strip, Rect(0, sh - (C.Bottom - midBottom), sw, sh), mask, Rect(x0, midBottom, x1, C.Bottom));
  };
  // Top and bottom strips: the middle columns tiled between the new points, then the corners.
  auto band = [&](TBitmap* strip, int y0, int y1, int left, int right, int newLeft, int newRight) {
    // Top and bottom bands are newWidth wide; the left corner keeps its source width and the right
    // corner starts at newRight.
    const int sh = y1 - y0;
    if (W <= 0 || sh <= 0) { SizeTarget(strip, 0, 0); return; }
    SizeTarget(strip, W, sh);
    TileX(strip, mask, Rect(left, y0, right, y1), newLeft, newRight, 0, sh);
    CopyPiece(strip, Rect(0, 0, left, sh), mask, Rect(0, y0, left, y1));
    CopyPiece(strip, Rect(newRight, 0, W, sh), mask, Rect(right, y0, MW, y1));
  };

  // Top rows run from 0 to clRect.Top, bottom rows from clRect.Bottom to the mask's height.
  band(topStrip, 0, C.Top, LTPt.X, RTPt.X, NewLTPt.X, NewRTPt.X);
  side(leftStrip, 0, C.Left, LTPt.Y, LBPt.Y);
  side(rightStrip, C.Right, MW, RTPt.Y, RBPt.Y);
  band(bottomStrip, C.Bottom, MH, LBPt.X, RBPt.X, NewLBPt.X, NewRBPt.X);
}

// Builds a window region for the new size: NewClRect as a whole, united with the black pixels of
// each mask strip placed at its frame position. Inverted new points or a missing mask leave region
// empty.
void BuildFrameRegion(TRegion& region, const TPoint& LTPt, const TPoint& RTPt, const TPoint& LBPt,
                      const TPoint& RBPt, const TRect& clRect, const TPoint& NewLTPt, const TPoint& NewRTPt,
                      const TPoint& NewLBPt, const TPoint& NewRBPt, const TRect& NewClRect, TBitmap* mask,
                      int newWidth, int newHeight) {
  // Reset first so every early return yields an empty region.
  region = TRegion();
  if (NewRTPt.X < NewLTPt.X || NewLBPt.Y < NewLTPt.Y) return;
  if (NoPicture(mask)) return;  // without a mask there is nothing to cut the window by
  TBitmap top, left, right, bottom;
  BuildFrameMaskStrips(LTPt, RTPt, LBPt, RBPt, clRect, NewLTPt, NewRTPt, NewLBPt, NewRBPt, NewClRect, mask, &top,
                       &left, &right, &bottom, newWidth, newHeight);
  const TRect& N = NewClRect;
  std::vector<TRegion> parts;
  if (!IsNullRect(N)) parts.push_back(TRegion(N));
  struct Placed {
    TBitmap* strip;
    int x, y;
  };
  // Offsets match the strips' places: top at the origin, bottom below NewClRect, and left and
  // right beside it starting at its top.
  for (const Placed& p : {Placed{&top, 0, 0}, Placed{&bottom, 0, N.Bottom}, Placed{&left, 0, N.Top},
                          Placed{&right, N.Right, N.Top}}) {
    if (p.strip->Empty()) continue;
    std::vector<std::uint8_t> data;
    // A strip without black pixels still gives a header, so the size check passes and
    // RegionFromData returns an empty region.
    if (BuildMaskRegionData(p.strip, p.x, p.y, data) > 0) parts.push_back(RegionFromData(data));
  }
  for (const TRegion& r : parts) region = region.United(r);
}

// Region of the black pixels of the whole mask at 0,0; empty when the mask is missing.
void RegionFromMask(TRegion& region, TBitmap* mask) {
  std::vector<std::uint8_t> data;
  if (BuildMaskRegionData(mask, 0, 0, data) > 0) region = RegionFromData(data);
  else region = TRegion();
}

namespace {
// Writes little-endian whatever the host byte order; Get32 reads the same layout.
void Put32(std::uint8_t* p, std::int32_t v) {
  const std::uint32_t u = std::uint32_t(v);
  p[0] = std::uint8_t(u); p[1] = std::uint8_t(u >> 8); p[2] = std::uint8_t(u >> 16); p[3] = std::uint8_t(u >> 24);
}
std::int32_t Get32(const std::uint8_t* p) {
  return std::int32_t(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                      (std::uint32_t(p[3]) << 24));
}
}  // namespace

// Scans a 24-bit copy of mask row by row and makes one rectangle, one pixel tall, for each run of
// black pixels (all three bytes zero), shifted by the offsets. In a row reading white, black,
// black, white, black, the runs give x from 1 to 3 and from 4 to 5. Returns the block's byte size,
// or 0 with data empty for a missing mask.
int BuildMaskRegionData(TBitmap* mask, int xOffset, int yOffset, std::vector<std::uint8_t>& data) {
  data.clear();
  if (NoPicture(mask)) return 0;
  TbsFBitmap fb(*mask);
  // Runs are gathered as (left, right) pairs per row; rows are written out at the end. The block
  // grows with the mask (there is no fixed limit on the number of runs).
  std::vector<std::int32_t> rects;
  rects.reserve(4 * 1024);
  auto black = [](const std::uint8_t* p) { return (p[0] | p[1] | p[2]) == 0; };
  for (int y = 0; y < fb.Height; ++y) {
    const std::uint8_t* row = fb.Rows[std::size_t(y)];
    int x = 0;
    while (x < fb.Width) {
      while (x < fb.Width && !black(row + 3 * x)) ++x;
      if (x >= fb.Width) break;
      const int x1 = x;
      // Long black runs: four pixels (12 zero bytes) at a time.
      for (;;) {
        // Bounded by x + 4 <= Width so the 12 bytes read stay within the row's 3 * Width pixel
        // bytes.
        if (x + 4 <= fb.Width) {
          std::uint64_t a;
          std::uint32_t b;
          std::memcpy(&a, row + 3 * x, 8);
          std::memcpy(&b, row + 3 * x + 8, 4);
          if ((a | b) == 0) { x += 4; continue; }
        }
        // Near the row's end, or when a group of four is not all black, the run goes on one pixel
        // at a time.
        if (x < fb.Width && black(row + 3 * x)) { ++x; continue; }
        break;
      }
      // Values go in the order left, top, right, bottom, the order RegionFromData reads them.
      rects.insert(rects.end(), {x1 + xOffset, y + yOffset, x + xOffset, y + 1 + yOffset});
    }
  }
  const std::size_t n = rects.size() / 4;
  // A header of kRegionDataHeaderSize bytes, followed by 16 bytes for each run.
  data.assign(kRegionDataHeaderSize + 16 * n, 0);
  std::uint8_t* h = data.data();
  // Header fields: its own size, the value 1, the run count, a zero, then the bounds of the placed
  // mask.
  Put32(h, kRegionDataHeaderSize);
  Put32(h + 4, 1);
  Put32(h + 8, std::int32_t(n));
  Put32(h + 12, 0);
  Put32(h + 16, xOffset);
  Put32(h + 20, yOffset);
  Put32(h + 24, xOffset + fb.Width);
  Put32(h + 28, yOffset + fb.Height);
  for (std::size_t i = 0; i < rects.size(); ++i) Put32(h + kRegionDataHeaderSize + 4 * i, rects[i]);
  return int(data.size());
}

// Returns an empty region unless the block holds a header of at least the expected size, a
// positive count and all count rectangles after the header.
TRegion RegionFromData(const std::vector<std::uint8_t>& data) {
  if (data.size() < std::size_t(kRegionDataHeaderSize)) return TRegion();
  const std::int32_t headerSize = Get32(data.data());
  const std::int32_t count = Get32(data.data() + 8);
  if (headerSize < kRegionDataHeaderSize || count <= 0) return TRegion();
  if ((data.size() - std::size_t(headerSize)) / 16 < std::size_t(count)) return TRegion();
  std::vector<TRect> rects(static_cast<std::size_t>(count));
  const std::uint8_t* p = data.data() + headerSize;
  for (std::int32_t i = 0; i < count; ++i, p += 16)
    rects[std::size_t(i)] = Rect(Get32(p), Get32(p + 4), Get32(p + 8), Get32(p + 12));
  return TRegion::FromRects(rects);
}

// ---- 24-bit pixel reader ----------------------------------------------------------------------

TbsFBitmap::TbsFBitmap(const TBitmap& source) {
  // Gap is the padding that brings a 24-bit row to a 4-byte boundary: a width of 5 takes 15 bytes,
  // so Gap is 1 and RowInc is 16. Rows are read through ScanLine, so Rows does not depend on
  // RowInc.
  Width = source.Width();
  Height = source.Height();
  Gap = Width % 4;
  RowInc = 3 * Width + Gap;
  Size = Height * RowInc;
  // The pixel format is set before sizing so the copy below is held at 3 bytes per pixel, the
  // layout BuildMaskRegionData reads.
  bmp_.SetPixelFormat(pf24bit);
  // An empty source leaves Rows empty and Bits unset.
  if (Width <= 0 || Height <= 0) return;
  bmp_.SetSize(Width, Height);
  // The copy brings source's pixels into the 24-bit layout; const_cast is needed only because
  // Canvas is not const.
  bmp_.Canvas()->CopyRect(Rect(0, 0, Width, Height), *const_cast<TBitmap&>(source).Canvas(),
                          Rect(0, 0, Width, Height));
  Rows.resize(std::size_t(Height));
  for (int y = 0; y < Height; ++y) Rows[std::size_t(y)] = bmp_.ScanLine(y);
  Bits = Rows[0];
}

// ---- Default glyphs ---------------------------------------------------------------------------

namespace {
// Moves, then draws, leaving the pen at the end point.
void Line(TCanvas* c, int x0, int y0, int x1, int y1) {
  c->MoveTo(x0, y0);
  c->LineTo(x1, y1);
}
// Outline only: shapes drawn after this keep their interior.
void Hollow(TCanvas* c, TColor color) {
  c->Pen.Color = color;
  c->Pen.Style = psSolid;
  c->Brush.Style = bsClear;
}
// Solid pen and fill in one colour.
void Filled(TCanvas* c, TColor color) {
  c->Pen.Color = color;
  c->Pen.Style = psSolid;
  c->Brush.Color = color;
  c->Brush.Style = bsSolid;
}
}  // namespace

// An X about 10 pixels square; each diagonal is drawn twice, one pixel apart, to make it two
// pixels thick.
void DrawCloseGlyph(TCanvas* c, int x, int y, TColor color) {
  c->Pen.Color = color;
  Line(c, x + 1, y + 1, x + 9, y + 9);
  Line(c, x + 9, y + 1, x + 1, y + 9);
  Line(c, x + 2, y + 1, x + 10, y + 9);
  Line(c, x + 8, y + 1, x, y + 9);
}

// A window outline 11 by 10, with a second rectangle making a 2-pixel title bar.
void DrawMaximizeGlyph(TCanvas* c, int x, int y, TColor color) {
  Hollow(c, color);
  c->Rectangle(x, y, x + 11, y + 10);
  c->Rectangle(x, y, x + 11, y + 2);
}

// A 2-pixel bar near the bottom.
void DrawMinimizeGlyph(TCanvas* c, int x, int y, TColor color) {
  c->Pen.Color = color;
  Line(c, x + 1, y + 8, x + 9, y + 8);
  Line(c, x + 1, y + 9, x + 9, y + 9);
}

// Two overlapping window outlines, the back one up and to the right, each with its own 2-pixel
// title bar; the hollow brush keeps both visible.
void DrawRestoreGlyph(TCanvas* c, int x, int y, TColor color) {
  Hollow(c, color);
  c->Rectangle(x + 2, y, x + 10, y + 6);
  c->Rectangle(x + 2, y, x + 10, y + 2);
  c->Rectangle(x, y + 4, x + 7, y + 10);
  c->Rectangle(x, y + 4, x + 7, y + 6);
}

void DrawSysMenuGlyph(TCanvas* c, int x, int y, TColor color) {
  Hollow(c, color);
  c->Rectangle(x + 1, y + 3, x + 9, y + 6);
}

// Five lines that shrink by one pixel at each end as they rise, forming an upward triangle.
void DrawRollUpGlyph(TCanvas* c, int x, int y, TColor color) {
  c->Pen.Color = color;
  for (int i = 0; i <= 4; ++i) Line(c, x + 1 + i, y + 6 - i, x + 9 - i, y + 6 - i);
}

// Five lines that widen as they rise, so the point is at the bottom: a downward triangle.
void DrawRollDownGlyph(TCanvas* c, int x, int y, TColor color) {
  c->Pen.Color = color;
  for (int i = 0; i <= 4; ++i) Line(c, x + 5 - i, y + 6 - i, x + 5 + i, y + 6 - i);
}

// A filled 5 by 5 square.
void DrawTrayGlyph(TCanvas* c, int x, int y, TColor color) {
  Filled(c, color);
  c->Rectangle(x + 2, y + 2, x + 7, y + 7);
}

// A filled 6 by 6 square.
void DrawRadioMark(TCanvas* c, int x, int y, TColor color) {
  Filled(c, color);
  c->Rectangle(x, y, x + 6, y + 6);
}

// The tick is drawn three times, one pixel higher each time, giving a 3-pixel stroke.
void DrawCheckMark(TCanvas* c, int x, int y, TColor color) {
  c->Pen.Color = color;
  for (int i = 0; i <= 2; ++i) c->Polyline({Point(x, y + 5 - i), Point(x + 2, y + 7 - i), Point(x + 7, y + 2 - i)});
}

// A small triangle centered in r: 1 points left, 2 right, 3 up and 4 down; other values draw
// nothing. Each uses four lines that grow by one pixel at both ends going away from the point.
void DrawArrowGlyph(TCanvas* c, const TRect& r, TColor color, int direction) {
  const int mx = r.Left + RectWidth(r) / 2, my = r.Top + RectHeight(r) / 2;
  c->Pen.Color = color;
  switch (direction) {
    case 1:
      for (int i = 0; i <= 3; ++i) Line(c, mx - 2 + i, my - i, mx - 2 + i, my + i + 1);
      break;
    case 2:
      for (int n = 3; n >= 0; --n) Line(c, mx + 2 - n, my + n, mx + 2 - n, my - n - 1);
      break;
    case 3:
      for (int i = 0; i <= 3; ++i) Line(c, mx - i, my - 2 + i, mx + i + 1, my - 2 + i);
      break;
    case 4:
      for (int n = 3; n >= 0; --n) Line(c, mx - n, my + 2 - n, mx + n + 1, my + 2 - n);
      break;
    default:
      break;
  }
}
