// The stored skin: zlib wrapper, stream layout and framing, compressed skin files, packing.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <string>

#include "Graphics.h"
#include "TestSupport.h"
#include "bsSkinData.h"

namespace {

// Copies the whole content of a memory stream into a string for byte comparison.
std::string Bytes(const TMemoryStream& m) { return std::string(m.Bytes().begin(), m.Bytes().end()); }

// Four little-endian bytes, the form the stream and file headers use: 3 becomes 03 00 00 00 and -1
// becomes four FF bytes.
std::string Int32(std::int32_t v) {
  std::uint32_t u = std::uint32_t(v);
  return std::string{char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
}

// A small 8-bit picture as BMP file bytes; each picture gets its own size so framing shows.
std::string Bmp(int w, int h, std::uint8_t fill = 1) {
  // At 8 bits each pixel is one byte, so filling w bytes through ScanLine covers a whole row.
  TBitmap b;
  b.SetPixelFormat(pf8bit);
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y) std::memset(b.ScanLine(y), fill, std::size_t(w));
  TMemoryStream m;
  b.SaveToStream(m);
  return Bytes(m);
}

// compress2 writes a zlib-wrapped stream; the buffer starts at compressBound and is cut to the
// length zlib reports back in n.
std::string Deflate(const std::string& plain, int level = 9) {
  uLongf n = compressBound(uLong(plain.size()));
  std::string out(n, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(plain.data()),
                      uLong(plain.size()), level),
            Z_OK);
  out.resize(n);
  return out;
}

// Minimal INI text: a skin name and one memo control with bgcolor 255, read back after the
// pictures to show where the text began.
const std::string kIni =
    "[VERSION]\r\nskinname=framing\r\n[SKINCONTROLS]\r\ncount=1\r\n0=memo:memo\r\n[memo]\r\nbgcolor=255\r\n";

// Holds the skin data across a load; Load deflates the plain stream, hands it to a stored skin and
// loads from it, and that stored skin exists only during Load.
struct Loaded {
  std::unique_ptr<TbsSkinData> data = std::make_unique<TbsSkinData>(nullptr);
  void Load(const std::string& plain) {
    TbsCompressedStoredSkin skin(nullptr);
    std::string z = Deflate(plain);
    skin.SetData(z.data(), z.size());
    data->LoadCompressedStoredSkin(&skin);
  }
};

}  // namespace

// ---- zlib wrapper -------------------------------------------------------------------------------

TEST(StoredSkinZLib, RoundTripAcrossBlocksAndLevelHeaders) {
  std::string plain;
  // (i * 7919) % 26 varies the letters so the data does not collapse into one run; 50000 bytes are
  // more than the first write.
  for (int i = 0; i < 50000; ++i) plain += char('a' + (i * 7919) % 26);
  struct Case {
    TCompressionLevel level;
    unsigned char second;  // second header byte: the level bits
  } cases[] = {{TCompressionLevel::Max, 0xDA}, {TCompressionLevel::Default, 0x9C},
               {TCompressionLevel::Fastest, 0x01}, {TCompressionLevel::None, 0x01}};
  for (const Case& c : cases) {
    TMemoryStream packed;
    TCompressionStream z(c.level, packed);
    // Written in two pieces; Position counts uncompressed bytes, so it equals the plain length
    // afterwards.
    z.WriteBuffer(plain.data(), 1000);  // several writes
    z.WriteBuffer(plain.data() + 1000, std::int64_t(plain.size()) - 1000);
    EXPECT_EQ(z.Position(), std::int64_t(plain.size()));
    // Finish flushes the deflate stream so the packed bytes are complete before they are read.
    z.Finish();
    std::string bytes = Bytes(packed);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ((unsigned char)bytes[0], 0x78);
    EXPECT_EQ((unsigned char)bytes[1], c.second);

    TbsCompressedStoredSkin skin(nullptr);
    skin.SetData(bytes.data(), bytes.size());
    TMemoryStream out;
    out.WriteBuffer("prefix", 6);  // appends to what the target holds
    // The output lands after the "prefix" already written, not over it.
    skin.DecompressToStream(out);
    EXPECT_EQ(Bytes(out), "prefix" + plain);
  }
}

