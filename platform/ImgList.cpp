/*
 * Stores pictures as 24-bit bitmaps, all of the list's size, added singly or cut from a strip.
 * Draw paints them pixel by pixel, skipping a key colour, either in colour or as a disabled
 * silhouette.
 */
#include "ImgList.h"

#include <algorithm>

// Sizes below 1 become 1.
TImageList::TImageList(TComponent* owner, int width, int height)
    : TComponent(owner), width_(std::max(1, width)), height_(std::max(1, height)) {}

int TImageList::Add(const TBitmap& image) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(width_, height_);
  b.Canvas()->Brush.Color = clWhite;
  b.Canvas()->FillRect(Rect(0, 0, width_, height_));
  // Only the overlap is copied: a 20 by 10 picture in a 16 by 16 list copies 16 by 10, and the
  // rest stays white.
  const int w = std::min(width_, image.Width()), h = std::min(height_, image.Height());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, image.Pixel(x, y));
  images_.push_back(std::move(b));
  return Count() - 1;
}

void TImageList::AddStrip(const TBitmap& strip) {
  // Only whole cells are cut: a 40-wide strip in a 16-wide list gives two images, and the last 8
  // columns are dropped.
  for (int left = 0; left + width_ <= strip.Width(); left += width_) {
    TBitmap piece;
    piece.SetPixelFormat(pf24bit);
    piece.SetSize(width_, std::min(height_, strip.Height()));
    piece.Canvas()->CopyRect(Rect(0, 0, width_, piece.Height()), *const_cast<TBitmap&>(strip).Canvas(),
                             Rect(left, 0, left + width_, piece.Height()));
    Add(piece);
  }
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const {
  if (!canvas || index < 0 || index >= Count()) return;
  const TBitmap& img = images_[std::size_t(index)];
  const TColor key = img.Pixel(0, height_ - 1);
  const TColor shadow = ColorToRGB(clBtnShadow);
  for (int py = 0; py < height_; ++py)
    for (int px = 0; px < width_; ++px) {
      const TColor c = img.Pixel(px, py);
      if (c == key) continue;
      if (enabled) {
        canvas->SetPixel(x + px, y + py, c);
      } else if (GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c) < 128 * 10) {
        canvas->SetPixel(x + px, y + py, shadow);
      }
    }
}
