// Bitmap utilities shared by every skinned part: cutting rects out of skin pictures and
// assembling them at a new size (strips, nine-part images, frame strips), regions from mask
// pictures, a 24-bit pixel reader, the default glyphs, and small geometry, text and system
// helpers. Free functions; nothing is kept between calls.
//
// Rects are (left, top, right, bottom) with right and bottom exclusive. "Source" rects are in the
// skin picture, "destination" rects in the target. A copy between rects of different sizes
// stretches; tiling lays copies side by side and cuts the last one at the span's end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Graphics.h"
#include "Types.h"

class TControl;

// ---- Geometry and system helpers -------------------------------------------------------------

int RectWidth(const TRect& r);
int RectHeight(const TRect& r);
TRect NullRect();
// A rect without area: right - left <= 0 or bottom - top <= 0.
bool IsNullRect(const TRect& r);
// True when x = 0 or y = 0.
bool IsNullPoint(const TPoint& p);
bool IsSameRect(const TRect& a, const TRect& b);
// left <= x <= right and top <= y <= bottom.
bool PointInRectInclusive(const TRect& r, const TPoint& p);
// Both corners (left, top) and (right, bottom) of a lie in b (right and bottom exclusive).
bool RectInsideRect(const TRect& a, const TRect& b);

// The platform's version: low byte and second byte of its version number.
void GetOSVersion(int& major, int& minor);
bool IsWindowsXP();
// Major 5 with minor 0, 1 or 2; window, menu and hint alpha blending is allowed only then.
bool IsLayeredWindowOS();
// Alpha 0..255 of a window (its opacity); nothing when the control has no window.
void SetWindowAlpha(TControl* window, int alpha);
bool IsMultiMonitor();
// workArea: the desktop work area; else (0, 0, screen width, screen height).
void GetScreenArea(bool workArea, TRect& r);
// With several monitors: the one nearest to the window (its work area or its full rect); r is
// left as it is when that fails. With one monitor: GetScreenArea.
void GetMonitorArea(TControl* window, bool workArea, TRect& r);

// ---- Text helpers ------------------------------------------------------------------------------

// When text is wider than maxWidth on the canvas, cuts characters (whole double-byte ones in
// double-byte code pages) from its end until the rest followed by "..." fits, and appends
// "..."; "..." alone when nothing fits.
void TruncateTextToWidth(TCanvas* canvas, std::string& text, int maxWidth);
// One line, left-aligned and vertically centred in r, with the canvas font, clipped to r.
void DrawSingleLineText(TCanvas* canvas, const std::string& text, const TRect& r);
// Paints the control's parent into canvas so that the control's own area lands at (0, 0): the
// parent gets WM_ERASEBKGND and, unless it is a form, WM_PAINT, each with WParam = the canvas
// (TCanvas*). While that runs, IsPaintingCopy(parent) is true.
void PaintParentBackground(TControl* control, TCanvas* canvas);
bool IsPaintingCopy(const TControl* control);

// ---- Picture composition -----------------------------------------------------------------------
// Skin points (LT, RT, LB, RB) are relative to the source rect's top-left corner; new points and
// the new client rect are positions in the target.

void BuildHorizontalStrip(int leftWidth, int rightWidth, TBitmap* target, TBitmap* picture, const TRect& source,
                          int newWidth, int newHeight, bool stretch);
void BuildVerticalStrip(int topHeight, int bottomHeight, TBitmap* target, TBitmap* picture, const TRect& source,
                        int newWidth, int newHeight, bool stretch);

void BuildStretchedSkinImage(const TPoint& LTPt, const TPoint& RTPt, const TPoint& LBPt, const TPoint& RBPt,
                             const TRect& clRect, const TPoint& NewLTPt, const TPoint& NewRTPt,
                             const TPoint& NewLBPt, const TPoint& NewRBPt, const TRect& NewClRect, TBitmap* target,
                             TBitmap* picture, const TRect& source, int newWidth, int newHeight, bool drawClient,
                             bool leftStretch, bool topStretch, bool rightStretch, bool bottomStretch);
void BuildTiledSkinImage(const TPoint& LTPt, const TPoint& RTPt, const TPoint& LBPt, const TPoint& RBPt,
                         const TRect& clRect, const TPoint& NewLTPt, const TPoint& NewRTPt, const TPoint& NewLBPt,
                         const TPoint& NewRBPt, const TRect& NewClRect, TBitmap* target, TBitmap* picture,
                         const TRect& source, int newWidth, int newHeight, bool drawClient);
void TileSkinRect(const TRect& tileRect, const TRect& areaRect, TBitmap* target, TBitmap* picture,
                  const TRect& originRect, int newWidth, int newHeight);

// The four strips of a resized window frame (drawn by the form at (0, 0), (0, top height),
// (new width - right width, top height) and (0, new height - bottom height)). A strip that is not
// made is left empty (0 x 0); a null target is not composed at all (the others keep their places).
// The sizes of the four strips BuildFrameStrips makes for these points and new client rect (0 x 0
// for a strip it leaves empty).
struct TbsFrameStripSizes {
  TSize Left{0, 0}, Top{0, 0}, Right{0, 0}, Bottom{0, 0};
};
TbsFrameStripSizes FrameStripSizes(const TPoint& LTPt, const TPoint& RTPt, const TPoint& LBPt, const TPoint& RBPt,
                                   const TRect& NewClRect, int newWidth, int newHeight);
