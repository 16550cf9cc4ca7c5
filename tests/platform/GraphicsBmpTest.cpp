// Reading and writing BMP data: framing by the file's own headers, pixel formats, and pictures
// whose headers lie.
#include <gtest/gtest.h>

#include <cstring>

#include "Graphics.h"
#include "TestSupport.h"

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
      {"run-length 8 bits on a 24-bit picture", with([](BmpSpec& s) { s.compression = 1; })},
      {"run-length 4 bits on an 8-bit picture", with([](BmpSpec& s) { s.bits = 8; s.compression = 2; s.imageSize = 4; })},
      {"run-length without its data size", with([](BmpSpec& s) { s.bits = 8; s.compression = 1; s.pixelBytes = 4; })},
      {"run-length top-down", with([](BmpSpec& s) { s.bits = 8; s.compression = 1; s.height = -2; s.imageSize = 4; })},
      {"run-length data past the end", with([](BmpSpec& s) { s.bits = 8; s.compression = 1; s.imageSize = 0x7FFFFFFF; s.pixelBytes = 4; })},
      {"bit fields on a 24-bit picture", with([](BmpSpec& s) { s.compression = 3; s.headerSize = 56; })},
      {"bit fields with empty masks", with([](BmpSpec& s) { s.bits = 32; s.compression = 3; s.headerSize = 56; })},
      {"JPEG inside", with([](BmpSpec& s) { s.compression = 4; })},
      {"bit count 7", with([](BmpSpec& s) { s.bits = 7; s.pixelBytes = 8; })},
  };
  for (const Case& c : cases) {
    TMemoryStream s = StreamOf(c.bytes);
    TBitmap b;
    try {
      b.LoadFromStream(s);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Bitmap image is not valid", 0), 0u) << c.name << ": " << e.what();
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

namespace {

std::vector<std::uint8_t> ReadFixture(const std::string& name) {
  TFileStream f(FixturePath("bmp/" + name), fmOpenRead);
  std::vector<std::uint8_t> v(std::size_t(f.Size()));
  f.ReadBuffer(v.data(), std::int64_t(v.size()));
  return v;
}

TBitmap Load(const std::vector<std::uint8_t>& bytes) {
  TMemoryStream s = StreamOf(bytes);
  TBitmap b;
  b.LoadFromStream(s);
  EXPECT_EQ(s.Position(), s.Size());
  return b;
}

// A run-length picture (8 or 4 bits, 16 palette entries) with the given data.
std::vector<std::uint8_t> RleBmp(int w, int h, std::uint16_t bits, const std::vector<std::uint8_t>& data) {
  BmpSpec s;
  s.width = w; s.height = h; s.bits = bits; s.compression = bits == 8 ? 1 : 2;
  s.imageSize = std::uint32_t(data.size()); s.clrUsed = 16; s.pixelBytes = 0;
  std::vector<std::uint8_t> v = MakeBmp(s);
  v.insert(v.end(), data.begin(), data.end());
  return v;
}

}  // namespace

// The fixtures (tests/fixtures/bmp/make_fixtures.py) hold one picture in several formats: each
// must give exactly the pixels of its 24-bit twin.
TEST(GraphicsBmp, RunLengthAndBitFieldPicturesDecodeToTheirTwins) {
  const struct {
    const char* file;
    const char* twin;
    TPixelFormat pf;
  } cases[] = {
      {"rle8.bmp", "indexed24.bmp", pf8bit},   {"rle4.bmp", "indexed24.bmp", pf8bit},
      {"bf565.bmp", "direct24.bmp", pf24bit},  {"bf555.bmp", "direct24.bmp", pf24bit},
      {"bf32.bmp", "direct24.bmp", pf32bit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const TBitmap twin = Load(ReadFixture(c.twin));
    const TBitmap b = Load(ReadFixture(c.file));
    EXPECT_EQ(b.PixelFormat(), c.pf);
    ASSERT_EQ(b.Width(), twin.Width());
    ASSERT_EQ(b.Height(), twin.Height());
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) ASSERT_EQ(b.Pixel(x, y), twin.Pixel(x, y)) << x << "," << y;
  }
}

// Run-length codes may point anywhere: what reaches past a row or the picture is cut at its edge,
// what reaches past the data is refused.
TEST(GraphicsBmp, RunLengthCodesStayInsideThePicture) {
  // 3 x 2, 8 bits: a run of 200 on the bottom row, a move far up and right, the end.
  TBitmap cut = Load(RleBmp(3, 2, 8, {200, 5, 0, 0, 0, 2, 250, 250, 3, 7, 0, 1}));
  EXPECT_EQ(cut.ScanLine(1)[2], 5);
  EXPECT_EQ(cut.ScanLine(0)[0], 0);
  // Literal run longer than the row; 4 bits.
  TBitmap lit = Load(RleBmp(2, 1, 4, {0, 5, 0x12, 0x34, 0x50, 0, 0, 1}));
  EXPECT_EQ(lit.ScanLine(0)[0], 1);
  EXPECT_EQ(lit.ScanLine(0)[1], 2);
  // Data that ends without an end code after the last row is complete.
  TBitmap rows = Load(RleBmp(1, 2, 8, {1, 4, 0, 0, 1, 6, 0, 0}));
  EXPECT_EQ(rows.ScanLine(0)[0], 6);
  EXPECT_EQ(rows.ScanLine(1)[0], 4);

  const std::vector<std::vector<std::uint8_t>> refused = {
      {1},                     // half a code
      {0, 2, 1},               // a move without its offsets
      {0, 5, 1, 2, 3},         // a literal run past the data
      {0, 3, 1, 2, 3},         // its padding byte missing
      {1, 4, 0, 0},            // rows missing and no end code
  };
  for (const auto& data : refused) {
    TMemoryStream s = StreamOf(RleBmp(2, 2, 8, data));
    TBitmap b;
    EXPECT_THROW(b.LoadFromStream(s), EInvalidGraphic) << data.size();
    EXPECT_TRUE(b.Empty());
  }
}

TEST(GraphicsBmp, BitFieldMasksAfterAFortyByteHeader) {
  // 1 x 1, 32 bits: masks follow the header; red in the high byte of a 4-4-4 pixel would not do.
  auto bitfields = [](std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint16_t bits,
                      std::vector<std::uint8_t> pixel) {
    BmpSpec s;
    s.width = 1; s.height = 1; s.bits = bits; s.compression = 3; s.pixelBytes = 0;
    std::vector<std::uint8_t> v = MakeBmp(s);
    Put(v, r, 4); Put(v, g, 4); Put(v, b, 4);
    pixel.resize(4, 0);
    v.insert(v.end(), pixel.begin(), pixel.end());
    return v;
  };
  // 4-4-4 in 16 bits: 0x0F00 red, 0x00F0 green, 0x000F blue; pixel 0x0A5F.
  TBitmap b = Load(bitfields(0x0F00, 0x00F0, 0x000F, 16, {0x5F, 0x0A}));
  EXPECT_EQ(b.Pixel(0, 0), RGB(0xAA, 0x55, 0xFF));
  // Ten bits of red are narrowed to eight.
  TBitmap wide = Load(bitfields(0x3FF00000, 0x000FFC00, 0x000003FF, 32, {0xFF, 0x03, 0x00, 0x20}));
  EXPECT_EQ(wide.Pixel(0, 0), RGB(0x80, 0x00, 0xFF));

  for (auto bytes : {bitfields(0x0F0F, 0x00F0, 0x0001, 16, {0, 0}),    // red in two runs
                     bitfields(0x1F0000, 0x00F0, 0x000F, 16, {0, 0}),  // red outside 16 bits
                     bitfields(0, 0xFF00, 0xFF, 32, {0, 0})}) {        // no red
    TMemoryStream s = StreamOf(bytes);
    TBitmap t;
    EXPECT_THROW(t.LoadFromStream(s), EInvalidGraphic);
  }
}

TEST(GraphicsBmp, PicturesUpToTheSideLimitAndCopiesOfTheirBytes) {
  BmpSpec edge; edge.width = 16384; edge.height = 1; edge.bits = 1;
  EXPECT_EQ(Load(MakeBmp(edge)).Width(), 16384);
  BmpSpec past = edge; past.width = 16385;
  TMemoryStream s = StreamOf(MakeBmp(past));
  TBitmap b;
  try {
    b.LoadFromStream(s);
    ADD_FAILURE() << "no error";
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "Bitmap image is not valid: 16385 x 1 pixels is larger than the limit of 16384 x 16384");
  }

  // Copying frames exactly one file, whatever follows it.
  std::vector<std::uint8_t> two = ReadFixture("rle4.bmp");
  const std::size_t first = two.size();
  std::vector<std::uint8_t> more = ReadFixture("bf565.bmp");
  two.insert(two.end(), more.begin(), more.end());
  TMemoryStream src = StreamOf(two), copy;
  TBitmap::CopyFileBytes(src, copy);
  EXPECT_EQ(std::size_t(src.Position()), first);
  EXPECT_EQ(copy.Bytes(), ReadFixture("rle4.bmp"));
  TBitmap::CopyFileBytes(src, copy);
  EXPECT_EQ(src.Position(), src.Size());
  // A source that ends early, or headers that claim a huge colour table, copy nothing more.
  std::vector<std::uint8_t> cut(more.begin(), more.end() - 1);
  TMemoryStream shortSrc = StreamOf(cut), sink;
  EXPECT_THROW(TBitmap::CopyFileBytes(shortSrc, sink), EInvalidGraphic);
  BmpSpec palette; palette.bits = 8; palette.clrUsed = 0x40000000; palette.paletteEntries = 0;
  TMemoryStream claim = StreamOf(MakeBmp(palette)), sink2;
  EXPECT_THROW(TBitmap::CopyFileBytes(claim, sink2), EInvalidGraphic);
}
