#include "bsEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Real = long double;  // extended precision: 64-bit mantissa

// Nearest integer, halves to the even neighbour (the default rounding mode).
inline int Round(Real v) { return int(std::nearbyint(v)); }

inline std::uint8_t Clamp8(int v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// An amount or factor limited to 0..1; anything that is not >= 0 (NaN too) counts as 0.
Real Limit01(double v) {
  if (!(v >= 0)) return 0;
  return v > 1 ? Real(1) : Real(v);
}

// c := Round(h * c + (1 - h) * t) for one row of n bytes.
void BlendRow(std::uint8_t* c, const std::uint8_t* t, int n, Real h) {
  const Real g = 1 - h;
  for (int i = 0; i < n; ++i) c[i] = Clamp8(Round(h * c[i] + g * t[i]));
}

// Same on one pixel (three bytes).
inline void BlendPixel(std::uint8_t* c, const std::uint8_t* t, Real h) { BlendRow(c, t, 3, h); }

std::mt19937& Random() {
  static std::mt19937 gen{std::random_device{}()};
  return gen;
}

}  // namespace

void ClampRGB(int& r, int& g, int& b) {
  r = std::clamp(r, 0, 255);
  g = std::clamp(g, 0, 255);
  b = std::clamp(b, 0, 255);
}

TbsEffectBmp::TbsEffectBmp(int width, int height) : width_(std::max(0, width)), height_(std::max(0, height)) {
  bmp_.SetPixelFormat(pf24bit);
  bmp_.SetSize(width_, height_);
}

TbsEffectBmp::TbsEffectBmp(const TBitmap& source) : TbsEffectBmp(source.Width(), source.Height()) {
  if (Blank()) return;
  bmp_.Canvas()->CopyRect(Rect(0, 0, width_, height_), *const_cast<TBitmap&>(source).Canvas(),
                          Rect(0, 0, width_, height_));
}

std::uint8_t* TbsEffectBmp::RowAddress(int row) { return bmp_.ScanLine(row); }
const std::uint8_t* TbsEffectBmp::RowAddress(int row) const { return bmp_.ScanLine(row); }

void TbsEffectBmp::GetRow(int row, std::uint8_t* buffer) const {
  std::memcpy(buffer, RowAddress(row), std::size_t(3) * std::size_t(width_));
}

void TbsEffectBmp::PutRow(int row, const std::uint8_t* buffer) {
  std::memcpy(RowAddress(row), buffer, std::size_t(3) * std::size_t(width_));
}

int TbsEffectBmp::GetPixelColor(int x, int y) const {
  if (x < 0 || x >= width_) throw EInvalidOperation("Pixel index out of range");
  const std::uint8_t* p = RowAddress(y) + 3 * x;
  return p[0] | (p[1] << 8) | (p[2] << 16);
}

void TbsEffectBmp::SetPixelColor(int x, int y, int value) {
  if (x < 0 || x >= width_) throw EInvalidOperation("Pixel index out of range");
  std::uint8_t* p = RowAddress(y) + 3 * x;
  p[0] = std::uint8_t(value);
  p[1] = std::uint8_t(value >> 8);
  p[2] = std::uint8_t(value >> 16);
}

void TbsEffectBmp::Draw(TCanvas* canvas, int x, int y) {
  if (!Blank()) canvas->Draw(x, y, bmp_);
}

void TbsEffectBmp::CopyFlipped(TbsEffectBmp& target) const {
  if (target.width_ < width_ || target.height_ < height_)
    throw EInvalidOperation("Target bitmap is smaller than the source");
  for (int y = 0; y < height_; ++y)
    std::memcpy(target.RowAddress(height_ - 1 - y), RowAddress(y), std::size_t(3) * std::size_t(width_));
}

// ---- Effects ----------------------------------------------------------------------------------

namespace {
// Applies a per-channel table to every row.
void MapChannels(TBitmap& bmp, int width, int height, const std::uint8_t (&table)[256]) {
  const int n = 3 * width;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bmp.ScanLine(y);
    for (int i = 0; i < n; ++i) row[i] = table[row[i]];
  }
}
}  // namespace

void TbsEffectBmp::ChangeBrightness(double amount) {
  if (Blank()) return;
  const Real x = Limit01(amount);
  std::uint8_t table[256];
  for (int c = 0; c < 256; ++c) table[c] = Clamp8(Round((1 - x) * c + 255 * x));
  MapChannels(bmp_, width_, height_, table);
}

void TbsEffectBmp::ChangeDarkness(double amount) {
  if (Blank()) return;
  const Real x = Limit01(amount);
  std::uint8_t table[256];
  for (int c = 0; c < 256; ++c) table[c] = Clamp8(Round((1 - x) * c));
  MapChannels(bmp_, width_, height_, table);
}

