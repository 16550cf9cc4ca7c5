/*
 * Implements a region type over QRegion, a bitmap over QImage in three pixel layouts (8-bit
 * indexed, 24-bit B-G-R, 32-bit B-G-R-unused), BMP reading and writing, and a canvas that draws
 * either onto a bitmap or through an external QPainter. Canvas drawing goes through the Paint
 * helper. It either saves and restores the external painter, or opens a painter on the bitmap's
 * PaintImage and calls EndPaint when done, so 8-bit bitmaps are painted through a 32-bit copy that
 * is converted back to the palette. Pixel copies between images use the nearest-pixel Blit with
 * RowConverter. The canvas keeps its clip in device coordinates, already offset by the origin, and
 * Save/Restore push and pop pen, brush, font, clip and origin.
 */
#include "Graphics.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QString>
#include <algorithm>
#include <cstring>
#include <vector>
#include <optional>

#include "Text.h"

namespace {

// Message shared by both InvalidGraphic overloads; the detailed one appends its reason after a
// colon.
const char* const kInvalidBitmap = "Bitmap image is not valid";

[[noreturn]] void InvalidGraphic() { throw EInvalidGraphic(kInvalidBitmap); }

// ColorToRGB resolves c to a plain RGB value first, so the Get*Value macros read real channels;
// the QColor is fully opaque.
QColor ToQColor(TColor c) {
  TColor v = ColorToRGB(c);
  return QColor(GetRValue(v), GetGValue(v), GetBValue(v));
}

// TRect's Right and Bottom are exclusive, so the round trip keeps the rectangle: Rect(0,0,10,5)
// becomes QRect(0,0,10,5) and FromQRect gives Left 0, Right 0+10, Bottom 0+5 again.
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
TRect FromQRect(const QRect& r) { return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }

// qRgb sets alpha to 255; FromQRgb below drops alpha altogether.
QRgb ToQRgb(TColor c) {
  TColor v = ColorToRGB(c);
  return qRgb(GetRValue(v), GetGValue(v), GetBValue(v));
}
TColor FromQRgb(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

// The classic 256-colour palette: a 6x6x6 colour cube followed by greys.
QList<QRgb> DefaultPalette() {
  QList<QRgb> t;
  t.reserve(256);
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) t.append(qRgb(r * 51, g * 51, b * 51));
  // The 216 cube entries leave 40 slots. i runs 0 to 39, and v=(i*255)/39 gives a grey ramp 0, 6,
  // 13, ..., 255 that reaches pure white on the last entry.
  for (int i = 0; t.size() < 256; ++i) {
    int v = (i * 255) / 39;
    t.append(qRgb(v, v, v));
  }
  return t;
}

// Reads exactly n bytes or raises the invalid-bitmap error (never the stream's own error, so
// that a short file reads as what it is: a picture that is not valid).
void ReadExact(TStream& s, void* buf, std::int64_t n) {
  // A zero or negative count reads nothing and succeeds.
  if (n <= 0) return;
  // Any short read, including one at end of stream, throws the invalid-bitmap error.
  if (s.Read(buf, n) != n) InvalidGraphic();
}

// Little-endian reads and writes, the byte order of every BMP field.
std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
void Put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v); p[1] = std::uint8_t(v >> 8); p[2] = std::uint8_t(v >> 16); p[3] = std::uint8_t(v >> 24);
}
void Put16(std::uint8_t* p, std::uint16_t v) { p[0] = std::uint8_t(v); p[1] = std::uint8_t(v >> 8); }

// Largest picture we accept from outside data, a side (so at most 2^28 pixels in all).
constexpr std::int64_t kMaxSide = 16384;
// Largest colour table a file may declare (the 8-bit formats need 256 entries at most).
constexpr std::int64_t kMaxColours = 256;
// Bytes copied at a time when a picture's bytes are copied from a stream of unknown size.
constexpr std::int64_t kCopyChunk = 64 * 1024;

// Compression values of the info header.
constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;

[[noreturn]] void InvalidGraphic(const std::string& detail) {
  throw EInvalidGraphic(std::string(kInvalidBitmap) + ": " + detail);
}

// Source pixel of one destination pixel in a nearest-pixel stretch.
inline int MapCoord(int d, int dn, int sn) {
  // Maps the centre of destination pixel d to a source pixel: floor((2d+1)*sn / (2dn)), in 64 bits
  // so the product cannot overflow int. With dn=4 and sn=2, d=0..3 give 0, 0, 1, 1. Blit always
  // passes d >= 0.
  return int((std::int64_t(2 * d + 1) * sn) / (2 * std::int64_t(dn)));
}

// A source row's pixels as the destination format wants them. The palette of an 8-bit source is
// turned once per copy into ready-made destination pixels.
struct RowConverter {
  // Source image; must outlive the converter, which keeps only a reference and a pointer into its
  // bits.
  const QImage& src;
  // Bytes per destination pixel: 3 or 4.
  int dstBpp;
  // Filled only for Format_Indexed8 sources; each value has blue in the lowest byte and 0xFF in
  // the highest.
  std::uint32_t lut[256];  // 8-bit sources: B, G, R, 0xFF in memory order

  // First byte of the source and its row pitch, cached so that Row does no per-row lookups on the
  // image.
  const std::uint8_t* base;
  std::size_t stride;

  RowConverter(const QImage& s, int bpp)
      : src(s), dstBpp(bpp), base(s.constBits()), stride(std::size_t(s.bytesPerLine())) {
    if (s.format() == QImage::Format_Indexed8) {
      // Takes the table once; every one of the 256 lut slots is then filled, so any index byte is
      // a valid lut subscript.
      const QList<QRgb> table = s.colorTable();
      const int n = int(table.size());
      const QRgb* t = table.constData();
      for (int i = 0; i < 256; ++i) {
        const QRgb c = i < n ? t[i] : 0;  // indexes past the palette read as black
        lut[i] = std::uint32_t(qBlue(c)) | (std::uint32_t(qGreen(c)) << 8) | (std::uint32_t(qRed(c)) << 16) |
                 0xFF000000u;
      }
    }
  }

  // size_t arithmetic so that a large row number times the pitch does not overflow int.
  const std::uint8_t* RowStart(int sy) const { return base + std::size_t(sy) * stride; }

  // n pixels of source row sy, from column sx on (cols == nullptr) or at the given columns.
  void Row(int sy, int sx, const int* cols, int n, std::uint8_t* dst) const {
    // Column i comes from cols[i] when a column map is given, otherwise from sx+i.
    const std::uint8_t* s = RowStart(sy);
    switch (src.format()) {
      case QImage::Format_Indexed8:
        // Four-byte destination: each lut value is the finished pixel, alpha byte included.
        if (dstBpp == 4) {
          std::uint32_t* d = reinterpret_cast<std::uint32_t*>(dst);
          if (cols) for (int i = 0; i < n; ++i) d[i] = lut[s[cols[i]]];
          else for (int i = 0; i < n; ++i) d[i] = lut[s[sx + i]];
        } else {
          // Four-byte stores, each next pixel overwriting the spare byte; the last one stores three.
          int i = 0;
          // Worked case n=2: pixel 0 stores four bytes at dst[0..3], the loop stops, and the tail
          // writes pixel 1 to dst[3..5], so nothing is written past 3*n bytes.
          for (; i + 1 < n; ++i, dst += 3) std::memcpy(dst, &lut[s[cols ? cols[i] : sx + i]], 4);
          if (i < n) {
            const std::uint32_t c = lut[s[cols ? cols[i] : sx + i]];
            dst[0] = std::uint8_t(c); dst[1] = std::uint8_t(c >> 8); dst[2] = std::uint8_t(c >> 16);
          }
        }
        break;
      case QImage::Format_BGR888:
        // Same layout and consecutive columns: the run is copied as one block.
        if (!cols && dstBpp == 3) { std::memcpy(dst, s + 3 * sx, std::size_t(3) * std::size_t(n)); break; }
        for (int i = 0; i < n; ++i, dst += dstBpp) {
          const std::uint8_t* p = s + 3 * (cols ? cols[i] : sx + i);
          dst[0] = p[0]; dst[1] = p[1]; dst[2] = p[2];
          // 32-bit destinations get an opaque fourth byte.
          if (dstBpp == 4) dst[3] = 0xFF;
        }
        break;
      // Any format other than the two above is read as four bytes a pixel.
      default:  // RGB32: B, G, R, unused
        // 32-bit to 32-bit with consecutive columns copies the run whole, fourth byte included.
        if (!cols && dstBpp == 4) { std::memcpy(dst, s + 4 * sx, std::size_t(4) * std::size_t(n)); break; }
        for (int i = 0; i < n; ++i, dst += dstBpp) {
          const std::uint8_t* p = s + 4 * (cols ? cols[i] : sx + i);
          dst[0] = p[0]; dst[1] = p[1]; dst[2] = p[2];
          if (dstBpp == 4) dst[3] = 0xFF;
        }
    }
  }
};

