#include "bsEffects.h"

#include "bsDataObjects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define BS_HAVE_AVX2_PATH 1
#endif

namespace {

using Real = long double;  // extended precision: 64-bit mantissa

// Nearest integer, halves to the even neighbour. The fractional part v - trunc(v) is exact, so
// the halves are recognised exactly (|v| < 2^62).
inline int Round(Real v) {
  const long long i = static_cast<long long>(v);
  const Real f = v - static_cast<Real>(i);
  if (v >= 0) {
    if (f > Real(0.5)) return int(i + 1);
    if (f == Real(0.5)) return int(i + (i & 1));
    return int(i);
  }
  if (f < Real(-0.5)) return int(i - 1);
  if (f == Real(-0.5)) return int(i - (i & 1));
  return int(i);
}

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

namespace {

// Every (c, t) pair of the blend Round((1 - k) * c + k * t), computed in extended precision.
struct MorphTable {
  std::vector<std::uint8_t> v;
  MorphTable(Real k, Real g) : v(65536) {
    for (int c = 0; c < 256; ++c) {
      const Real gc = g * c;
      for (int t = 0; t < 256; ++t) v[std::size_t(c << 8 | t)] = Clamp8(Round(gc + k * t));
    }
  }
};

// Blends n channels of row c towards row t by k: Round((1 - k) * c + k * t). Large pictures go 16
// channels at a time in fixed point: A = (2^14 - K) * c + K * t with K = k * 2^14 rounded, which is
// within 128 units of the exact value times 2^14. Where A / 2^14 lies further than 130 units from a
// half, it rounds as the exact value does; channels closer to a half take exact(c, t), the value
// computed in extended precision.
#if defined(BS_HAVE_AVX2_PATH)
// The same 32 channels at a time, on processors that have the wider instructions. Returns the
// number of channels done; the caller finishes the row.
template <class Exact>
__attribute__((target("avx2"))) int BlendRowAvx2(std::uint8_t* c, const std::uint8_t* t, int n, int K, bool exactK,
                                                 Exact& exact) {
  const __m256i coef = _mm256_set1_epi32((K << 16) | (16384 - K));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i halfDown = _mm256_set1_epi32(0x1FFF), one = _mm256_set1_epi32(1);
  const __m256i fracMask = _mm256_set1_epi32(0x3FFF);
  const __m256i low = _mm256_set1_epi32(0x2000 - 130), high = _mm256_set1_epi32(0x2000 + 130);
  int i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i c8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + i));
    const __m256i t8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i));
    // Unpacking and packing both work within 128-bit halves, so every channel returns to its place.
    const __m256i ct[2] = {_mm256_unpacklo_epi8(c8, t8), _mm256_unpackhi_epi8(c8, t8)};
    __m256i r[4], near[4];
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
      const __m256i pairs = (q & 1) ? _mm256_unpackhi_epi8(ct[q >> 1], zero) : _mm256_unpacklo_epi8(ct[q >> 1], zero);
      const __m256i a = _mm256_madd_epi16(pairs, coef);
      // Nearest, halves to even.
      const __m256i odd = _mm256_and_si256(_mm256_srli_epi32(a, 14), one);
      r[q] = _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(a, halfDown), odd), 14);
      const __m256i frac = _mm256_and_si256(a, fracMask);
      near[q] = exactK ? zero : _mm256_and_si256(_mm256_cmpgt_epi32(frac, low), _mm256_cmpgt_epi32(high, frac));
    }
    const __m256i out = _mm256_packus_epi16(_mm256_packs_epi32(r[0], r[1]), _mm256_packs_epi32(r[2], r[3]));
    unsigned mask = unsigned(_mm256_movemask_epi8(
        _mm256_packs_epi16(_mm256_packs_epi32(near[0], near[1]), _mm256_packs_epi32(near[2], near[3]))));
    if (mask) {
      alignas(32) std::uint8_t before[32];
      _mm256_store_si256(reinterpret_cast<__m256i*>(before), c8);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(c + i), out);
      for (; mask; mask &= mask - 1) {
        const int lane = __builtin_ctz(mask);
        c[i + lane] = exact(before[lane], t[i + lane]);
      }
    } else {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(c + i), out);
    }
  }
  return i;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

