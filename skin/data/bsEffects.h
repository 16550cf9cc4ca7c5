// Image effects and morphing over a 24-bit bitmap with direct pixel access.
//
// The skinned form draws its inactive frame by applying an effect to the active image; skin objects
// and controls animate between two images (normal and mouse-over) with a morph, advanced by a
// timer from 0 to 1. Every operation works over whole pixel rows; reals are computed in extended
// precision and rounded to the nearest integer, halves to the even neighbour.
#pragma once
#include <cstdint>

#include "Graphics.h"

// Each value below 0 becomes 0, each above 255 becomes 255.
void ClampRGB(int& r, int& g, int& b);

enum TbsMorphKind : int;

class TbsEffectBmp {
 public:
  // A new bitmap of that size (white until written).
  TbsEffectBmp(int width, int height);
  // A copy of a bitmap's pixels.
  explicit TbsEffectBmp(const TBitmap& source);
  TbsEffectBmp(const TbsEffectBmp&) = delete;
  TbsEffectBmp& operator=(const TbsEffectBmp&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Bytes a row: 3 x Width + Width mod 4. Rows run top-down; bytes blue, green, red.
  int RowStride() const { return 3 * width_ + width_ % 4; }
  int Size() const { return height_ * RowStride(); }
  std::uint8_t* Bits() { return height_ > 0 ? RowAddress(0) : nullptr; }
  std::uint8_t* RowAddress(int row);
  const std::uint8_t* RowAddress(int row) const;
  // 3 x Width bytes out of / into a row.
  void GetRow(int row, std::uint8_t* buffer) const;
  void PutRow(int row, const std::uint8_t* buffer);
  // One pixel as the low three bytes of an integer, blue lowest.
  int GetPixelColor(int x, int y) const;
  void SetPixelColor(int x, int y, int value);
  // Copies every row unscaled to the canvas at (x, y).
  void Draw(TCanvas* canvas, int x, int y);
  // The pixels as a bitmap.
  TBitmap& Handle() { return bmp_; }
  const TBitmap& Handle() const { return bmp_; }

  // Pixel (x, y) of this bitmap to pixel (x, Height - 1 - y) of target. EInvalidOperation when
  // target is smaller than this bitmap.
  void CopyFlipped(TbsEffectBmp& target) const;

  // Effects (change this bitmap).
  void ChangeBrightness(double amount);  // c := Round((1 - x) * c + 255 * x), x limited to 0..1
  void ChangeDarkness(double amount);    // c := Round((1 - x) * c), x limited to 0..1
  void GrayScale();                      // Round(0.3 red + 0.59 green + 0.11 blue) in each channel
  void Invert();                         // c := 255 - c
  void AddNoise(int amount);             // one random n in -amount/2 .. amount - 1 - amount/2 per pixel
  void SplitBlur(int amount);            // average of the four diagonal neighbours at distance amount

  // Morphs towards target by the factor k (limited to 0..1); nothing when the sizes differ.
  void Morph(const TbsEffectBmp& target, double k);
  void MorphGradient(const TbsEffectBmp& target, double k);
  void MorphHorizontalGradient(const TbsEffectBmp& target, double k);
  void MorphVerticalGradient(const TbsEffectBmp& target, double k);
  void MorphLeftGradient(const TbsEffectBmp& target, double k);
  void MorphRightGradient(const TbsEffectBmp& target, double k);
  void MorphLeftSlide(const TbsEffectBmp& target, double k);
  void MorphRightSlide(const TbsEffectBmp& target, double k);
  void MorphPush(const TbsEffectBmp& target, double k);
  // Morphs towards target by the factor k the way the kind names.
  void MorphBy(const TbsEffectBmp& target, TbsMorphKind kind, double k);

 private:
  bool SameSize(const TbsEffectBmp& o) const { return o.width_ == width_ && o.height_ == height_; }
  bool Blank() const { return width_ <= 0 || height_ <= 0; }

  int width_ = 0;
  int height_ = 0;
  TBitmap bmp_;
};