void TbsEffectBmp::GrayScale() {
  if (Blank()) return;
  const Real wr = 0.3L, wg = 0.59L, wb = 0.11L;
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* p = RowAddress(y);
    for (int x = 0; x < width_; ++x, p += 3) {
      const std::uint8_t g = Clamp8(Round(wr * p[2] + wg * p[1] + wb * p[0]));
      p[0] = p[1] = p[2] = g;
    }
  }
}

void TbsEffectBmp::Invert() {
  if (Blank()) return;
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* row = RowAddress(y);
    for (int i = 0; i < 3 * width_; ++i) row[i] = std::uint8_t(~row[i]);
  }
}

void TbsEffectBmp::AddNoise(int amount) {
  if (Blank() || amount <= 0) return;  // no range to draw from: nothing to add
  std::uniform_int_distribution<int> dist(0, amount - 1);
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* p = RowAddress(y);
    for (int x = 0; x < width_; ++x, p += 3) {
      const int n = dist(Random()) - amount / 2;
      int b = p[0] + n, g = p[1] + n, r = p[2] + n;
      ClampRGB(r, g, b);
      p[0] = std::uint8_t(b); p[1] = std::uint8_t(g); p[2] = std::uint8_t(r);
    }
  }
}

void TbsEffectBmp::SplitBlur(int amount) {
  if (Blank() || amount == 0) return;
  const int a = amount;
  std::vector<std::uint8_t> buf(std::size_t(3) * std::size_t(width_));
  auto inside = [](long v, int n) { return v >= 0 && v < n; };
  for (int y = 0; y < height_; ++y) {
    // Rows above have already been changed; this row is read as it was (the changes go to buf).
    const int yUp = inside(long(y) - a, height_) ? y - a : y;
    const int yDown = inside(long(y) + a, height_) ? y + a : y;
    const std::uint8_t* up = RowAddress(yUp);
    const std::uint8_t* down = RowAddress(yDown);
    for (int x = 0; x < width_; ++x) {
      const int xl = inside(long(x) - a, width_) ? x - a : x;
      const int xr = inside(long(x) + a, width_) ? x + a : x;
      for (int c = 0; c < 3; ++c)
        buf[std::size_t(3 * x + c)] =
            std::uint8_t((up[3 * xl + c] + up[3 * xr + c] + down[3 * xl + c] + down[3 * xr + c]) / 4);
    }
    PutRow(y, buf.data());
  }
}

// ---- Morphs -----------------------------------------------------------------------------------

void TbsEffectBmp::Morph(const TbsEffectBmp& target, double k) {
  if (!SameSize(target) || Blank()) return;
  const Real kk = Limit01(k), g = 1 - kk;
  const int n = 3 * width_;
  if (std::int64_t(n) * height_ < 4 * 65536) {
    for (int y = 0; y < height_; ++y) {
      std::uint8_t* c = RowAddress(y);
      const std::uint8_t* t = target.RowAddress(y);
      for (int i = 0; i < n; ++i) c[i] = Clamp8(Round(g * c[i] + kk * t[i]));
    }
    return;
  }
  // Large pictures: every (c, t) pair once, then a look-up per channel.
  std::vector<std::uint8_t> table(65536);
  for (int c = 0; c < 256; ++c) {
    const Real gc = g * c;
    for (int t = 0; t < 256; ++t) table[std::size_t(c << 8 | t)] = Clamp8(Round(gc + kk * t));
  }
  const std::uint8_t* tab = table.data();
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* c = RowAddress(y);
    const std::uint8_t* t = target.RowAddress(y);
    for (int i = 0; i < n; ++i) c[i] = tab[c[i] << 8 | t[i]];
  }
}

void TbsEffectBmp::MorphGradient(const TbsEffectBmp& target, double k) {
  if (width_ < height_) MorphVerticalGradient(target, k);
  else MorphHorizontalGradient(target, k);
}

