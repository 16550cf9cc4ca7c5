// Arbitrary bytes as a BMP file: reading either gives a picture or raises the invalid-picture
// error, never reads past the data, copying the file by its headers takes the same bytes, and a
// picture that was read writes back and reads again unchanged, ending exactly where its own
// headers say.
#include <cstdint>
#include <cstdlib>

#include "Graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream s;
  if (size) s.WriteBuffer(data, std::int64_t(size));
  s.SetPosition(0);
  TBitmap b;
  try {
    b.LoadFromStream(s);
  } catch (const EInvalidGraphic&) {
    return 0;
  }
  if (s.Position() > std::int64_t(size)) std::abort();
  if (b.Empty()) std::abort();

  // Copying the file by its headers takes exactly the bytes the reader read.
  TMemoryStream src, copy;
  src.WriteBuffer(data, std::int64_t(size));
  src.SetPosition(0);
  TBitmap::CopyFileBytes(src, copy);  // an error here is a finding
  if (src.Position() != s.Position() || copy.Size() != s.Position()) std::abort();

  TMemoryStream out;
  b.SaveToStream(out);
  const std::int64_t written = out.Size();
  out.SetPosition(0);
  TBitmap again;
  again.LoadFromStream(out);  // an error here is a finding
  if (out.Position() != written) std::abort();
  if (again.Width() != b.Width() || again.Height() != b.Height() || again.PixelFormat() != b.PixelFormat())
    std::abort();
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (again.Pixel(x, y) != b.Pixel(x, y)) std::abort();
  return 0;
}
