// Reading and writing BMP data: framing by the file's own headers, pixel formats, and pictures
// whose headers lie.
#include <gtest/gtest.h>

#include <cstring>

#include "Graphics.h"

namespace {

struct BmpSpec {
  std::int32_t width = 2;
  std::int32_t height = 2;  // negative: top-down
  std::uint16_t bits = 24;
  std::uint32_t headerSize = 40;
  std::uint32_t compression = 0;
  std::uint32_t imageSize = 0;
  std::uint32_t clrUsed = 0;
  int paletteEntries = -1;  // -1: as the header implies
  int pixelBytes = -1;      // -1: rows x stride (or imageSize when given)
};

void Put(std::vector<std::uint8_t>& v, std::uint32_t x, int n) {
  for (int i = 0; i < n; ++i) v.push_back(std::uint8_t(x >> (8 * i)));
}

// A BMP file whose palette entry i is (i, 2i, 3i) and whose pixel bytes count up from 1.
std::vector<std::uint8_t> MakeBmp(const BmpSpec& b) {
  std::vector<std::uint8_t> v{'B', 'M'};
  Put(v, 0, 4);  // total size: not used for framing
  Put(v, 0, 4);
  Put(v, 0, 4);  // offset of the pixel data: not used for framing
  Put(v, b.headerSize, 4);
  Put(v, std::uint32_t(b.width), 4);
  Put(v, std::uint32_t(b.height), 4);
  Put(v, 1, 2);
  Put(v, b.bits, 2);
  Put(v, b.compression, 4);
  Put(v, b.imageSize, 4);
  Put(v, 0, 4);
  Put(v, 0, 4);
  Put(v, b.clrUsed, 4);
  Put(v, 0, 4);
  while (b.headerSize <= 1024 && v.size() < 14 + b.headerSize) v.push_back(0);
  int entries = b.paletteEntries;
  if (entries < 0) entries = b.clrUsed ? int(b.clrUsed) : (b.bits <= 8 ? 1 << b.bits : 0);
  for (int i = 0; i < entries; ++i) {
    v.push_back(std::uint8_t(3 * i)); v.push_back(std::uint8_t(2 * i)); v.push_back(std::uint8_t(i)); v.push_back(0);
  }
  int n = b.pixelBytes;
  if (n < 0) {
    int stride = ((b.width * b.bits + 31) / 32) * 4;
    n = b.imageSize ? int(b.imageSize) : stride * std::abs(b.height);
  }
  for (int i = 0; i < n; ++i) v.push_back(std::uint8_t(i + 1));
  return v;
}

TMemoryStream StreamOf(const std::vector<std::uint8_t>& bytes) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  s.SetPosition(0);
  return s;
}

}  // namespace

TEST(GraphicsBmp, EightBitPictureKeepsPaletteAndRoundTrips) {
  TBitmap b;
  b.SetPixelFormat(pf8bit);
  b.SetSize(5, 3);
  std::vector<TColor> pal;
  for (int i = 0; i < 16; ++i) pal.push_back(RGB(i * 10, 255 - i, i));
  b.SetPalette(pal);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) b.ScanLine(y)[x] = std::uint8_t((x + 5 * y) % 16);

  TMemoryStream s;
  b.SaveToStream(s);
  // 14 + 40 + 16 x 4 palette + 3 rows of 8 bytes.
  ASSERT_EQ(s.Size(), 14 + 40 + 64 + 24);
  EXPECT_EQ(s.Memory()[28], 8);  // bit count

  s.SetPosition(0);
  TBitmap r;
  r.LoadFromStream(s);
  EXPECT_EQ(s.Position(), s.Size());
  EXPECT_EQ(r.PixelFormat(), pf8bit);
  EXPECT_EQ(r.Palette(), pal);
  ASSERT_EQ(r.Width(), 5);
  ASSERT_EQ(r.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(r.ScanLine(y)[x], (x + 5 * y) % 16) << x << "," << y;
  EXPECT_EQ(r.Pixel(1, 0), pal[1]);
}