void TbsEffectBmp::MorphHorizontalGradient(const TbsEffectBmp& target, double k) {
  if (!SameSize(target) || Blank()) return;
  const int W = width_;
  const int a = Round(W * Limit01(k));
  const int b = (W - a) / 2;
  const Real step = b == 0 ? Real(1) : Real(1) / b;
  const int g = std::max(0, W / 2 - a / 2);
  const int e = std::min(W - 1, W / 2 + a / 2);
  // Weight of each column: 0 at the band's edges, growing outwards.
  std::vector<Real> weight(std::size_t(W), -1);
  {
    Real h = 0;
    for (int x = g; x >= 0; --x) { weight[std::size_t(x)] = h; h = std::min<Real>(1, h + step); }
    h = 0;
    for (int x = e; x < W; ++x) { weight[std::size_t(x)] = h; h = std::min<Real>(1, h + step); }
  }
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* c = RowAddress(y);
    const std::uint8_t* t = target.RowAddress(y);
    if (g <= e) std::memcpy(c + 3 * g, t + 3 * g, std::size_t(3) * std::size_t(e - g + 1));
    for (int x = 0; x < W; ++x)
      if ((x <= g || x >= e) && weight[std::size_t(x)] >= 0) BlendPixel(c + 3 * x, t + 3 * x, weight[std::size_t(x)]);
  }
}

void TbsEffectBmp::MorphVerticalGradient(const TbsEffectBmp& target, double k) {
  if (!SameSize(target) || Blank()) return;
  const int H = height_;
  const int b = Round(H * Limit01(k));
  const int d = (H - 1 - b) / 2;
  const Real step = d == 0 ? Real(0) : Real(1) / d;
  const int g = std::max(0, H / 2 - b / 2);
  const int e = std::min(H - 1, H / 2 + b / 2);
  const int n = 3 * width_;
  for (int y = g; y <= e; ++y) PutRow(y, target.RowAddress(y));
  Real h = 0;
  for (int y = g; y >= 0; --y) {
    BlendRow(RowAddress(y), target.RowAddress(y), n, h);
    h = std::min<Real>(1, h + step);
  }
  h = 0;
  for (int y = e; y < H; ++y) {
    BlendRow(RowAddress(y), target.RowAddress(y), n, h);
    h = std::min<Real>(1, h + step);
  }
}

void TbsEffectBmp::MorphLeftGradient(const TbsEffectBmp& target, double k) {
  if (!SameSize(target) || Blank()) return;
  const int W = width_;
  const int a = std::min(std::max(Round(W * Limit01(k)), 1), W - 1);
  const Real step = a > 0 ? Real(1) / a : Real(1);
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* c = RowAddress(y);
    const std::uint8_t* t = target.RowAddress(y);
    Real h = 0;
    for (int x = 0; x <= a; ++x) {
      BlendPixel(c + 3 * x, t + 3 * x, h);
      h = std::min<Real>(1, h + step);
    }
  }
}

void TbsEffectBmp::MorphRightGradient(const TbsEffectBmp& target, double k) {
  if (!SameSize(target) || Blank()) return;
  const int W = width_;
  const int a = std::clamp(W - Round(W * Limit01(k)), 0, W - 1);
  const Real step = W - a <= 0 ? Real(1) : Real(1) / (W - a);
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* c = RowAddress(y);
    const std::uint8_t* t = target.RowAddress(y);
    Real h = 0;
    for (int x = W - 1; x >= a; --x) {
      BlendPixel(c + 3 * x, t + 3 * x, h);
      h = std::min<Real>(1, h + step);
    }
  }
}

void TbsEffectBmp::MorphLeftSlide(const TbsEffectBmp& target, double k) {
  if (!SameSize(target) || Blank()) return;
  const int W = width_;
  const int a = std::min(std::max(Round(W * Limit01(k)), 1), W - 1);
  if (a <= 0) return;
  for (int y = 0; y < height_; ++y)
    std::memcpy(RowAddress(y), target.RowAddress(y) + 3 * (W - a), std::size_t(3) * std::size_t(a));
}

void TbsEffectBmp::MorphRightSlide(const TbsEffectBmp& target, double k) {
  if (!SameSize(target) || Blank()) return;
  const int W = width_;
  const int a = std::min(std::max(Round(W * Limit01(k)), 1), W - 1);
  if (a <= 0) return;
  for (int y = 0; y < height_; ++y)
    std::memcpy(RowAddress(y) + 3 * (W - a), target.RowAddress(y), std::size_t(3) * std::size_t(a));
}

void TbsEffectBmp::MorphPush(const TbsEffectBmp& target, double k) {
  if (!SameSize(target) || Blank()) return;
  const int W = width_;
  const int a = std::clamp(Round(W * Limit01(k)), 0, W - 1);
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* c = RowAddress(y);
    // The old picture moves a + 1 pixels to the right (column a keeps column 0's value) ...
    for (int j = W - 1; j > a; --j) std::memcpy(c + 3 * j, c + 3 * (j - a - 1), 3);
    std::memcpy(c + 3 * a, c, 3);
    // ... and the target's right part comes in from the left.
    std::memcpy(c, target.RowAddress(y) + 3 * (W - a - 1), std::size_t(3) * std::size_t(a + 1));
  }
}
