// An image list: pictures of one size kept side by side, drawn by index.
#pragma once
#include <vector>

#include "Classes.h"
#include "Graphics.h"

class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* owner, int width = 16, int height = 16);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return int(images_.size()); }
  // Adds a picture (cut or padded to the list's size; the padding is white); its index.
  int Add(const TBitmap& image);
  // Adds every image of a strip of images of the list's width, left to right.
  void AddStrip(const TBitmap& strip);
  void Clear() { images_.clear(); }
  // Draws image index at (x, y): as it is, or greyed (its dark pixels in the button-shadow
  // colour, the rest left out) when enabled is false. An index outside 0 .. Count - 1 draws
  // nothing. The colour of an image's bottom-left pixel counts as transparent.
  void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true) const;

 private:
  int width_, height_;
  std::vector<TBitmap> images_;
};