TEST(GraphicsBmp, ReadsOnlyItsOwnBytesFromAStreamOfSeveralPictures) {
  // A 24-bit picture whose stated image size is larger than its rows, an 8-bit one with a
  // short colour table, then trailing bytes that belong to somebody else.
  BmpSpec a;
  a.width = 3; a.height = 2; a.imageSize = 40;  // rows need 2 x 12 = 24
  BmpSpec b;
  b.width = 2; b.height = 1; b.bits = 8; b.clrUsed = 3;
  std::vector<std::uint8_t> bytes = MakeBmp(a);
  const std::size_t firstEnd = bytes.size();
  std::vector<std::uint8_t> second = MakeBmp(b);
  bytes.insert(bytes.end(), second.begin(), second.end());
  const std::size_t secondEnd = bytes.size();
  bytes.push_back(0xAB);
  bytes.push_back(0xCD);
  TMemoryStream s = StreamOf(bytes);

  TBitmap p1, p2;
  p1.LoadFromStream(s);
  EXPECT_EQ(std::size_t(s.Position()), firstEnd);
  p2.LoadFromStream(s);
  EXPECT_EQ(std::size_t(s.Position()), secondEnd);
  EXPECT_EQ(p1.PixelFormat(), pf24bit);
  // Bottom-up: the first stored row is the bottom one; bytes are blue, green, red.
  EXPECT_EQ(p1.Pixel(0, 1), RGB(3, 2, 1));
  EXPECT_EQ(p1.Pixel(0, 0), RGB(15, 14, 13));
  EXPECT_EQ(p2.Palette().size(), 3u);
  EXPECT_EQ(p2.Pixel(1, 0), RGB(2, 4, 6));  // index 2
}

TEST(GraphicsBmp, PixelFormatsAndRowOrder) {
  struct Case {
    const char* name;
    BmpSpec spec;
    TPixelFormat pf;
    TPoint at;
    TColor expected;
  };
  BmpSpec one; one.width = 9; one.height = 1; one.bits = 1;          // bytes 0x01 0x02: bit 7 of byte 2 ...
  BmpSpec four; four.width = 3; four.height = 1; four.bits = 4;      // bytes 0x01 0x02: nibbles 0,1,0
  BmpSpec top; top.width = 1; top.height = -2; top.bits = 32;        // top-down: first row is row 0
  BmpSpec bottom; bottom.width = 1; bottom.height = 2; bottom.bits = 32;
  std::vector<Case> cases = {
      {"1-bit pixel 7 of byte 0x01", one, pf8bit, Point(7, 0), RGB(1, 2, 3)},
      {"1-bit pixel 8 of byte 0x02", one, pf8bit, Point(8, 0), RGB(0, 0, 0)},
      {"4-bit low nibble", four, pf8bit, Point(1, 0), RGB(1, 2, 3)},
      {"4-bit high nibble of 0x02", four, pf8bit, Point(2, 0), RGB(0, 0, 0)},
      {"32-bit top-down row 0", top, pf32bit, Point(0, 0), RGB(3, 2, 1)},
      {"32-bit bottom-up row 0", bottom, pf32bit, Point(0, 0), RGB(7, 6, 5)},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = MakeBmp(c.spec);
    TMemoryStream s = StreamOf(bytes);
    TBitmap b;
    b.LoadFromStream(s);
    EXPECT_EQ(s.Position(), s.Size()) << c.name;
    EXPECT_EQ(b.PixelFormat(), c.pf) << c.name;
    EXPECT_EQ(b.Pixel(c.at.X, c.at.Y), c.expected) << c.name;
  }
}

