// The drawing layer: bitmaps (with BMP reading and writing), canvases on QPainter, and regions.
//
// Shapes are drawn pixel-exact (no antialiasing); a line's end point is not drawn. Text goes
// through the font's code page on its way to the toolkit and may be antialiased.
#pragma once
#include <QImage>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "Fonts.h"
#include "SysUtils.h"
#include "Types.h"

class QPainter;
class QString;

// Outside picture data that does not hold a valid bitmap: "Bitmap image is not valid".
POINTZERO_EXCEPTION(EInvalidGraphic, Exception);
// A bitmap used outside its bounds: "Scan line index out of range".
POINTZERO_EXCEPTION(EInvalidGraphicOperation, Exception);

// pfDevice: the screen's format (32 bits per pixel here). pf8bit: palette indexes.
// pf24bit: blue, green, red bytes. pf32bit: blue, green, red and an unused byte.
// Every format keeps its rows top-down with a stride rounded up to 4 bytes.
enum TPixelFormat { pfDevice, pf8bit, pf24bit, pf32bit };

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

// How two regions are combined.
enum TRegionCombine { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

// A set of pixels made of rectangles. A default region is "no region" (empty).
class TRegion {
 public:
  TRegion() = default;
  explicit TRegion(const TRect& r);
  explicit TRegion(const QRegion& r) : rgn_(r) {}
  static TRegion FromRect(const TRect& r) { return TRegion(r); }
  // Pixels inside the polygon (odd-even fill), as drawn by TCanvas::Polygon.
  static TRegion FromPolygon(const std::vector<TPoint>& points);
  // A region from a list of rectangles (empty ones are skipped).
  static TRegion FromRects(const std::vector<TRect>& rects);

  bool IsEmpty() const { return rgn_.isEmpty(); }
  // result := a <op> b; RGN_COPY takes a.
  static TRegion Combine(const TRegion& a, const TRegion& b, TRegionCombine op);
  TRegion United(const TRegion& o) const { return TRegion(rgn_.united(o.rgn_)); }
  TRegion Intersected(const TRegion& o) const { return TRegion(rgn_.intersected(o.rgn_)); }
  TRegion Subtracted(const TRegion& o) const { return TRegion(rgn_.subtracted(o.rgn_)); }
  TRegion Xored(const TRegion& o) const { return TRegion(rgn_.xored(o.rgn_)); }
  void Offset(int dx, int dy) { rgn_.translate(dx, dy); }
  bool Contains(const TPoint& p) const { return rgn_.contains(QPoint(p.X, p.Y)); }
  bool Contains(int x, int y) const { return rgn_.contains(QPoint(x, y)); }
  // Smallest rectangle holding every pixel; (0,0,0,0) when empty.
  TRect BoundingBox() const;
  // The region as disjoint rectangles, top to bottom, left to right.
  std::vector<TRect> Rects() const;
  const QRegion& ToQRegion() const { return rgn_; }
  friend bool operator==(const TRegion& a, const TRegion& b) { return a.rgn_ == b.rgn_; }

 private:
  QRegion rgn_;
};

class TBitmap;

// Flags of TCanvas::DrawText.
enum TDrawTextFlag : unsigned {
  dtLeft = 0, dtCenter = 1, dtRight = 2,    // each line in the rectangle's width
  dtTop = 0, dtVCenter = 4, dtBottom = 8,   // the block of lines in the rectangle's height
  dtWordBreak = 0x10,   // break lines at blanks so that they fit the rectangle's width
  dtCalcRect = 0x20,    // measure only
  dtNoPrefix = 0x40,    // "&" is plain text; without it "&x" underlines x and "&&" shows "&"
};

// Drawing surface over a bitmap, or over a QPainter owned by someone else (a window's paint
// event). Pen, brush, font, clip region and origin are the canvas's own state; Save and
// Restore keep a stack of it.
class TCanvas {
 public:
  // A canvas that draws into bitmap (the bitmap owns it; see TBitmap::Canvas).
  explicit TCanvas(TBitmap* bitmap);
  // A canvas over an external painter whose device is width x height pixels. The painter's
  // own clip stays in force; the canvas clip narrows it further.
  TCanvas(QPainter* painter, int width, int height);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen Pen;
  TBrush Brush;
  TFont Font;
  TPoint PenPos;