// Copies src's srcRect into dst's destRect (stretching by nearest pixel), writing only the
// destination pixels inside limit. Both rects have positive size. dst is 24/32-bit, or 8-bit
// when src is 8-bit with the same palette.
void Blit(QImage& dst, const QRect& destRect, const QImage& src, const QRect& srcRect, QRect limit) {
  // Only pixels that are inside the target rect, the destination image and the caller's limit are
  // written.
  limit &= destRect;
  limit &= dst.rect();
  if (limit.isEmpty()) return;
  const int dw = destRect.width(), dh = destRect.height(), sw = srcRect.width(), sh = srcRect.height();
  // An unstretched axis skips MapCoord and uses a plain offset.
  const bool scaledX = dw != sw, scaledY = dh != sh;
  // Destination column to source column, following the same centre-sampling rule as rows.
  auto sourceX = [&](int x) { return srcRect.left() + (scaledX ? MapCoord(x - destRect.left(), dw, sw) : x - destRect.left()); };
  // Destination columns whose source column lies inside the source image: one contiguous run.
  int first = limit.left(), last = limit.right();
  while (first <= last && (sourceX(first) < 0 || sourceX(first) >= src.width())) ++first;
  while (last >= first && (sourceX(last) < 0 || sourceX(last) >= src.width())) --last;
  // The mapping never decreases as x grows, so trimming from both ends leaves exactly the columns
  // that land inside the source; none left means nothing to copy.
  if (first > last) return;
  const int n = last - first + 1;
  std::vector<int> cols;
  // Unstretched copies need no map: the columns run on from sx0.
  if (scaledX) {
    cols.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) cols[std::size_t(i)] = sourceX(first + i);
  }
  // 1, 3 or 4 bytes a destination pixel.
  const int dbpp = dst.depth() / 8;
  // An 8-bit destination uses the converter only for RowStart, so it is built as if for 4-byte
  // output and its lut goes unused there.
  const RowConverter conv(src, dbpp == 1 ? 4 : dbpp);
  const int sx0 = sourceX(first);
  std::uint8_t* dbase = dst.bits();
  const std::size_t dstride = std::size_t(dst.bytesPerLine());
  for (int y = limit.top(); y <= limit.bottom(); ++y) {
    const int dy = y - destRect.top();
    const int sy = srcRect.top() + (scaledY ? MapCoord(dy, dh, sh) : dy);
    // Rows that map outside the source leave those destination pixels untouched.
    if (sy < 0 || sy >= src.height()) continue;
    std::uint8_t* d = dbase + std::size_t(y) * dstride + std::size_t(first) * std::size_t(dbpp);
    // 8-bit destination: index bytes are copied as they are, which is right only because the
    // caller guarantees the same palette.
    if (dbpp == 1) {
      const std::uint8_t* s = conv.RowStart(sy);
      if (!scaledX) std::memcpy(d, s + sx0, std::size_t(n));
      else for (int i = 0; i < n; ++i) d[i] = s[cols[std::size_t(i)]];
    } else {
      conv.Row(sy, sx0, scaledX ? cols.data() : nullptr, n, d);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TRegion

TRegion::TRegion(const TRect& r) {
  // An empty rect leaves the default, empty region.
  if (!IsRectEmpty(r)) rgn_ = QRegion(ToQRect(r));
}

TRegion TRegion::FromPolygon(const std::vector<TPoint>& points) {
  // Fewer than three points enclose no area.
  if (points.size() < 3) return TRegion();
  QPolygon poly;
  for (const TPoint& p : points) poly << QPoint(p.X, p.Y);
  // Odd-even fill leaves out the parts of a self-crossing outline that are covered an even number
  // of times.
  return TRegion(QRegion(poly, Qt::OddEvenFill));
}

TRegion TRegion::FromRects(const std::vector<TRect>& rects) {
  // Rects that come in bands (same top and bottom, left to right, neither touching nor
  // overlapping; bands top to bottom without overlap), as mask scans give them, are handed to
  // the region in one piece after equal neighbouring bands are merged. Anything else is united.
  struct Band {
    // Vertical extent of the band, bottom exclusive, and its spans as (left, right) pairs.
    int top, bottom;
    std::vector<std::pair<int, int>> xs;
  };
  std::vector<Band> bands;
  // Cleared at the first rect that breaks the band order, which sends everything to the general
  // path.
  bool banded = true;
  for (const TRect& r : rects) {
    // Empty rects are dropped in both paths.
    if (IsRectEmpty(r)) continue;
    if (!bands.empty() && bands.back().top == r.Top && bands.back().bottom == r.Bottom) {
      // A span must start strictly after the previous one's right edge: [0,5) then [5,8) touch and
      // break banding.
      if (r.Left <= bands.back().xs.back().second) { banded = false; break; }
      bands.back().xs.emplace_back(r.Left, r.Right);
    } else {
      // A new band must not start above the previous band's bottom.
      if (!bands.empty() && r.Top < bands.back().bottom) { banded = false; break; }
      bands.push_back(Band{r.Top, r.Bottom, {{r.Left, r.Right}}});
    }
  }
  if (banded) {
    std::vector<Band> merged;
    merged.reserve(bands.size());
    for (Band& b : bands) {
      // Equal spans stacked directly below each other fuse: a band from y 0 to 1 with span (2,6)
      // and one from 1 to 2 with span (2,6) become a single band from 0 to 2, and so one rect.
      if (!merged.empty() && merged.back().bottom == b.top && merged.back().xs == b.xs)
        merged.back().bottom = b.bottom;
      else
        merged.push_back(std::move(b));
    }
    std::vector<QRect> qr;
    for (const Band& b : merged)
      for (auto [l, r] : b.xs) qr.emplace_back(l, b.top, r - l, b.bottom - b.top);
    QRegion rgn;
    // The bands are already sorted top to bottom and left to right with no overlap, which is the
    // form setRects takes whole; an empty list leaves the region empty.
    if (!qr.empty()) rgn.setRects(qr.data(), int(qr.size()));
    return TRegion(rgn);
  }
  // General case: unite pairwise so that the work stays close to n log n.
  std::vector<QRegion> parts;
  for (const TRect& r : rects)
    if (!IsRectEmpty(r)) parts.emplace_back(ToQRect(r));
  // Each pass unites neighbours in pairs and halves the count, so every rect takes part in about
  // log n unions.
  while (parts.size() > 1) {
    std::vector<QRegion> next;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) next.push_back(parts[i].united(parts[i + 1]));
    // An odd last part is carried to the next pass unchanged.
    if (parts.size() % 2) next.push_back(parts.back());
    parts.swap(next);
  }
  // No non-empty rect gives an empty region.
  return parts.empty() ? TRegion() : TRegion(parts[0]);
}

TRegion TRegion::Combine(const TRegion& a, const TRegion& b, TRegionCombine op) {
  switch (op) {
    case RGN_AND: return a.Intersected(b);
    case RGN_OR: return a.United(b);
    case RGN_XOR: return a.Xored(b);
    case RGN_DIFF: return a.Subtracted(b);
    // RGN_COPY and any value outside the enum return a unchanged.
    case RGN_COPY: return a;
  }
  return a;
}

TRect TRegion::BoundingBox() const {
  // An empty region reports the default rect, not Qt's null rect.
  if (rgn_.isEmpty()) return TRect{};
  return FromQRect(rgn_.boundingRect());
}

std::vector<TRect> TRegion::Rects() const {
  std::vector<TRect> out;
  // The region's own decomposition into non-overlapping rectangles.
  for (const QRect& r : rgn_) out.push_back(FromQRect(r));
  return out;
}

// ---------------------------------------------------------------------------------------------
// TBitmap

TBitmap::TBitmap() = default;
// Copies picture and format only; the copy gets its own canvas on first use. QImage copies share
// pixel storage until one of them is written.
TBitmap::TBitmap(const TBitmap& o) : img_(o.img_), pf_(o.pf_) {}
// The canvas of the target is kept, still bound to this bitmap.
TBitmap& TBitmap::operator=(const TBitmap& o) {
  if (this != &o) {
    img_ = o.img_;
    pf_ = o.pf_;
  }
  return *this;
}
TBitmap::~TBitmap() = default;

// pf8bit and pf24bit have their own layouts; every other format is stored as RGB32.
QImage::Format TBitmap::FormatOf(TPixelFormat pf) {
  switch (pf) {
    case pf8bit: return QImage::Format_Indexed8;
    case pf24bit: return QImage::Format_BGR888;
    default: return QImage::Format_RGB32;
  }
}

// Must agree with FormatOf: 1, 3 or 4 bytes a pixel.
int TBitmap::BytesPerPixel() const {
  switch (pf_) {
    case pf8bit: return 1;
    case pf24bit: return 3;
    default: return 4;
  }
}

namespace {

// The palette entry nearest to white.
int WhitestEntry(const QImage& img) {
  // Picks the entry with the highest R+G+B; ties keep the first, and an empty table gives index 0.
  int best = 0, bestSum = -1;
  for (int i = 0; i < img.colorCount(); ++i) {
    int sum = qRed(img.color(i)) + qGreen(img.color(i)) + qBlue(img.color(i));
    if (sum > bestSum) { bestSum = sum; best = i; }
  }
  return best;
}

}  // namespace

void TBitmap::SetSize(int w, int h) {
  w = std::max(0, w);
  h = std::max(0, h);
  // Same size with storage already there: pixels and palette stay as they are.
  if (w == Width() && h == Height() && !img_.isNull()) return;
  // Either side zero frees the picture.
  if (w == 0 || h == 0) {
    img_ = QImage();
    return;
  }
  QImage n(w, h, FormatOf(pf_));
  // A null image here means the pixel storage could not be allocated.
  if (n.isNull()) throw EOutOfResources("Out of system resources");
  if (pf_ == pf8bit) {
    // An 8-bit bitmap keeps its palette across the resize, or starts from the default one.
    n.setColorTable(img_.isNull() || img_.colorTable().isEmpty() ? DefaultPalette() : img_.colorTable());
    // New area is white: the palette's whitest index for 8-bit.
    n.fill(uint(WhitestEntry(n)));
  } else {
    // All bytes 0xFF is white for both 24- and 32-bit layouts, padding and the unused byte
    // included.
    std::memset(n.bits(), 0xFF, std::size_t(n.sizeInBytes()));
  }
  if (!img_.isNull()) {
    // The overlapping top-left part is kept: going from 10x10 to 5x20 copies the first 5 pixels of
    // each of the first 10 rows; the rest stays white.
    int cw = std::min(w, Width()), ch = std::min(h, Height());
    std::size_t bytes = std::size_t(cw) * std::size_t(BytesPerPixel());
    for (int y = 0; y < ch; ++y) std::memcpy(n.scanLine(y), img_.constScanLine(y), bytes);
  }
  img_ = std::move(n);
}

// Like SetSize, but old pixels are not kept; clear paints the whole picture white.
void TBitmap::Reallocate(int w, int h, bool clear) {
  w = std::max(0, w);
  h = std::max(0, h);
  if (w == 0 || h == 0) {
    img_ = QImage();
    return;
  }
  // New storage also when the current one is shared with another image, so that the writes below
  // cannot reach that image.
  if (w != Width() || h != Height() || img_.isNull() || !img_.isDetached()) {
    QList<QRgb> palette;
    if (pf_ == pf8bit) palette = img_.isNull() || img_.colorTable().isEmpty() ? DefaultPalette() : img_.colorTable();
    // The old storage goes first, so that the new one can take its place.
    img_ = QImage();
    QImage n(w, h, FormatOf(pf_));
    if (n.isNull()) throw EOutOfResources("Out of system resources");
    if (pf_ == pf8bit) n.setColorTable(palette);
    img_ = std::move(n);
  }
  // Without clear, the pixels are whatever the storage holds.
  if (!clear) return;
  if (pf_ == pf8bit) {
    img_.fill(uint(WhitestEntry(img_)));
    return;
  }
  // Row by row: a part of a larger picture must not clear its neighbours' pixels.
  const std::size_t bytes = std::size_t(w) * std::size_t(BytesPerPixel());
  for (int y = 0; y < h; ++y) std::memset(img_.scanLine(y), 0xFF, bytes);
}

// Returns a bitmap whose image uses this bitmap's pixel bytes in place, with no copy: drawing on
// the part draws on this bitmap, and the part must not outlive this storage.
TBitmap TBitmap::Part(const TRect& r) {
  TBitmap b;
  b.pf_ = pf_;
  // Clamped to the picture: for a 100x50 bitmap, r=(-10,10,30,80) gives left 0, top 10, right 30,
  // bottom 50, a 30x40 part.
  const int left = std::max(0, r.Left), top = std::max(0, r.Top);
  const int right = std::min(Width(), r.Right), bottom = std::min(Height(), r.Bottom);
  // 8-bit bitmaps and empty intersections give an empty part that still carries the pixel format.
  if (pf_ == pf8bit || right <= left || bottom <= top) return b;
  std::uint8_t* first = img_.scanLine(top) + std::size_t(left) * std::size_t(BytesPerPixel());
  // The parent's row pitch, so each row of the part steps over the rest of the parent's row.
  b.img_ = QImage(first, right - left, bottom - top, img_.bytesPerLine(), img_.format());
  return b;
}

std::vector<TColor> TBitmap::Palette() const {
  std::vector<TColor> out;
  // Only 8-bit bitmaps have a palette; others give an empty list.
  if (pf_ != pf8bit) return out;
  for (QRgb c : img_.colorTable()) out.push_back(FromQRgb(c));
  return out;
}

void TBitmap::SetPalette(const std::vector<TColor>& colors) {
  // Ignored for other formats and for an empty bitmap; pixel indexes keep their values and now
  // show the new colours.
  if (pf_ != pf8bit || img_.isNull()) return;
  QList<QRgb> t;
  for (TColor c : colors) t.append(ToQRgb(c));
  img_.setColorTable(t);
}

void TBitmap::SetPixelFormat(TPixelFormat pf) {
  if (pf == pf_) return;
  TPixelFormat old = pf_;
  pf_ = pf;
  // Formats with the same QImage layout need no conversion, and an empty bitmap only records the
  // new format.
  if (img_.isNull() || FormatOf(pf) == FormatOf(old)) return;
  QImage n(img_.width(), img_.height(), FormatOf(pf));
  if (n.isNull()) throw EOutOfResources("Out of system resources");
  if (pf == pf8bit) {
    // To 8-bit: expanded to RGB32, then mapped onto the default palette without dithering; any
    // earlier palette is not used.
    QImage rgb = img_.convertToFormat(QImage::Format_RGB32);
    n = rgb.convertToFormat(QImage::Format_Indexed8, DefaultPalette(), Qt::ThresholdDither | Qt::AvoidDither);
  } else {
    // Otherwise an unstretched Blit rewrites every row in the new layout.
    Blit(n, n.rect(), img_, img_.rect(), n.rect());
  }
  img_ = std::move(n);
}

std::uint8_t* TBitmap::ScanLine(int y) {
  // Out-of-range rows throw instead of returning a pointer.
  if (y < 0 || y >= Height()) throw EInvalidGraphicOperation("Scan line index out of range");
  // The non-const QImage::scanLine gives the image storage of its own before returning, so writes
  // do not reach copies that shared it.
  return img_.scanLine(y);
}
const std::uint8_t* TBitmap::ScanLine(int y) const {
  if (y < 0 || y >= Height()) throw EInvalidGraphicOperation("Scan line index out of range");
  return img_.constScanLine(y);
}

TColor TBitmap::Pixel(int x, int y) const {
  // Outside the picture reads as clNone.
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return clNone;
  const std::uint8_t* s = img_.constScanLine(y);
  switch (pf_) {
    case pf8bit: {
      int idx = s[x];
      // Indexes past the palette read as black, as RowConverter does.
      return idx < img_.colorCount() ? FromQRgb(img_.color(idx)) : clBlack;
    }
    // Stored bytes are blue, green, red.
    case pf24bit: return RGB(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
    default: return RGB(s[4 * x + 2], s[4 * x + 1], s[4 * x]);
  }
}

void TBitmap::SetPixel(int x, int y, TColor c) {
  // Writes outside the picture are ignored.
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  TColor v = ColorToRGB(c);
  std::uint8_t* s = img_.scanLine(y);
  switch (pf_) {
    case pf8bit: {
      // Nearest palette entry.
      int best = 0, bestD = 1 << 30;
      for (int i = 0; i < img_.colorCount(); ++i) {
        QRgb p = img_.color(i);
        int dr = qRed(p) - GetRValue(v), dg = qGreen(p) - GetGValue(v), db = qBlue(p) - GetBValue(v);
        int d = dr * dr + dg * dg + db * db;
        // Strictly smaller, so among equal distances the lowest index wins.
        if (d < bestD) { bestD = d; best = i; }
      }
      s[x] = std::uint8_t(best);
      break;
    }
    case pf24bit:
      s[3 * x] = std::uint8_t(GetBValue(v)); s[3 * x + 1] = std::uint8_t(GetGValue(v)); s[3 * x + 2] = std::uint8_t(GetRValue(v));
      break;
    default:
      s[4 * x] = std::uint8_t(GetBValue(v)); s[4 * x + 1] = std::uint8_t(GetGValue(v)); s[4 * x + 2] = std::uint8_t(GetRValue(v));
      // The fourth byte is set opaque, matching what the other writers of 32-bit pixels store.
      s[4 * x + 3] = 0xFF;
  }
}

TBitmap ScaledBitmap(const TBitmap& src, int width, int height, bool smooth) {
  TBitmap out;
  // An empty source or a non-positive size gives an empty bitmap.
  if (src.Empty() || width <= 0 || height <= 0) return out;
  // Expanded to RGB32 first, so an 8-bit source is scaled in colour and its palette is not kept.
  const QImage rgb = src.Image().convertToFormat(QImage::Format_RGB32);
  out.FromQImage(rgb.scaled(width, height, Qt::IgnoreAspectRatio,
                            smooth ? Qt::SmoothTransformation : Qt::FastTransformation));
  return out;
}

void TBitmap::FromQImage(const QImage& img) {
  // A null image empties the bitmap and leaves the pixel format as it was.
  if (img.isNull()) { img_ = QImage(); return; }
  switch (img.format()) {
    // copy() gives the bitmap storage that is not shared with the caller's image.
    case QImage::Format_Indexed8: img_ = img.copy(); pf_ = pf8bit; break;
    case QImage::Format_BGR888: img_ = img.copy(); pf_ = pf24bit; break;
    // RGB888 has red first; converting to BGR888 gives the byte order the rest of this code reads.
    case QImage::Format_RGB888: img_ = img.convertToFormat(QImage::Format_BGR888); pf_ = pf24bit; break;
    // Every other format becomes RGB32, alpha dropped.
    default: img_ = img.convertToFormat(QImage::Format_RGB32); pf_ = pf32bit; break;
  }
}

TCanvas* TBitmap::Canvas() {
  // Made on first use and owned by the bitmap; later calls return the same canvas.
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(this);
  return canvas_.get();
}

QImage& TBitmap::PaintImage() {
  // A QPainter cannot draw on an 8-bit indexed image, so painting goes to a 32-bit copy that
  // EndPaint turns back into indexes.
  if (pf_ == pf8bit) {
    paintCopy_ = QImage(img_.width(), img_.height(), QImage::Format_RGB32);
    Blit(paintCopy_, paintCopy_.rect(), img_, img_.rect(), paintCopy_.rect());
    return paintCopy_;
  }
  // Other formats are painted in place.
  return img_;
}

void TBitmap::EndPaint() {
  // Does nothing unless PaintImage made a copy.
  if (pf_ == pf8bit && !paintCopy_.isNull()) {
    QList<QRgb> table = img_.colorTable();
    if (table.isEmpty()) table = DefaultPalette();
    // The painted copy is mapped back onto the bitmap's palette, or the default one, without
    // dithering, and the copy is dropped.
    img_ = paintCopy_.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither | Qt::AvoidDither);
    paintCopy_ = QImage();
  }
}

namespace {

// One colour channel of a bit-field pixel: the mask's position and width.
struct Channel {
  // Position of the mask's lowest set bit and the width of its run.
  int shift = 0;
  int bits = 0;
  std::uint32_t mask = 0;
  // The channel of pixel v widened to 8 bits by repeating its bits (31 of 5 bits gives 255).
  std::uint8_t Of(std::uint32_t v) const {
    const std::uint32_t c = (v & mask) >> shift;
    // Wider channels keep their top 8 bits: a 10-bit 1023 gives 1023>>2 = 255.
    if (bits >= 8) return std::uint8_t(c >> (bits - 8));
    // Narrower channels repeat their bits until at least 8 are filled, then keep the top 8: 5-bit
    // 16 gives 16<<5|16 = 528, and 528>>2 = 132; 6-bit 63 gives 4095>>4 = 255.
    std::uint32_t x = 0;
    int filled = 0;
    while (filled < 8) {
      x = (x << bits) | c;
      filled += bits;
    }
    return std::uint8_t(x >> (filled - 8));
  }
};

// A mask must be one run of set bits.
Channel ChannelOf(std::uint32_t mask) {
  // An empty mask has no bit to find, and the loop after this would never end.
  if (mask == 0) InvalidGraphic("a colour mask is empty");
  Channel c;
  c.mask = mask;
  while (!((mask >> c.shift) & 1)) ++c.shift;
  // A single run of ones, shifted down, plus one is a power of two: 0x03E0 gives shift 5, 0x1F+1 =
  // 0x20, 5 bits; 0x0500 gives 5+1 = 6, which is refused. 64 bits keep 0xFFFFFFFF+1 from wrapping
  // to 0.
  const std::uint64_t run = std::uint64_t(mask >> c.shift) + 1;
  if (run & (run - 1)) InvalidGraphic("a colour mask is not one run of bits");
  while (std::uint64_t(1) << c.bits < run) ++c.bits;
  return c;
}

// What the headers of a BMP file say about the rest of it.
struct BmpLayout {
  // 12 for the short header, else 40 to 1024.
  std::uint32_t headerSize = 0;
  std::int64_t width = 0, height = 0;
  // Set from a negative height, which is then made positive.
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = kBiRgb;
  std::int64_t maskBytes = 0;  // bit masks stored after a 40-byte header
  // Colour-table entries stored in the file, at most kMaxColours.
  std::int64_t colours = 0;
  // 3 bytes an entry with the 12-byte header, 4 otherwise.
  int paletteEntrySize = 4;
  std::int64_t stride = 0;    // bytes of one uncompressed row
  std::int64_t needed = 0;    // uncompressed rows; 0 for compressed data
  std::int64_t dataSize = 0;  // bytes of pixel data in the file
  // Only 16- and 32-bit pixels are decoded through these.
  Channel red, green, blue;   // 16- and 32-bit pixels
  // Bytes after the headers and masks: colour table and pixel data.
  std::int64_t Rest() const { return colours * paletteEntrySize + dataSize; }
};

// Reads the file header, the info header and the bit masks that follow a 40-byte header, checks
// everything they say, and appends the bytes read to raw when it is given. Nothing large is
// allocated here: every size is checked against the limits first.
BmpLayout ReadHeaders(TStream& s, std::vector<std::uint8_t>* raw) {
  // Room for the file header, the largest accepted info header and three masks; zero-filled.
  std::uint8_t head[14 + 1024 + 12] = {};
  // File header plus the size field of the info header.
  ReadExact(s, head, 18);
  if (head[0] != 'B' || head[1] != 'M') InvalidGraphic();
  BmpLayout l;
  l.headerSize = U32(head + 14);
  // Any size in range is accepted; fields past the 40 read here are never looked at.
  if (l.headerSize != 12 && (l.headerSize < 40 || l.headerSize > 1024)) InvalidGraphic();
  // The size field is already read, hence headerSize-4.
  ReadExact(s, head + 18, l.headerSize - 4);
  const std::uint8_t* h = head + 14;
  std::uint32_t imageSize = 0, clrUsed = 0;
  // Short header: 16-bit width, signed 16-bit height and no compression or size fields.
  if (l.headerSize == 12) {
    l.width = U16(h + 4);
    l.height = std::int16_t(U16(h + 6));
    l.bitCount = U16(h + 10);
    l.paletteEntrySize = 3;
  } else {
    l.width = std::int32_t(U32(h + 4));
    l.height = std::int32_t(U32(h + 8));
    l.bitCount = U16(h + 14);
    l.compression = U32(h + 16);
    imageSize = U32(h + 20);
    clrUsed = U32(h + 32);
  }
  l.topDown = l.height < 0;
  if (l.topDown) l.height = -l.height;
  // Zero sizes are refused along with negative widths.
  if (l.width <= 0 || l.height <= 0) InvalidGraphic();
  if (l.width > kMaxSide || l.height > kMaxSide)
    InvalidGraphic(Format("%lld x %lld pixels is larger than the limit of %lld x %lld", (long long)l.width,
                          (long long)l.height, (long long)kMaxSide, (long long)kMaxSide));
  const int bits = l.bitCount;
  switch (l.compression) {
    case kBiRgb:
      if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) InvalidGraphic();
      // Uncompressed 16- and 32-bit pixels use fixed masks: 5-5-5 and 8-8-8 with the top byte
      // ignored.
      if (bits == 16) {  // 5-5-5
        l.red = ChannelOf(0x7C00); l.green = ChannelOf(0x03E0); l.blue = ChannelOf(0x001F);
      } else if (bits == 32) {
        l.red = ChannelOf(0xFF0000); l.green = ChannelOf(0xFF00); l.blue = ChannelOf(0xFF);
      }
      break;
    case kBiRle8:
    case kBiRle4:
      // Run-length data is stored bottom-up and must say how long it is.
      if (bits != (l.compression == kBiRle8 ? 8 : 4) || l.topDown || imageSize == 0) InvalidGraphic();
      break;
    case kBiBitfields: {
      if (bits != 16 && bits != 32) InvalidGraphic();
      // With a 40-byte header the masks follow it and are read into the buffer right behind it,
      // which is this same place; longer headers hold them at this offset themselves.
      const std::uint8_t* m = h + 40;  // inside a larger header
      if (l.headerSize == 40) {
        ReadExact(s, head + 14 + 40, 12);
        l.maskBytes = 12;
      } else if (l.headerSize < 52) {
        // Headers of 41 to 51 bytes end before the third mask.
        InvalidGraphic();
      }
      l.red = ChannelOf(U32(m));
      l.green = ChannelOf(U32(m + 4));
      l.blue = ChannelOf(U32(m + 8));
      // Checked after ChannelOf, so empty or broken masks report their own reason.
      if (bits == 16 && (U32(m) | U32(m + 4) | U32(m + 8)) > 0xFFFF) InvalidGraphic("a colour mask is wider than the pixel");
      break;
    }
    default:
      InvalidGraphic(Format("compression %u is not supported", unsigned(l.compression)));
  }
  // Top-down is refused for the 12-byte header.
  if (l.topDown && l.headerSize == 12) InvalidGraphic();

  l.colours = clrUsed;
  // A colour count of 0 means the full table for 8 bits or fewer; wider pixels with 0 have no
  // table.
  if (l.colours == 0 && bits <= 8) l.colours = std::int64_t(1) << bits;
  if (l.colours > kMaxColours) InvalidGraphic();

  // Rows padded to a multiple of 4 bytes: 3 pixels at 24 bits are 9 bytes, stored as 12.
  l.stride = ((l.width * bits + 31) / 32) * 4;
  if (l.compression == kBiRle8 || l.compression == kBiRle4) {
    // Compressed rows have no fixed stride, so the stated size is the data size and needed stays
    // 0.
    l.dataSize = imageSize;
  } else {
    l.needed = l.stride * l.height;
    // A stated size may be larger than the rows but not smaller.
    l.dataSize = imageSize != 0 ? std::int64_t(imageSize) : l.needed;
    if (l.dataSize < l.needed) InvalidGraphic();
  }
  // Exactly the bytes read: file header, info header and any trailing masks.
  if (raw) raw->insert(raw->end(), head, head + 14 + l.headerSize + l.maskBytes);
  return l;
}

// Decodes run-length data (8 or 4 bits a pixel) into palette indexes of img, bottom-up. Runs and
// deltas that reach past a row or past the picture are cut at its edge; codes that reach past
// the data are refused. Pixels the data never sets keep index 0.
void DecodeRle(const std::vector<std::uint8_t>& data, bool fourBits, QImage& img) {
  const int w = img.width(), h = img.height();
  // Index 0 wherever the data sets nothing.
  img.fill(0u);
  std::size_t i = 0;
  int x = 0, y = h - 1;  // the first row of the data is the bottom one
  auto put = [&](int index) {
    // Writes past the row end or below the bottom are dropped but still move x, so later codes
    // stay in step.
    if (y >= 0 && x < w) img.scanLine(y)[x] = std::uint8_t(index);
    ++x;
  };
  auto need = [&](std::size_t n) {
    // i never passes data.size(), so the subtraction cannot wrap.
    if (data.size() - i < n) InvalidGraphic("run-length data ends inside a code");
  };
  // Ends when a row past the top is reached, at the end-of-picture code, or by an exception.
  while (y >= 0) {
    need(2);
    const int count = data[i], value = data[i + 1];
    i += 2;
    if (count > 0) {  // a run of one value (two alternating indexes for 4 bits)
      // A run stops at the row edge and the rest of its count is dropped; 4 bits alternate high
      // and low nibble, so count 5 of 0x12 gives 1, 2, 1, 2, 1.
      for (int k = 0; k < count && x < w; ++k) put(fourBits ? (k & 1 ? value & 0x0F : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of the row
      x = 0;
      --y;
    } else if (value == 1) {  // end of the picture
      break;
    } else if (value == 2) {  // move right and up
      need(2);
      x += data[i];
      // Moving up past the top row makes y negative and ends decoding.
      y -= data[i + 1];
      i += 2;
      if (x > w) x = w;
    } else {  // value indexes stored as they are, padded to an even number of bytes
      // 4 bits pack two indexes a byte: value 5 takes 3 bytes, padded to 4.
      const std::size_t bytes = fourBits ? std::size_t(value + 1) / 2 : std::size_t(value);
      need(bytes + (bytes & 1));
      for (int k = 0; k < value; ++k) {
        const std::uint8_t b = data[i + std::size_t(fourBits ? k / 2 : k)];
        put(fourBits ? (k & 1 ? b & 0x0F : b >> 4) : b);
      }
      i += bytes + (bytes & 1);
    }
  }
}

}  // namespace

void TBitmap::LoadFromStream(TStream& s) {
  // Stream size and position bound what the headers may ask for.
  const std::int64_t total = s.Size();
  auto remaining = [&]() { return total - s.Position(); };

  const BmpLayout l = ReadHeaders(s, nullptr);
  // Colour table and pixel data are checked against the stream before anything is allocated.
  if (l.Rest() > remaining()) InvalidGraphic();
  QList<QRgb> table;
  if (l.bitCount <= 8) {
    // At most 2^bitCount entries are kept: a 1-bit file stating 256 colours keeps 2 and skips 254.
    const std::int64_t keep = std::min<std::int64_t>(l.colours, std::int64_t(1) << l.bitCount);
    std::vector<std::uint8_t> raw(std::size_t(keep * l.paletteEntrySize));
    ReadExact(s, raw.data(), std::int64_t(raw.size()));
    for (std::int64_t i = 0; i < keep; ++i) {
      const std::uint8_t* e = raw.data() + i * l.paletteEntrySize;
      // Entries are stored blue, green, red.
      table.append(qRgb(e[2], e[1], e[0]));
    }
    s.Seek((l.colours - keep) * l.paletteEntrySize, soCurrent);
  } else {
    // Wider pixels skip any stated colour table.
    s.Seek(l.colours * l.paletteEntrySize, soCurrent);
  }

  const int bitCount = l.bitCount;
  // 16-bit pixels are expanded to 24-bit; 32-bit stay 32-bit.
  const TPixelFormat pf = bitCount <= 8 ? pf8bit : bitCount == 32 ? pf32bit : pf24bit;
  QImage img(int(l.width), int(l.height), FormatOf(pf));
  if (img.isNull()) throw EOutOfResources("Out of system resources");
  // The table may be shorter than the indexes used; those pixels read as black.
  if (pf == pf8bit) img.setColorTable(table);

  if (l.compression == kBiRle8 || l.compression == kBiRle4) {
    std::vector<std::uint8_t> data(std::size_t(l.dataSize));
    ReadExact(s, data.data(), l.dataSize);
    DecodeRle(data, l.compression == kBiRle4, img);
    img_ = std::move(img);
    pf_ = pf;
    return;
  }

  const std::int64_t stride = l.stride;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(stride));
  const int w = int(l.width);
  const std::int64_t height = l.height;
  for (std::int64_t r = 0; r < height; ++r) {
    ReadExact(s, row.data(), stride);
    // Bottom-up files fill the last row first.
    int y = int(l.topDown ? r : height - 1 - r);
    std::uint8_t* d = img.scanLine(y);
    switch (bitCount) {
      case 1:
        // The highest bit is the leftmost pixel.
        for (int x = 0; x < w; ++x) d[x] = (row[std::size_t(x >> 3)] >> (7 - (x & 7))) & 1;
        break;
      case 4:
        // The high nibble is the left pixel.
        for (int x = 0; x < w; ++x) d[x] = (x & 1) ? (row[std::size_t(x >> 1)] & 0x0F) : (row[std::size_t(x >> 1)] >> 4);
        break;
      case 8: std::memcpy(d, row.data(), std::size_t(w)); break;
      case 16:
        for (int x = 0; x < w; ++x) {
          // Each channel is widened through its mask and stored blue, green, red.
          const std::uint32_t v = U16(row.data() + 2 * x);
          d[3 * x] = l.blue.Of(v);
          d[3 * x + 1] = l.green.Of(v);
          d[3 * x + 2] = l.red.Of(v);
        }
        break;
      case 24: std::memcpy(d, row.data(), std::size_t(3) * std::size_t(w)); break;
      case 32:
        // Pixels are rebuilt through the masks, so the source's fourth byte is not kept; it is
        // stored as 0xFF.
        for (int x = 0; x < w; ++x) {
          const std::uint32_t v = U32(row.data() + 4 * x);
          d[4 * x] = l.blue.Of(v);
          d[4 * x + 1] = l.green.Of(v);
          d[4 * x + 2] = l.red.Of(v);
          d[4 * x + 3] = 0xFF;
        }
        break;
    }
  }
  // Pixel data larger than the rows (a stated image size) is part of the file.
  if (l.dataSize > l.needed) s.Seek(l.dataSize - l.needed, soCurrent);
  // The bitmap changes only after the whole picture has decoded; an error leaves it as it was.
  img_ = std::move(img);
  pf_ = pf;
}

// Copies one BMP file from source to dest without decoding its pixels, after checking its headers.
// A source that ends early throws after part of the file is already written to dest.
void TBitmap::CopyFileBytes(TStream& source, TStream& dest) {
  std::vector<std::uint8_t> bytes;
  const BmpLayout l = ReadHeaders(source, &bytes);
  dest.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  // The rest in chunks: the copy grows only as far as the source really has bytes.
  std::vector<std::uint8_t> chunk(std::size_t(std::min(kCopyChunk, std::max<std::int64_t>(l.Rest(), 1))));
  for (std::int64_t left = l.Rest(); left > 0;) {
    const std::int64_t n = std::min<std::int64_t>(left, std::int64_t(chunk.size()));
    ReadExact(source, chunk.data(), n);
    dest.WriteBuffer(chunk.data(), n);
    left -= n;
  }
}

void TBitmap::SaveToStream(TStream& s) const {
  // An empty bitmap writes nothing at all.
  if (Empty()) return;
  const int w = Width(), ht = Height();
  const int bits = pf_ == pf8bit ? 8 : pf_ == pf32bit ? 32 : 24;
  const QList<QRgb> table = pf_ == pf8bit ? img_.colorTable() : QList<QRgb>();
  const std::uint32_t colours = std::uint32_t(table.size());
  // Rows padded to 4 bytes, as in reading.
  const std::uint32_t stride = std::uint32_t(((std::int64_t(w) * bits + 31) / 32) * 4);
  const std::uint32_t imageSize = stride * std::uint32_t(ht);
  // 54 header bytes plus 4 per palette entry.
  const std::uint32_t offBits = 14 + 40 + colours * 4;
  std::uint8_t hdr[54] = {};
  hdr[0] = 'B'; hdr[1] = 'M';
  Put32(hdr + 2, offBits + imageSize);
  Put32(hdr + 10, offBits);
  Put32(hdr + 14, 40);
  Put32(hdr + 18, std::uint32_t(w));
  // A positive height marks the rows as stored bottom-up.
  Put32(hdr + 22, std::uint32_t(ht));
  // One plane.
  Put16(hdr + 26, 1);
  Put16(hdr + 28, std::uint16_t(bits));
  Put32(hdr + 34, imageSize);
  Put32(hdr + 38, 3780);  // 96 dpi in pixels per metre
  Put32(hdr + 42, 3780);
  // Colour count written out, so readers take the table size from here.
  Put32(hdr + 46, colours);
  s.WriteBuffer(hdr, 54);
  if (colours) {
    std::vector<std::uint8_t> pal(colours * 4);
    for (std::uint32_t i = 0; i < colours; ++i) {
      pal[4 * i] = std::uint8_t(qBlue(table[i]));
      pal[4 * i + 1] = std::uint8_t(qGreen(table[i]));
      // The fourth byte of each entry stays 0.
      pal[4 * i + 2] = std::uint8_t(qRed(table[i]));
    }
    s.WriteBuffer(pal.data(), std::int64_t(pal.size()));
  }
  // Zero-filled, so the padding after the used bytes is always 0.
  std::vector<std::uint8_t> row(stride, 0);
  const std::size_t used = std::size_t(w) * std::size_t(bits / 8);
  // Bottom row first, matching the positive height.
  for (int y = ht - 1; y >= 0; --y) {
    std::memcpy(row.data(), img_.constScanLine(y), used);
    s.WriteBuffer(row.data(), stride);
  }
}

void TBitmap::LoadFromFile(const std::string& fileName) {
  // Errors opening the file propagate before any decoding.
  TFileStream f(fileName, fmOpenRead);
  LoadFromStream(f);
}

void TBitmap::SaveToFile(const std::string& fileName) const {
  // fmCreate is used, so the file is created before anything is written.
  TFileStream f(fileName, fmCreate);
  SaveToStream(f);
}

// ---------------------------------------------------------------------------------------------
// TCanvas

struct TCanvas::State {
  // Everything Save keeps; clip is stored in device coordinates. PenPos is not part of it.
  TPen pen;
  TBrush brush;
  TFont font;
  bool hasClip;
  TRegion clip;
  TPoint origin;
};

// One drawing operation: a painter on the canvas's surface with its clip and origin applied.
class TCanvas::Paint {
 public:
  // Opened for each drawing call and closed by its destructor, so nothing is left active between
  // calls.
  explicit Paint(TCanvas& c) : c_(c) {
    if (c.painter_) {
      p_ = c.painter_;
      p_->save();
      // An external painter keeps its own clip and the canvas clip narrows it.
      if (c.hasClip_) p_->setClipRegion(c.clip_.ToQRegion(), Qt::IntersectClip);
    } else {
      // A bitmap canvas gets a fresh painter on PaintImage, which for 8-bit is a temporary 32-bit
      // copy.
      own_.emplace(&c.bitmap_->PaintImage());
      p_ = &*own_;
      // Set before the translation below, so the clip, already in device coordinates, is not
      // shifted by the origin.
      if (c.hasClip_) p_->setClipRegion(c.clip_.ToQRegion());
    }
    p_->setRenderHint(QPainter::Antialiasing, false);
    p_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Callers pass logical coordinates; the painter adds the origin.
    p_->translate(c.origin_.X, c.origin_.Y);
  }
  ~Paint() {
    if (own_) {
      // The painter is ended before EndPaint converts the 8-bit copy back, so the conversion sees
      // every stroke.
      own_->end();
      own_.reset();
      c_.bitmap_->EndPaint();
    } else {
      p_->restore();
    }
  }
  QPainter& operator*() { return *p_; }
  QPainter* operator->() { return p_; }

 private:
  TCanvas& c_;
  // Points either at the external painter or at own_.
  QPainter* p_ = nullptr;
  std::optional<QPainter> own_;
};

TCanvas::TCanvas(TBitmap* bitmap) : bitmap_(bitmap) {}
TCanvas::TCanvas(QPainter* painter, int width, int height)
    : painter_(painter), extWidth_(width), extHeight_(height) {}
TCanvas::~TCanvas() = default;

// A bitmap canvas reports the bitmap's current size; a painter canvas, the size it was built with.
int TCanvas::Width() const { return bitmap_ ? bitmap_->Width() : extWidth_; }
int TCanvas::Height() const { return bitmap_ ? bitmap_->Height() : extHeight_; }

bool TCanvas::CanPaint() const {
  // A painter canvas draws only while its painter is active; a bitmap canvas only while the bitmap
  // has pixels.
  if (painter_) return painter_->isActive();
  return bitmap_ && !bitmap_->Empty();
}

void TCanvas::FillDeviceRect(QPainter& p, const QRect& r, TColor c) {
  // Coordinates are in the painter's current system, already translated by Paint.
  if (r.isEmpty()) return;
  p.fillRect(r, ToQColor(c));
}

namespace {
// Pixels of the line (x0,y0)-(x1,y1) without its end point.
void LinePixels(int x0, int y0, int x1, int y1, QPolygon& out) {
  // Bresenham's line, end point left out: (0,0) to (3,1) gives (0,0), (1,0), (2,1).
  int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx - dy;
  int x = x0, y = y0;
  while (x != x1 || y != y1) {
    out << QPoint(x, y);
    int e2 = 2 * err;
    if (e2 > -dy) { err -= dy; x += sx; }
    if (e2 < dx) { err += dx; y += sy; }
  }
}

QPen MakePen(const TPen& pen) {
  // A clear pen draws nothing.
  if (pen.Style == psClear) return QPen(Qt::NoPen);
  QPen p(ToQColor(pen.Color));
  // Flat caps and mitre joins, width at least 1; unknown styles stay solid.
  p.setWidth(std::max(1, pen.Width));
  p.setCapStyle(Qt::FlatCap);
  p.setJoinStyle(Qt::MiterJoin);
  switch (pen.Style) {
    case psDash: p.setStyle(Qt::DashLine); break;
    case psDot: p.setStyle(Qt::DotLine); break;
    case psDashDot: p.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: p.setStyle(Qt::DashDotDotLine); break;
    default: break;
  }
  return p;
}

// These pens are drawn as exact pixel runs instead of through QPainter.
bool ThinSolid(const TPen& pen) { return pen.Width <= 1 && (pen.Style == psSolid || pen.Style == psInsideFrame); }
}  // namespace

void TCanvas::LineTo(int x, int y) {
  // The pen moves even when nothing is drawn.
  const TPoint from = PenPos;
  PenPos = Point(x, y);
  if (Pen.Style == psClear || !CanPaint()) return;
  Paint p(*this);
  if (ThinSolid(Pen)) {
    // Horizontal: from (2,5) to (7,5) fills x 2 to 6; leftwards from (5,5) to (0,5) fills x 1 to
    // 5. A zero-length line fills an empty rect and draws nothing.
    if (from.Y == y) {
      int l = std::min(from.X, x), r = std::max(from.X, x);
      if (x < from.X) { l = x + 1; r = from.X + 1; }  // the end point is left out at either end
      FillDeviceRect(*p, QRect(l, y, r - l, 1), Pen.Color);
    } else if (from.X == x) {
      int t = std::min(from.Y, y), b = std::max(from.Y, y);
      if (y < from.Y) { t = y + 1; b = from.Y + 1; }
      FillDeviceRect(*p, QRect(x, t, 1, b - t), Pen.Color);
    } else {
      QPolygon pts;
      LinePixels(from.X, from.Y, x, y, pts);
      p->setPen(QPen(ToQColor(Pen.Color), 1));
      p->drawPoints(pts);
    }
  } else {
    // Wide or styled pens go through QPainter.
    p->setPen(MakePen(Pen));
    p->drawLine(from.X, from.Y, x, y);
  }
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  if (points.empty()) return;
  // Moves without drawing; each later point draws, and the pen ends at the last point.
  MoveTo(points[0].X, points[0].Y);
  for (std::size_t i = 1; i < points.size(); ++i) LineTo(points[i].X, points[i].Y);
}

void TCanvas::Rectangle(int l, int t, int r, int b) {
  if (!CanPaint()) return;
  // Corners in any order; Right and Bottom are exclusive.
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  if (r - l <= 0 || b - t <= 0) return;
  Paint p(*this);
  const bool pen = Pen.Style != psClear;
  const int w = pen ? std::max(1, Pen.Width) : 0;
  // Only bsSolid fills, inside the pen: with pen width 1, (0,0,10,6) fills x 1 to 8, y 1 to 4.
  if (Brush.Style == bsSolid) FillDeviceRect(*p, QRect(l + w, t + w, r - l - 2 * w, b - t - 2 * w), Brush.Color);
  if (!pen) return;
  if (Pen.Style == psSolid || Pen.Style == psInsideFrame) {
    // Four solid bands of the pen width: top, bottom, then the sides between them. Heights clamp
    // to the rect, and side bands with negative height are empty and skipped.
    FillDeviceRect(*p, QRect(l, t, r - l, std::min(w, b - t)), Pen.Color);
    FillDeviceRect(*p, QRect(l, std::max(t, b - w), r - l, std::min(w, b - t)), Pen.Color);
    FillDeviceRect(*p, QRect(l, t + w, std::min(w, r - l), b - t - 2 * w), Pen.Color);
    FillDeviceRect(*p, QRect(std::max(l, r - w), t + w, std::min(w, r - l), b - t - 2 * w), Pen.Color);
  } else {
    p->setPen(MakePen(Pen));
    p->setBrush(Qt::NoBrush);
    // The outline goes through pixel centres l to r-1 and t to b-1, keeping it inside the
    // exclusive edges.
    p->drawRect(l, t, r - l - 1, b - t - 1);
  }
}

void TCanvas::Ellipse(int l, int t, int r, int b) {
  if (!CanPaint()) return;
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  if (r - l <= 0 || b - t <= 0) return;
  Paint p(*this);
  p->setRenderHint(QPainter::Antialiasing, false);
  if (Pen.Style != psClear) p->setPen(MakePen(Pen));
  else p->setPen(Qt::NoPen);
  // Only bsSolid fills; any other brush draws just the outline.
  if (Brush.Style == bsSolid) p->setBrush(ToQColor(Brush.Color));
  else p->setBrush(Qt::NoBrush);
  // Width and height minus one so the shape stays inside the exclusive right and bottom edges.
  p->drawEllipse(l, t, r - l - 1, b - t - 1);
}

void TCanvas::FillRect(const TRect& r) {
  // Every brush style but bsClear fills with plain Brush.Color.
  if (!CanPaint() || Brush.Style == bsClear || IsRectEmpty(r)) return;
  Paint p(*this);
  FillDeviceRect(*p, ToQRect(r), Brush.Color);
}

void TCanvas::FrameRect(const TRect& r) {
  if (!CanPaint() || Brush.Style == bsClear || IsRectEmpty(r)) return;
  Paint p(*this);
  // One-pixel frame in the brush colour; for a 1x1 rect the top and bottom fill the same pixel and
  // the side runs of height -1 are skipped.
  const int w = r.Width(), h = r.Height();
  FillDeviceRect(*p, QRect(r.Left, r.Top, w, 1), Brush.Color);
  FillDeviceRect(*p, QRect(r.Left, r.Bottom - 1, w, 1), Brush.Color);
  FillDeviceRect(*p, QRect(r.Left, r.Top + 1, 1, h - 2), Brush.Color);
  FillDeviceRect(*p, QRect(r.Right - 1, r.Top + 1, 1, h - 2), Brush.Color);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  if (!CanPaint() || points.size() < 2) return;
  QPolygon poly;
  for (const TPoint& pt : points) poly << QPoint(pt.X, pt.Y);
  {
    Paint p(*this);
    if (Brush.Style == bsSolid && points.size() >= 3) {
      QRegion rgn(poly, Qt::OddEvenFill);
      // The odd-even region is filled rect by rect, so the fill is exactly the region's pixels.
      for (const QRect& r : rgn) FillDeviceRect(*p, r, Brush.Color);
    }
  }
  if (Pen.Style != psClear) {
    // The outline closes on the first point and the pen position is put back afterwards.
    const TPoint keep = PenPos;
    Polyline(points);
    LineTo(points[0].X, points[0].Y);
    PenPos = keep;
  }
}

TSize TCanvas::TextExtentW(const QString& text) {
  QFontMetrics fm(ToQFont(Font));
  // Width is the text's advance, height the font's line height.
  return TSize{fm.horizontalAdvance(text), fm.height()};
}

TSize TCanvas::TextExtent(const std::string& text) {
  // Bytes are decoded with the code page of the font's charset.
  return TextExtentW(DecodeCodePage(text, CodePageOfCharset(Font.Charset)));
}

void TCanvas::TextOutW(int x, int y, const QString& text) {
  if (!CanPaint()) return;
  QFont f = ToQFont(Font);
  QFontMetrics fm(f);
  Paint p(*this);
  // y is the top of the text; a solid brush fills its box first.
  if (Brush.Style == bsSolid)
    FillDeviceRect(*p, QRect(x, y, fm.horizontalAdvance(text), fm.height()), Brush.Color);
  p->setFont(f);
  p->setPen(ToQColor(Font.Color));
  // Baseline is ascent below y.
  p->drawText(QPoint(x, y + fm.ascent()), text);
  // The pen ends at the right end of the text, on the same top line.
  PenPos = Point(x + fm.horizontalAdvance(text), y);
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  TextOutW(x, y, DecodeCodePage(text, CodePageOfCharset(Font.Charset)));
}

namespace {
// A line of DrawText: its text and the position in it of the underlined accelerator (-1: none).
struct TTextLine {
  // One output line, with accel as an index into its text.
  QString text;
  int accel = -1;
};

// Drops the "&" marks: "&&" is one "&", "&x" marks x (the first mark is the accelerator), a
// closing "&" stays. accel takes the marked character's index in the result.
QString StripPrefix(const QString& text, int& accel) {
  QString shown;
  accel = -1;
  for (int i = 0; i < text.size(); ++i) {
    // A lone trailing "&" is kept, because nothing follows it.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
      ++i;
      // "&File && &Edit" gives "File & Edit" with accel 0: the second mark is shown but does not
      // move the accelerator.
      if (text[i] != QLatin1Char('&') && accel < 0) accel = int(shown.size());
    }
    shown += text[i];
  }
  return shown;
}

// Greedy breaking at blanks: each line takes as many words as fit width; a word wider than
// width stands alone on its line. The blanks at a break belong to no line.
void BreakParagraph(const QString& para, int offset, int accel, const QFontMetrics& fm, int width, bool wordBreak,
                    std::vector<TTextLine>& out) {
  // accel and offset count in the whole stripped text; offset is where this paragraph starts in
  // it.
  auto push = [&](int start, int len) {
    TTextLine line{para.mid(start, len)};
    const int at = accel - offset - start;
    if (accel >= 0 && at >= 0 && at < len) line.accel = at;
    out.push_back(line);
  };
  // Without word breaking each paragraph is one line, however wide.
  if (!wordBreak) {
    push(0, int(para.size()));
    return;
  }
  const int n = int(para.size());
  int start = 0;
  do {
    int end = -1;
    // Tries each blank, and the paragraph end, as a break; keeps the furthest that fits, or the
    // first even if too wide. With "aa bb cc" where only "aa bb" fits, the line ends at 5 and "cc"
    // starts the next.
    for (int j = start; j <= n; ++j) {
      if (j < n && para[j] != QLatin1Char(' ')) continue;
      // A blank at the start would give an empty candidate.
      if (j == start) continue;
      const bool fits = fm.horizontalAdvance(para.mid(start, j - start)) <= width;
      if (fits || end < 0) end = j;
      if (!fits) break;
    }
    if (end < 0) end = n;  // nothing but blanks left
    push(start, end - start);
    // Blanks at the break are skipped; an empty paragraph still yields one empty line, so blank
    // lines keep their height.
    start = end;
    while (start < n && para[start] == QLatin1Char(' ')) ++start;
  } while (start < n);
}
}  // namespace