TEST(StoredSkinZLib, TruncatedDataEndsTheOutputDamagedDataRaises) {
  std::string plain(20000, 'x');
  // Every third byte is set from its index, so half the compressed bytes still decode to a partial
  // output.
  for (std::size_t i = 0; i < plain.size(); i += 3) plain[i] = char(i);
  std::string z = Deflate(plain);

  TbsCompressedStoredSkin skin(nullptr);
  // Only the first half of the compressed bytes: decoding stops without an error and yields a
  // prefix of the plain text.
  skin.SetData(z.data(), z.size() / 2);
  TMemoryStream out;
  EXPECT_NO_THROW(skin.DecompressToStream(out));
  EXPECT_LT(out.Bytes().size(), plain.size());
  EXPECT_EQ(Bytes(out), plain.substr(0, out.Bytes().size()));

  std::string bad = z;
  // A first byte other than 0x78 makes decoding raise EDecompressionError, which derives from
  // EZlibError.
  bad[0] = 0x12;  // not a zlib header
  skin.SetData(bad.data(), bad.size());
  TMemoryStream out2;
  try {
    skin.DecompressToStream(out2);
    FAIL() << "no error";
  } catch (const EDecompressionError& e) {
    EXPECT_EQ(e.Message, "compression error");
    EXPECT_NE(dynamic_cast<const EZlibError*>(&e), nullptr);
  }
}

// ---- stream layout ------------------------------------------------------------------------------

TEST(StoredSkinStream, VersionsFlagsAndBackToBackPictures) {
  const std::string main = Bmp(5, 3), inactive = Bmp(4, 2), mask = Bmp(3, 7);
  const std::string a0 = Bmp(9, 1), a1 = Bmp(2, 6), a2 = Bmp(1, 1);
  // A version 2 block: a present picture (flag 0) then an absent one (flag 1); the loader must
  // read past both.
  const std::string v2extra = std::string(1, '\0') + Bmp(6, 6) + std::string(1, '\1');
  struct Case {
    const char* what;
    std::string stream;
    TSize main, inactive, mask;
    std::vector<TSize> active;
  } cases[] = {
      {"three empty flags, no active pictures", Int32(1) + "\1\1\1" + Int32(0) + kIni, {}, {}, {}, {}},
      {"version 0 reads as 1", Int32(0) + "\1\1\1" + Int32(0) + kIni, {}, {}, {}, {}},
      {"negative version reads as 1", Int32(-7) + "\1\1\1" + Int32(0) + kIni, {}, {}, {}, {}},
      {"negative count means none", Int32(3) + "\1\1\1" + Int32(-5) + kIni, {}, {}, {}, {}},
      {"all pictures", Int32(3) + '\0' + main + '\0' + inactive + '\0' + mask + Int32(3) + a0 + a1 + a2 + kIni,
       {5, 3}, {4, 2}, {3, 7}, {{9, 1}, {2, 6}, {1, 1}}},
      {"version 2 skips two extra pictures", Int32(2) + '\0' + main + "\1\1" + v2extra + Int32(2) + a0 + a1 + kIni,
       {5, 3}, {}, {}, {{9, 1}, {2, 6}}},
      {"version 3 has no extra pictures", Int32(3) + '\0' + main + "\1\1" + Int32(2) + a0 + a1 + kIni,
       {5, 3}, {}, {}, {{9, 1}, {2, 6}}},
  };
  // The layout: a version; flag-and-picture slots for main, inactive and mask, flag 0 followed by
  // a BMP and flag 1 meaning none; two more slots for version 2 only; an active picture count; the
  // active BMPs back to back without flags; then the INI text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded l;
    l.Load(c.stream);
    TbsSkinData& d = *l.data;
    ASSERT_FALSE(d.Empty());
    // An absent picture has size {0, 0}.
    EXPECT_EQ((TSize{d.Picture->Width(), d.Picture->Height()}), c.main);
    EXPECT_EQ((TSize{d.InactivePicture->Width(), d.InactivePicture->Height()}), c.inactive);
    EXPECT_EQ((TSize{d.MaskPicture->Width(), d.MaskPicture->Height()}), c.mask);
    ASSERT_EQ(d.ActivePictures.size(), c.active.size());
    for (std::size_t k = 0; k < c.active.size(); ++k)
      EXPECT_EQ((TSize{d.ActivePictures[k]->Width(), d.ActivePictures[k]->Height()}), c.active[k]);
    // The INI text follows the last picture directly.
    EXPECT_EQ(d.SkinName, "framing");
    // The control comes from the text that follows the pictures.
    ASSERT_EQ(d.GetControlIndexByName("memo"), 0);
    EXPECT_EQ(static_cast<TbsDataSkinMemoControl&>(*d.SkinControls[0]).BGColor, 255u);
  }
}