  TBitmap* Bitmap() const { return bitmap_; }
  QPainter* ExternalPainter() const { return painter_; }
  // Size of the drawing surface.
  int Width() const;
  int Height() const;

  void MoveTo(int x, int y) { PenPos = Point(x, y); }
  // Line from PenPos to (x, y) with the pen; (x, y) itself is not drawn; PenPos becomes (x, y).
  void LineTo(int x, int y);
  void Polyline(const std::vector<TPoint>& points);
  // Outline with the pen inside (l, t, r, b) (right and bottom exclusive), inside filled
  // with the brush.
  void Rectangle(int l, int t, int r, int b);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  // Ellipse inside (l, t, r, b) (right and bottom exclusive), filled with the brush and
  // outlined with the pen, without smoothing.
  void Ellipse(int l, int t, int r, int b);
  void FillRect(const TRect& r);   // brush, no outline
  void FrameRect(const TRect& r);  // 1-pixel frame in the brush colour
  // Filled with the brush (odd-even) and outlined with the pen.
  void Polygon(const std::vector<TPoint>& points);

  // Text in the font's code page, cell top-left at (x, y). An opaque brush fills the text cell.
  void TextOut(int x, int y, const std::string& text);
  // The same, clipped to r.
  void TextRect(const TRect& r, int x, int y, const std::string& text);
  void TextOutW(int x, int y, const QString& text);
  TSize TextExtent(const std::string& text);
  int TextWidth(const std::string& text) { return TextExtent(text).cx; }
  int TextHeight(const std::string& text) { return TextExtent(text).cy; }
  TSize TextExtentW(const QString& text);
  // Text in the font's code page laid out in r with the dt* flags, each line drawn as TextOut
  // draws it. With dtCalcRect nothing is drawn: r's right and bottom take the extent of the
  // lines (with dtWordBreak the lines are broken to r's width first). Returns the height of
  // the lines. "\n" breaks a line.
  int DrawText(const std::string& text, TRect& r, unsigned flags);

  // Copies src's srcRect into dest, stretching (nearest pixel) when the sizes differ.
  // The source must be a bitmap canvas.
  void CopyRect(const TRect& dest, TCanvas& src, const TRect& srcRect);
  void Draw(int x, int y, const TBitmap& bmp);
  void StretchDraw(const TRect& dest, const TBitmap& bmp);

  TColor Pixel(int x, int y) const;  // clNone outside the surface
  void SetPixel(int x, int y, TColor c);

  // Clipping. Without a clip the whole surface is drawable.
  bool HasClip() const { return hasClip_; }
  TRegion ClipRegion() const { return clip_; }
  // The part of the surface that drawing reaches, in drawing coordinates (origin applied): the
  // clip's bounding box, or the whole surface without a clip.
  TRect ClipRect() const;
  void SetClipRegion(const TRegion& r);  // in canvas coordinates
  void ClearClip();
  void IntersectClipRect(const TRect& r);
  void ExcludeClipRect(const TRect& r);
  // Drawing coordinates are shifted by the origin (SetOrigin(-10, -5): point (10, 5) lands at 0, 0).
  void SetOrigin(int x, int y);
  TPoint Origin() const { return origin_; }

  void Save();
  void Restore();

 private:
  friend class TBitmap;
  struct State;
  class Paint;
  void FillDeviceRect(QPainter& p, const QRect& r, TColor c);
  bool CanPaint() const;

  TBitmap* bitmap_ = nullptr;
  QPainter* painter_ = nullptr;
  int extWidth_ = 0, extHeight_ = 0;
  bool hasClip_ = false;
  TRegion clip_;  // device coordinates
  TPoint origin_;
  std::vector<State> saved_;
};

class TBitmap {
 public:
  TBitmap();
  TBitmap(const TBitmap& o);
  TBitmap& operator=(const TBitmap& o);
  ~TBitmap();