int TCanvas::DrawText(const std::string& text, TRect& r, unsigned flags) {
  const QFont font = ToQFont(Font);
  const QFontMetrics fm(font);
  QString shown = DecodeCodePage(text, CodePageOfCharset(Font.Charset));
  int accel = -1;
  // Prefixes are removed before splitting, so accel indexes the stripped text.
  if (!(flags & dtNoPrefix)) shown = StripPrefix(shown, accel);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  std::vector<TTextLine> lines;
  int offset = 0;
  for (const QString& para : shown.split(QLatin1Char('\n'))) {
    BreakParagraph(para, offset, accel, fm, r.Width(), (flags & dtWordBreak) != 0, lines);
    // Plus one for the newline the split removed.
    offset += int(para.size()) + 1;
  }
  const int lineHeight = fm.height();
  const int height = int(lines.size()) * lineHeight;
  // Measuring only: the rect is set to the text's size and nothing is drawn.
  if (flags & dtCalcRect) {
    int width = 0;
    for (const TTextLine& line : lines) width = std::max(width, fm.horizontalAdvance(line.text));
    r.Right = r.Left + width;
    r.Bottom = r.Top + height;
    return height;
  }
  int y = r.Top;
  // Bottom beats vertical centring; otherwise text starts at Top.
  if (flags & dtBottom) y = r.Bottom - height;
  else if (flags & dtVCenter) y = r.Top + (r.Height() - height) / 2;
  for (const TTextLine& line : lines) {
    const int w = fm.horizontalAdvance(line.text);
    int x = r.Left;
    if (flags & dtRight) x = r.Right - w;
    else if (flags & dtCenter) x = r.Left + (r.Width() - w) / 2;
    // Each line draws its own background with the current brush.
    TextOutW(x, y, line.text);
    if (line.accel >= 0 && CanPaint()) {
      // The underline spans the accelerator character's advance, at the font's underline position,
      // at least 1 pixel thick.
      const int x0 = x + fm.horizontalAdvance(line.text.left(line.accel));
      const int x1 = x + fm.horizontalAdvance(line.text.left(line.accel + 1));
      Paint p(*this);
      FillDeviceRect(*p, QRect(x0, y + fm.ascent() + fm.underlinePos(), x1 - x0, std::max(1, fm.lineWidth())),
                     Font.Color);
    }
    y += lineHeight;
  }
  // Returns the total text height whatever the flags; the pen rests under the last line.
  PenPos = Point(r.Left, y);
  return height;
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
  // Save/Restore put back the clip changed below.
  Save();
  IntersectClipRect(r);
  if (Brush.Style == bsSolid) FillRect(r);
  TBrush b = Brush;
  // The rect is already filled, so the text itself draws no background.
  Brush.Style = bsClear;
  TextOut(x, y, text);
  Brush = b;
  Restore();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& src, const TRect& srcRect) {
  const QImage* simg = nullptr;
  // The source must be a bitmap or a painter on a QImage; any other device throws.
  if (src.bitmap_) simg = &src.bitmap_->Image();
  else if (src.painter_ && src.painter_->device() && src.painter_->device()->devType() == QInternal::Image)
    simg = static_cast<const QImage*>(src.painter_->device());
  else
    throw EInvalidOperation("Canvas does not allow drawing");
  if (simg->isNull() || IsRectEmpty(dest) || IsRectEmpty(srcRect) || !CanPaint()) return;
  // Both rects go to device coordinates, each through its own canvas's origin.
  QRect sr(srcRect.Left + src.origin_.X, srcRect.Top + src.origin_.Y, srcRect.Width(), srcRect.Height());
  QRect dr(dest.Left + origin_.X, dest.Top + origin_.Y, dest.Width(), dest.Height());
  if (bitmap_) {
    QImage& dimg = bitmap_->img_;
    // Raw copying suits non-8-bit targets, and 8-bit targets only when the source uses the same
    // palette.
    const bool direct = dimg.format() != QImage::Format_Indexed8 ||
                        (simg->format() == QImage::Format_Indexed8 && simg->colorTable() == dimg.colorTable());
    if (direct) {
      // Same image on both sides: a snapshot of the readable part keeps overlapping copies from
      // reading pixels already overwritten. For sr=(10,10,20,20), the snapshot is that part and
      // sr2 becomes (0,0,20,20).
      if (&dimg == simg) {  // copying within one bitmap: read from a snapshot
        QImage snap = simg->copy(sr.intersected(simg->rect()));
        QRect sr2 = sr.translated(-sr.intersected(simg->rect()).topLeft());
        if (!hasClip_) Blit(dimg, dr, snap, sr2, dimg.rect());
        else for (const QRect& c : clip_.ToQRegion()) Blit(dimg, dr, snap, sr2, c);
        return;
      }
      // Writes go straight into the bitmap's pixels, not through a painter.
      if (!hasClip_) Blit(dimg, dr, *simg, sr, dimg.rect());
      else for (const QRect& c : clip_.ToQRegion()) Blit(dimg, dr, *simg, sr, c);
      return;
    }
  }
  // Through the painter (window canvases, 8-bit targets with another palette), for the part of
  // the destination that lies on the surface.
  const QRect visible = dr.intersected(QRect(0, 0, Width(), Height()));
  if (visible.isEmpty()) return;
  // Parts of the destination with no source pixel come out black.
  QImage piece(visible.width(), visible.height(), QImage::Format_RGB32);
  piece.fill(Qt::black);
  Blit(piece, dr.translated(-visible.topLeft()), *simg, sr, piece.rect());
  Paint p(*this);
  // Back to logical coordinates, because Paint translates by the origin again.
  p->drawImage(QPoint(visible.left() - origin_.X, visible.top() - origin_.Y), piece);
}