TEST(StoredSkinStream, VersionAboveThreeIsRefusedQuietly) {
  Loaded l;
  // Version 4 loads nothing and raises nothing; the set stays empty.
  l.Load(Int32(4) + "\1\1\1" + Int32(0) + kIni);
  EXPECT_TRUE(l.data->Empty());
  EXPECT_TRUE(l.data->SkinControls.empty());
  EXPECT_EQ(l.data->SkinName, "");
}

// Outside data that lies: every load ends with an error, the set stays empty and cleared.
TEST(StoredSkinStream, DamagedStreamsRaiseAndLeaveTheSetEmpty) {
  // good is a valid BMP altered into the two broken variants below.
  std::string good = Bmp(4, 4);
  std::string lyingSize = good;
  // Bytes 18 and 19 are the low bytes of the BMP width; width 4 becomes 0x7F7F, 32639, far more
  // pixels than the data holds.
  lyingSize[18] = '\x7f';  // width far beyond what follows
  lyingSize[19] = '\x7f';
  std::string notBm = good;
  // The first byte of the "BM" signature.
  notBm[0] = 'X';
  struct Case {
    const char* what;
    std::string stream;
  } cases[] = {
      {"empty stream", ""},
      {"version cut short", Int32(1).substr(0, 2)},
      {"flag missing", Int32(1) + "\1\1"},
      {"bitmap magic wrong", Int32(1) + '\0' + notBm + "\1\1" + Int32(0) + kIni},
      {"bitmap header lies about its size", Int32(1) + '\0' + lyingSize + "\1\1" + Int32(0) + kIni},
      {"bitmap cut short", Int32(1) + '\0' + good.substr(0, good.size() - 5)},
      {"huge active count without pictures", Int32(1) + "\1\1\1" + Int32(0x7fffffff) + kIni},
      {"count one more than the pictures", Int32(1) + "\1\1\1" + Int32(2) + good + kIni},
      {"malformed rect in the INI",
       Int32(1) + "\1\1\1" + Int32(0) + "[SKINCONTROLS]\r\ncount=1\r\n0=m:memo\r\n[m]\r\nskinrect=1,2,3\r\n"},
  };
  // Each case must raise some Exception and leave pictures, active pictures and controls empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded l;
    EXPECT_THROW(l.Load(c.stream), Exception);
    EXPECT_TRUE(l.data->Empty());
    EXPECT_TRUE(l.data->ActivePictures.empty());
    EXPECT_TRUE(l.data->SkinControls.empty());
    EXPECT_TRUE(l.data->Picture->Empty());
  }
  // The names of the errors.
  Loaded l;
  // A missing BMP signature gives EInvalidGraphic; a stream ending after one flag byte gives
  // EReadError.
  EXPECT_THROW(l.Load(Int32(1) + '\0' + notBm), EInvalidGraphic);
  EXPECT_THROW(l.Load(Int32(1) + "\1"), EReadError);
  try {
    // A malformed rect in [FORMINFO] raises EConvertError with the empty-digits message.
    l.Load(Int32(1) + "\1\1\1" + Int32(0) + "[FORMINFO]\r\nclientrect=1,2,,4\r\n");
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "'' is not a valid integer value");
  }
}

// ---- compressed skin file and the persisted property --------------------------------------------