  void Assign(const TBitmap& o) { *this = o; }
  int Width() const { return img_.width(); }
  int Height() const { return img_.height(); }
  bool Empty() const { return img_.isNull() || img_.width() == 0 || img_.height() == 0; }
  // Keeps the pixels that still fit; new pixels are white (in pf8bit the lightest palette entry).
  void SetSize(int w, int h);
  // A new size without the old pixels: with clear the pixels are white as SetSize makes new ones;
  // without, their values are unspecified, for callers that write every pixel themselves. The
  // storage is reused when the size stays and the pixels are not shared.
  void Reallocate(int w, int h, bool clear);
  // A bitmap over part of this one's pixels (r, cut to the bitmap), not a copy: drawing on it draws
  // here. It is meant for composing straight into a larger picture and must not outlive this
  // bitmap's storage (a size change or a new picture here leaves it pointing at freed pixels).
  // Reallocate at its own size keeps it in place; another size makes it a bitmap of its own.
  // Empty for pf8bit bitmaps and for parts without area.
  TBitmap Part(const TRect& r);
  void SetWidth(int w) { SetSize(w, Height()); }
  void SetHeight(int h) { SetSize(Width(), h); }
  TPixelFormat PixelFormat() const { return pf_; }
  // Converts the pixels; to pf8bit with the current palette, or a 256-colour palette of the
  // classic 6x6x6 cube with greys when there is none.
  void SetPixelFormat(TPixelFormat pf);
  // Palette of a pf8bit bitmap (0x00BBGGRR entries); empty for the other formats.
  std::vector<TColor> Palette() const;
  void SetPalette(const std::vector<TColor>& colors);

  TCanvas* Canvas();

  // One complete BMP file from the current position; the position ends right after it.
  // Uncompressed 1, 4, 8, 16 (5-5-5), 24 and 32 bits a pixel, run-length 8 and 4 bits, and 16
  // or 32 bits with colour masks. EInvalidGraphic "Bitmap image is not valid" (with what is
  // wrong when it helps) when the data does not hold one or the picture is larger than
  // 16,384 pixels a side.
  void LoadFromStream(TStream& s);
  // Copies one BMP file, as far as its own headers frame it, from source to dest without
  // decoding the pixels: for sources whose size is not known ahead (an inflating stream). The
  // headers are checked as LoadFromStream checks them, and the copy grows only as the bytes
  // arrive, so sizes that the headers merely claim cost nothing. EInvalidGraphic when the
  // headers are not valid or the source ends early.
  static void CopyFileBytes(TStream& source, TStream& dest);
  // Writes a BMP file (8-bit with palette for pf8bit, 32-bit for pf32bit, 24-bit otherwise).
  // An empty bitmap writes nothing.
  void SaveToStream(TStream& s) const;
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;

  // Start of row y (top-down); BytesPerLine bytes per row.
  std::uint8_t* ScanLine(int y);
  const std::uint8_t* ScanLine(int y) const;
  int BytesPerLine() const { return int(img_.bytesPerLine()); }
  int BytesPerPixel() const;  // 1, 3 or 4

  TColor Pixel(int x, int y) const;  // clNone outside
  void SetPixel(int x, int y, TColor c);

  // The Qt boundary. ToQImage shares the pixels until one side writes.
  QImage ToQImage() const { return img_; }
  // Takes a copy of img in the closest of our formats.
  void FromQImage(const QImage& img);
  // The image the canvas paints on (pf8bit pictures are painted through a 32-bit copy).
  const QImage& Image() const { return img_; }

 private:
  friend class TCanvas;
  QImage& PaintImage();
  void EndPaint();
  static QImage::Format FormatOf(TPixelFormat pf);

  QImage img_;
  TPixelFormat pf_ = pfDevice;
  std::unique_ptr<TCanvas> canvas_;
  QImage paintCopy_;  // pf8bit only, while painting
};

// A copy of src at width x height: whole pixels repeated (nearest) or, smooth, filtered.
TBitmap ScaledBitmap(const TBitmap& src, int width, int height, bool smooth);