void TCanvas::Draw(int x, int y, const TBitmap& bmp) {
  if (bmp.Empty()) return;
  // One-to-one copy at the bitmap's own size.
  StretchDraw(Bounds(x, y, bmp.Width(), bmp.Height()), bmp);
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap& bmp) {
  if (bmp.Empty()) return;
  // Canvas() is non-const and may create the source's canvas; its pixels are only read. The source
  // canvas's origin applies to the source rect.
  TBitmap& src = const_cast<TBitmap&>(bmp);
  CopyRect(dest, *src.Canvas(), Rect(0, 0, bmp.Width(), bmp.Height()));
}

TColor TCanvas::Pixel(int x, int y) const {
  // Logical to device coordinates; the clip is not consulted.
  x += origin_.X;
  y += origin_.Y;
  if (bitmap_) return bitmap_->Pixel(x, y);
  if (painter_ && painter_->device() && painter_->device()->devType() == QInternal::Image) {
    const QImage* img = static_cast<const QImage*>(painter_->device());
    if (!img->valid(x, y)) return clNone;
    return FromQRgb(img->pixel(x, y));
  }
  // Painters on other devices have no pixels to read.
  return clNone;
}

void TCanvas::SetPixel(int x, int y, TColor c) {
  if (!CanPaint()) return;
  // The clip check uses device coordinates, like the stored clip.
  if (hasClip_ && !clip_.Contains(x + origin_.X, y + origin_.Y)) return;
  // Bitmap pixels are written directly; 8-bit bitmaps take the nearest palette entry.
  if (bitmap_) { bitmap_->SetPixel(x + origin_.X, y + origin_.Y, c); return; }
  Paint p(*this);
  // Painter canvases fill one pixel through Paint, which adds the origin itself.
  FillDeviceRect(*p, QRect(x, y, 1, 1), c);
}