TEST(StoredSkinFile, CompressedSkinFiles) {
  const std::string dir = MakeTempDir("skinfile");
  const std::string z = Deflate("stored skin bytes");
  // Writes bytes to a file in the temp directory and returns its path; each case reuses "a.skn".
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    return dir + "/" + name;
  };
  struct Case {
    const char* what;
    std::string file;
    std::string expected;  // CompressedData afterwards
  } cases[] = {
      {"version 3", Int32(3) + Int32(int(z.size())) + z, z},
      {"version 1, trailing bytes ignored", Int32(1) + Int32(int(z.size())) + z + "tail", z},
      {"version 4 leaves it empty", Int32(4) + Int32(int(z.size())) + z, ""},
      {"size 0 means no data", Int32(3) + Int32(0) + z, ""},
  };
  // The file layout is a version, a byte count and the compressed bytes; versions 1 and 3 load,
  // bytes past the count are ignored, and version 4 or a count of 0 leaves the data empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TbsCompressedStoredSkin skin(nullptr);
    // The "old" data shows each load replaces what was there, even with nothing.
    skin.SetData("old", 3);
    skin.LoadFromCompressedFile(write("a.skn", c.file));
    EXPECT_EQ(Bytes(skin.CompressedData()), c.expected);
  }
  TbsCompressedStoredSkin skin(nullptr);
  skin.SetData("old", 3);
  // A count larger than the file raises EReadError and leaves the skin empty.
  EXPECT_THROW(skin.LoadFromCompressedFile(write("short.skn", Int32(3) + Int32(1000000) + z)), EReadError);
  EXPECT_TRUE(skin.IsEmpty());
  // A negative count also raises EReadError.
  EXPECT_THROW(skin.LoadFromCompressedFile(write("neg.skn", Int32(3) + Int32(-1) + z)), EReadError);
  EXPECT_THROW(skin.LoadFromCompressedFile(dir + "/missing.skn"), EFOpenError);
}

TEST(StoredSkinFile, PersistedPropertyAndNameSettersKeepTheData) {
  TbsCompressedStoredSkin a(nullptr), b(nullptr);
  EXPECT_TRUE(a.IsEmpty());
  // These bytes are never decompressed here; only their storage is checked.
  a.SetData("\x78\xda\x01\x02", 4);
  // Setting either file name leaves the compressed bytes untouched.
  a.SetFileName("/some/where/SKIN.INI");
  a.SetCompressedFileName("other.skn");
  EXPECT_EQ(a.FileName(), "/some/where/SKIN.INI");
  EXPECT_EQ(Bytes(a.CompressedData()), "\x78\xda\x01\x02");
  TMemoryStream prop;
  // WriteData then ReadData from position 0 copies the data, replacing b's longer old content
  // entirely.
  a.WriteData(prop);
  prop.SetPosition(0);
  b.SetData("longer old content", 18);
  b.ReadData(prop);
  EXPECT_EQ(Bytes(b.CompressedData()), "\x78\xda\x01\x02");
  TMemoryStream none;
  // Reading from an empty stream empties the skin.
  b.ReadData(none);
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_STREQ(TbsCompressedStoredSkin::kDataPropertyName, "CompressedData");
}

// ---- packing ------------------------------------------------------------------------------------

namespace {
// Writes SKIN.INI plus three 8-bit bitmaps, 8x5, 3x2 and 2x3, named as kPackIni's [PICTURES]
// section expects.
std::string PackDir(const std::string& ini) {
  const std::string dir = MakeTempDir("skinpack");
  std::ofstream(dir + "/SKIN.INI", std::ios::binary) << ini;
  for (auto [name, w, h] : {std::tuple{"main.bmp", 8, 5}, {"a.bmp", 3, 2}, {"b.bmp", 2, 3}}) {
    TBitmap b;
    b.SetPixelFormat(pf8bit);
    b.SetSize(w, h);
    b.SaveToFile(dir + "/" + name);
  }
  return dir;
}
// The last line has no line break; the packed text still ends it with CRLF.
const std::string kPackIni =
    "[VERSION]\nskinname=pack\n[PICTURES]\npicture=main.bmp\nactivepicturescount=2\n0=a.bmp\n1=b.bmp\n"
    "[FORMINFO]\nborderwidth=4\n[SKINOBJECTS]\ncount=0\n[SKINCONTROLS]\ncount=0";  // no final line break
}  // namespace