void BuildFrameStrips(const TPoint& LTPt, const TPoint& RTPt, const TPoint& LBPt, const TPoint& RBPt,
                      const TRect& clRect, const TPoint& NewLTPt, const TPoint& NewRTPt, const TPoint& NewLBPt,
                      const TPoint& NewRBPt, const TRect& NewClRect, TBitmap* leftStrip, TBitmap* topStrip,
                      TBitmap* rightStrip, TBitmap* bottomStrip, TBitmap* picture, const TRect& source,
                      int newWidth, int newHeight, bool leftStretch, bool topStretch, bool rightStretch,
                      bool bottomStretch);
// The same band model over a whole mask picture (note the strip order: top, left, right, bottom).
void BuildFrameMaskStrips(const TPoint& LTPt, const TPoint& RTPt, const TPoint& LBPt, const TPoint& RBPt,
                          const TRect& clRect, const TPoint& NewLTPt, const TPoint& NewRTPt,
                          const TPoint& NewLBPt, const TPoint& NewRBPt, const TRect& NewClRect, TBitmap* mask,
                          TBitmap* topStrip, TBitmap* leftStrip, TBitmap* rightStrip, TBitmap* bottomStrip,
                          int newWidth, int newHeight);
// The window region of a frame from its mask: the new client rect united with the black pixels
// of the mask strips. An empty region means none: the window stays rectangular.
void BuildFrameRegion(TRegion& region, const TPoint& LTPt, const TPoint& RTPt, const TPoint& LBPt,
                      const TPoint& RBPt, const TRect& clRect, const TPoint& NewLTPt, const TPoint& NewRTPt,
                      const TPoint& NewLBPt, const TPoint& NewRBPt, const TRect& NewClRect, TBitmap* mask,
                      int newWidth, int newHeight);
// The black pixels of a whole mask (empty region for an empty mask).
void RegionFromMask(TRegion& region, TBitmap* mask);

// Region data block (little-endian): a 32-byte header (header size 32, type 1, rect count n,
// region size 0, bounding rect) and n rects of 16 bytes.
constexpr int kRegionDataHeaderSize = 32;
// Each maximal run of pure black pixels (red + green + blue = 0) of a row gives one rect, offset by
// (xOffset, yOffset); rows top to bottom, runs left to right. Every run is kept, however many there
// are: the block grows with the mask. Returns the size of data in bytes (0 and no data for an
// empty mask).
int BuildMaskRegionData(TBitmap* mask, int xOffset, int yOffset, std::vector<std::uint8_t>& data);
// The region a data block describes (as the platform builds one from region data).
TRegion RegionFromData(const std::vector<std::uint8_t>& data);

// ---- 24-bit pixel reader ----------------------------------------------------------------------

// A 24-bit top-down copy of a bitmap with direct pixel access: RowInc = 3 x Width + Gap bytes a
// row, Gap = Width mod 4, bytes blue, green, red; Rows[y] is the start of row y.
class TbsFBitmap {
 public:
  explicit TbsFBitmap(const TBitmap& source);
  TbsFBitmap(const TbsFBitmap&) = delete;
  TbsFBitmap& operator=(const TbsFBitmap&) = delete;

  int Width = 0;
  int Height = 0;
  int RowInc = 0;
  int Gap = 0;
  int Size = 0;
  std::uint8_t* Bits = nullptr;
  std::vector<std::uint8_t*> Rows;
  // The pixels as a bitmap, and a canvas drawing into it.
  TBitmap& Handle() { return bmp_; }
  TCanvas* DC() { return bmp_.Canvas(); }

 private:
  TBitmap bmp_;
};

// ---- Default glyphs ---------------------------------------------------------------------------
// Drawn with the pen (and brush where stated) in the colour, at offsets from (x, y).

void DrawCloseGlyph(TCanvas* c, int x, int y, TColor color);
void DrawMaximizeGlyph(TCanvas* c, int x, int y, TColor color);
void DrawMinimizeGlyph(TCanvas* c, int x, int y, TColor color);
void DrawRestoreGlyph(TCanvas* c, int x, int y, TColor color);
void DrawSysMenuGlyph(TCanvas* c, int x, int y, TColor color);
void DrawRollUpGlyph(TCanvas* c, int x, int y, TColor color);
void DrawRollDownGlyph(TCanvas* c, int x, int y, TColor color);
void DrawTrayGlyph(TCanvas* c, int x, int y, TColor color);
void DrawRadioMark(TCanvas* c, int x, int y, TColor color);
void DrawCheckMark(TCanvas* c, int x, int y, TColor color);
// Direction 1 left, 2 right, 3 up, 4 down; anything else draws nothing.
void DrawArrowGlyph(TCanvas* c, const TRect& r, TColor color, int direction);