void TCanvas::SetClipRegion(const TRegion& r) {
  TRegion d = r;
  // Replaces any earlier clip, stored shifted by the current origin.
  d.Offset(origin_.X, origin_.Y);
  clip_ = d;
  hasClip_ = true;
}

void TCanvas::ClearClip() {
  hasClip_ = false;
  clip_ = TRegion();
}

void TCanvas::IntersectClipRect(const TRect& r) {
  TRect d = r;
  OffsetRect(d, origin_.X, origin_.Y);
  TRegion rr(d);
  // With no clip yet, the rect itself becomes the clip.
  if (hasClip_) clip_ = clip_.Intersected(rr);
  else clip_ = rr;
  hasClip_ = true;
}

void TCanvas::ExcludeClipRect(const TRect& r) {
  TRect d = r;
  OffsetRect(d, origin_.X, origin_.Y);
  if (!hasClip_) {
    // With no clip yet, exclusion starts from the whole surface.
    clip_ = TRegion(Rect(0, 0, Width(), Height()));
    hasClip_ = true;
  }
  clip_ = clip_.Subtracted(TRegion(d));
}

// The existing clip stays where it is in device coordinates.
void TCanvas::SetOrigin(int x, int y) { origin_ = Point(x, y); }

TRect TCanvas::ClipRect() const {
  // Surface bounds cut by the clip's bounding box, then returned in logical coordinates: a 100x50
  // surface with origin (10,0) and no clip gives (-10,0,90,50).
  TRect r = Rect(0, 0, Width(), Height());
  if (hasClip_) IntersectRect(r, r, clip_.BoundingBox());
  OffsetRect(r, -origin_.X, -origin_.Y);
  return r;
}

void TCanvas::Save() { saved_.push_back(State{Pen, Brush, Font, hasClip_, clip_, origin_}); }

void TCanvas::Restore() {
  // Restore without a matching Save does nothing.
  if (saved_.empty()) return;
  State s = saved_.back();
  saved_.pop_back();
  Pen = s.pen;
  Brush = s.brush;
  Font = s.font;
  hasClip_ = s.hasClip;
  clip_ = s.clip;
  origin_ = s.origin;
}