TEST(StoredSkinPack, WritesVersionThreePicturesAndCrLfAfterEveryLine) {
  const std::string dir = PackDir(kPackIni);
  TbsCompressedStoredSkin skin(nullptr);
  skin.PackFromIniFile(dir + "/SKIN.INI");
  std::string z = Bytes(skin.CompressedData());
  ASSERT_GE(z.size(), 2u);
  EXPECT_EQ((unsigned char)z[0], 0x78);
  // 0xDA shows packing uses the maximum level.
  EXPECT_EQ((unsigned char)z[1], 0xDA);

  TMemoryStream plain;
  skin.DecompressToStream(plain);
  std::string s = Bytes(plain);
  // Version 3, main picture with flag 0, absent inactive and mask, count 2 and two active
  // pictures; only its length and first four bytes are used, the length to find where the INI text
  // starts.
  std::string expectedHead = Int32(3) + '\0' + Bmp(8, 5, 0) + "\1\1" + Int32(2) + Bmp(3, 2, 0) + Bmp(2, 3, 0);
  ASSERT_GE(s.size(), expectedHead.size());
  EXPECT_EQ(s.substr(0, 4), Int32(3));
  std::string text = s.substr(expectedHead.size());
  EXPECT_EQ(text,
            "[VERSION]\r\nskinname=pack\r\n[PICTURES]\r\npicture=main.bmp\r\nactivepicturescount=2\r\n0=a.bmp\r\n"
            "1=b.bmp\r\n[FORMINFO]\r\nborderwidth=4\r\n[SKINOBJECTS]\r\ncount=0\r\n[SKINCONTROLS]\r\ncount=0\r\n");

  TbsSkinData data(nullptr);
  // Loading from the packed skin restores the pictures and keeps the picture names read from
  // [PICTURES].
  data.SetCompressedStoredSkin(&skin);
  EXPECT_FALSE(data.Empty());
  EXPECT_EQ(data.Picture->Width(), 8);
  ASSERT_EQ(data.ActivePictures.size(), 2u);
  EXPECT_EQ(data.ActivePictures[1]->Height(), 3);
  EXPECT_EQ(data.ActivePictureNames, (std::map<int, std::string>{{0, "a.bmp"}, {1, "b.bmp"}}));
  EXPECT_EQ(data.PictureName, "main.bmp");
  EXPECT_EQ(data.BorderWidth, 4);
}

TEST(StoredSkinPack, MissingSectionOrPictureLeavesTheDataAsItWas) {
  // A missing [SKINCONTROLS] or a [forminfo] without keys is not an error yet leaves the data
  // unchanged; a missing picture file or active picture key raises.
  struct Case {
    const char* what;
    std::string ini;
    bool raises;
  } cases[] = {
      {"no [SKINCONTROLS]", "[VERSION]\nv=1\n[PICTURES]\npicture=main.bmp\n[FORMINFO]\na=1\n[SKINOBJECTS]\ncount=0\n",
       false},
      {"[forminfo] without a key",
       "[VERSION]\nv=1\n[PICTURES]\npicture=main.bmp\n[forminfo]\n[SKINOBJECTS]\ncount=0\n[SKINCONTROLS]\ncount=0\n",
       false},
      {"picture file missing",
       "[VERSION]\nv=1\n[PICTURES]\npicture=nothere.bmp\n[FORMINFO]\na=1\n[SKINOBJECTS]\ncount=0\n"
       "[SKINCONTROLS]\ncount=0\n",
       true},
      {"active picture key missing",
       "[VERSION]\nv=1\n[PICTURES]\nactivepicturescount=3\n0=a.bmp\n1=b.bmp\n[FORMINFO]\na=1\n[SKINOBJECTS]\n"
       "count=0\n[SKINCONTROLS]\ncount=0\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = PackDir(c.ini);
    TbsCompressedStoredSkin skin(nullptr);
    // Preloaded data that a refused or failed pack must leave in place.
    skin.SetData("kept", 4);
    if (c.raises)
      EXPECT_THROW(skin.PackFromIniFile(dir + "/SKIN.INI"), Exception);
    else
      EXPECT_NO_THROW(skin.PackFromIniFile(dir + "/SKIN.INI"));
    EXPECT_EQ(Bytes(skin.CompressedData()), "kept");
  }
  // Section names compare without regard to case.
  std::string lower = kPackIni;
  // Lowercases three section headers, leaving [FORMINFO] and [SKINOBJECTS] as they are; the pack
  // still produces data.
  for (const char* s : {"VERSION", "PICTURES", "SKINCONTROLS"}) {
    std::string up = std::string("[") + s + "]", low = LowerCase(up);
    lower.replace(lower.find(up), up.size(), low);
  }
  TbsCompressedStoredSkin skin(nullptr);
  skin.PackFromIniFile(PackDir(lower) + "/SKIN.INI");
  EXPECT_FALSE(skin.IsEmpty());
}