template <class Exact>
void BlendRowFast(std::uint8_t* c, const std::uint8_t* t, int n, Real k, Exact&& exact) {
  int i = 0;
  const int K = Round(k * 16384);
  // When k is a multiple of 2^-14 (0.5, 0.25, ...) the fixed-point value is the exact value, and so
  // is the extended one: rounding it halves to even gives the result with nothing left near a half.
  const bool exactK = Real(K) == k * 16384;
#if defined(BS_HAVE_AVX2_PATH)
  if (HasAvx2()) i = BlendRowAvx2(c, t, n, K, exactK, exact);
#endif
#if defined(__SSE2__)
  const __m128i coef = _mm_set1_epi32((K << 16) | (16384 - K));  // (c, t) pairs times (2^14 - K, K)
  const __m128i zero = _mm_setzero_si128();
  const __m128i halfDown = _mm_set1_epi32(0x1FFF), one = _mm_set1_epi32(1);
  const __m128i fracMask = _mm_set1_epi32(0x3FFF);
  const __m128i low = _mm_set1_epi32(0x2000 - 130), high = _mm_set1_epi32(0x2000 + 130);
  for (; i + 16 <= n; i += 16) {
    const __m128i c8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
    const __m128i t8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    const __m128i ct[2] = {_mm_unpacklo_epi8(c8, t8), _mm_unpackhi_epi8(c8, t8)};
    __m128i r[4], near[4];
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
      const __m128i pairs = (q & 1) ? _mm_unpackhi_epi8(ct[q >> 1], zero) : _mm_unpacklo_epi8(ct[q >> 1], zero);
      const __m128i a = _mm_madd_epi16(pairs, coef);
      const __m128i odd = _mm_and_si128(_mm_srli_epi32(a, 14), one);
      r[q] = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(a, halfDown), odd), 14);
      const __m128i frac = _mm_and_si128(a, fracMask);
      near[q] = exactK ? zero : _mm_and_si128(_mm_cmpgt_epi32(frac, low), _mm_cmplt_epi32(frac, high));
    }
    const __m128i out = _mm_packus_epi16(_mm_packs_epi32(r[0], r[1]), _mm_packs_epi32(r[2], r[3]));
    int mask = _mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(near[0], near[1]), _mm_packs_epi32(near[2], near[3])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(c + i), out);
    for (; mask; mask &= mask - 1) {
      const int lane = __builtin_ctz(unsigned(mask));
      alignas(16) std::uint8_t before[16];
      _mm_store_si128(reinterpret_cast<__m128i*>(before), c8);
      c[i + lane] = exact(before[lane], t[i + lane]);
    }
  }
#endif
  for (; i < n; ++i) c[i] = exact(c[i], t[i]);
}

}  // namespace

// ---- Effects ----------------------------------------------------------------------------------

namespace {
// Blends every channel towards the constant tc by x: (1 - x) * c + x * tc. table holds the exact
// result of every channel value; small pictures just look it up.
void BlendAllTowards(TbsEffectBmp& b, std::uint8_t tc, Real x, const std::uint8_t (&table)[256]) {
  const int n = 3 * b.Width();
  if (std::int64_t(n) * b.Height() < 4 * 65536) {
    for (int y = 0; y < b.Height(); ++y) {
      std::uint8_t* row = b.RowAddress(y);
      for (int i = 0; i < n; ++i) row[i] = table[row[i]];
    }
    return;
  }
  const std::vector<std::uint8_t> target(std::size_t(n), tc);
  auto exact = [&](std::uint8_t c, std::uint8_t) { return table[c]; };
  for (int y = 0; y < b.Height(); ++y) BlendRowFast(b.RowAddress(y), target.data(), n, x, exact);
}
}  // namespace

// (1 - x) * c + 255 * x is the blend towards white by x, and (1 - x) * c the blend towards black
// ((1 - x) * c + x * 0 is the same number).
void TbsEffectBmp::ChangeBrightness(double amount) {
  if (Blank()) return;
  const Real x = Limit01(amount);
  std::uint8_t table[256];
  for (int c = 0; c < 256; ++c) table[c] = Clamp8(Round((1 - x) * c + 255 * x));
  BlendAllTowards(*this, 255, x, table);
}

void TbsEffectBmp::ChangeDarkness(double amount) {
  if (Blank()) return;
  const Real x = Limit01(amount);
  std::uint8_t table[256];
  for (int c = 0; c < 256; ++c) table[c] = Clamp8(Round((1 - x) * c));
  BlendAllTowards(*this, 0, x, table);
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
  // Large pictures: the exact table for the channels that need it, made when first needed.
  std::unique_ptr<MorphTable> table;
  auto exact = [&](std::uint8_t c, std::uint8_t t) {
    if (!table) table = std::make_unique<MorphTable>(kk, g);
    return table->v[std::size_t(c << 8 | t)];
  };
  for (int y = 0; y < height_; ++y) BlendRowFast(RowAddress(y), target.RowAddress(y), n, kk, exact);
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

void TbsEffectBmp::MorphBy(const TbsEffectBmp& target, TbsMorphKind kind, double k) {
  switch (kind) {
    case mkGradient: MorphGradient(target, k); break;
    case mkLeftGradient: MorphLeftGradient(target, k); break;
    case mkRightGradient: MorphRightGradient(target, k); break;
    case mkLeftSlide: MorphLeftSlide(target, k); break;
    case mkRightSlide: MorphRightSlide(target, k); break;
    case mkPush: MorphPush(target, k); break;
    case mkDefault:
    default: Morph(target, k); break;
  }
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