TEST(GraphicsBmp, TwentyFourBitFileIsWrittenAndReadBack) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(3, 2);
  b.SetPixel(0, 0, RGB(255, 0, 0));
  b.SetPixel(2, 1, RGB(1, 2, 3));
  TMemoryStream s;
  b.SaveToStream(s);
  const std::uint8_t* m = s.Memory();
  EXPECT_EQ(m[0], 'B');
  EXPECT_EQ(m[1], 'M');
  std::uint32_t total = m[2] | (m[3] << 8) | (m[4] << 16) | (m[5] << 24);
  std::uint32_t offset = m[10] | (m[11] << 8);
  EXPECT_EQ(total, s.Size());
  EXPECT_EQ(offset, 54u);
  s.SetPosition(0);
  TBitmap r;
  r.LoadFromStream(s);
  EXPECT_EQ(r.PixelFormat(), pf24bit);
  EXPECT_EQ(r.Pixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(r.Pixel(2, 1), RGB(1, 2, 3));
  EXPECT_EQ(r.Pixel(1, 1), clWhite);  // new pixels are white
}

TEST(GraphicsBmp, HeadersThatLieAreRejected) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  auto with = [](auto change) { BmpSpec s; change(s); return MakeBmp(s); };
  std::vector<std::uint8_t> badMagic = MakeBmp(BmpSpec{});
  badMagic[1] = 'X';
  std::vector<std::uint8_t> truncated = MakeBmp(BmpSpec{});
  truncated.pop_back();
  std::vector<Case> cases = {
      {"empty stream", {}},
      {"only the file header", std::vector<std::uint8_t>(badMagic.begin(), badMagic.begin() + 14)},
      {"wrong magic", badMagic},
      {"pixel data one byte short", truncated},
      {"header size 5", with([](BmpSpec& s) { s.headerSize = 5; })},
      {"header size past the end", with([](BmpSpec& s) { s.headerSize = 0x7FFFFFF0; })},
      {"zero width", with([](BmpSpec& s) { s.width = 0; })},
      {"negative width", with([](BmpSpec& s) { s.width = -4; s.pixelBytes = 16; })},
      {"absurd width", with([](BmpSpec& s) { s.width = 0x7FFFFFFF; s.pixelBytes = 16; })},
      {"absurd height", with([](BmpSpec& s) { s.height = -0x7FFFFFFF; s.pixelBytes = 16; })},
      {"huge but plausible size", with([](BmpSpec& s) { s.width = 30000; s.height = 30000; s.pixelBytes = 16; })},
      {"colour count past the end", with([](BmpSpec& s) { s.bits = 8; s.clrUsed = 0xFFFFFFFF; s.paletteEntries = 4; s.pixelBytes = 8; })},
      {"image size past the end", with([](BmpSpec& s) { s.imageSize = 0x7FFFFFFF; s.pixelBytes = 16; })},
      {"image size smaller than the rows", with([](BmpSpec& s) { s.imageSize = 8; })},
      {"compressed", with([](BmpSpec& s) { s.compression = 1; })},
      {"bit count 7", with([](BmpSpec& s) { s.bits = 7; s.pixelBytes = 8; })},
  };
  for (const Case& c : cases) {
    TMemoryStream s = StreamOf(c.bytes);
    TBitmap b;
    try {
      b.LoadFromStream(s);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "Bitmap image is not valid") << c.name;
    }
    EXPECT_TRUE(b.Empty()) << c.name;
  }
}

TEST(GraphicsBmp, EmptyBitmapWritesNothingAndFilesWork) {
  TBitmap e;
  TMemoryStream s;
  e.SaveToStream(s);
  EXPECT_EQ(s.Size(), 0);
  EXPECT_THROW(e.LoadFromFile("/nonexistent/dir/x.bmp"), EFOpenError);
  TBitmap b;
  b.SetSize(2, 2);
  EXPECT_THROW(b.ScanLine(2), EInvalidGraphicOperation);
  EXPECT_THROW(b.ScanLine(-1), EInvalidGraphicOperation);
  EXPECT_EQ(b.Pixel(2, 0), clNone);
}
