// The skin tool over the product's assets: packing is reproducible, unpacking gives back what
// was packed, and bad input fails with a message and a nonzero result.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "SkinTool.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Resolves a name against the product's assets/skin folder, two levels above the fixture root, so
// these tests run on the checked-in skin rather than on a test fixture.
std::string AssetPath(const std::string& name) { return FixturePath("../../assets/skin/" + name); }

// Reads the whole file as raw bytes. A missing or unreadable file gives an empty string rather
// than an error, so callers check for empty before comparing two reads.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Writes in binary mode so the bytes go out unchanged, including "\r\n" line ends and the zero
// bytes in the headers built below.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), std::streamsize(bytes.size()));
}

// The exit code of one tool run, with everything it wrote to standard output and standard error.
struct ToolRun {
  int code;
  std::string out, err;
};

// Calls the tool in-process with string streams in place of the console, so tests can search the
// exact text. The arguments are the command line without a program name.
ToolRun Tool(std::vector<std::string> args) {
  std::ostringstream out, err;
  int code = RunSkinTool(args, out, err);
  return {code, out.str(), err.str()};
}

TEST(ProductSkinToolTest, PackingTheAssetsIsReproducible) {
  const std::string dir = MakeTempDir("skintool-pack");
  // "--raw" writes the bare compressed stream. Without it the tool writes the stored-skin file
  // that the second half of this test takes apart.
  ASSERT_EQ(Tool({"pack", "--raw", AssetPath("SKIN.INI"), dir + "/a.zlib"}).code, 0);
  ASSERT_EQ(Tool({"pack", "--raw", AssetPath("SKIN.INI"), dir + "/b.zlib"}).code, 0);
  const std::string a = ReadFile(dir + "/a.zlib"), b = ReadFile(dir + "/b.zlib");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);

  // The compressed skin file: version 3, the size, then the same stream.
  ASSERT_EQ(Tool({"pack", AssetPath("SKIN.INI"), dir + "/skin.bsk"}).code, 0);
  const std::string file = ReadFile(dir + "/skin.bsk");
  // The header is 8 bytes: a 4-byte version and a 4-byte stream size, both little-endian. A
  // 1000-byte stream therefore gives a 1008-byte file.
  ASSERT_EQ(file.size(), a.size() + 8);
  EXPECT_EQ(file.substr(0, 4), std::string("\x03\0\0\0", 4));
  // Assembles the little-endian size, so bytes 10 27 00 00 give 0x2710 = 10000. The top byte is
  // widened to uint32 before the shift by 24, because a byte of 128 or more, promoted to int and
  // shifted by 24, would not fit a signed int.
  const std::uint32_t size = std::uint8_t(file[4]) | std::uint8_t(file[5]) << 8 | std::uint8_t(file[6]) << 16 |
                             std::uint32_t(std::uint8_t(file[7])) << 24;
  EXPECT_EQ(size, a.size());
  // After the header comes the same stream that "--raw" writes, byte for byte.
  EXPECT_EQ(file.substr(8), a);
}

TEST(ProductSkinToolTest, InfoDescribesTheSkinFromEveryKindOfSource) {
  const std::string dir = MakeTempDir("skintool-info");
  ASSERT_EQ(Tool({"pack", AssetPath("SKIN.INI"), dir + "/skin.bsk"}).code, 0);
  ASSERT_EQ(Tool({"pack", "--raw", AssetPath("SKIN.INI"), dir + "/skin.zlib"}).code, 0);
  // All three inputs (the headered file, the bare stream and the INI with its pictures read from
  // disk) must give the same description.
  for (const std::string& source : {dir + "/skin.bsk", dir + "/skin.zlib", AssetPath("SKIN.INI")}) {
    SCOPED_TRACE(source);
    ToolRun r = Tool({"info", source});
    ASSERT_EQ(r.code, 0) << r.err;
    // Each line is searched for on its own, so neither the order of the output nor lines left out
    // of this set are checked. Only the first and last entry of each list are pinned.
    for (const char* line : {"stream version: 3\n", "picture: main.bmp, 160 x 145\n", "inactive picture: -, none\n",
                             "mask: -, none\n", "active pictures: 6\n", "  0 pw.bmp, 99 x 63\n",
                             "  1 menuitems.bmp, 49 x 128\n", "  2 active.bmp, 75 x 106\n",
                             "  3 controls.bmp, 381 x 400\n", "  4 grids.bmp, 27 x 40\n", "  5 hw.bmp, 29 x 15\n",
                             "  skinname=Slate\n", "skin objects: 12\n", "  0 MENUITEM: menuitem\n",
                             "  11 menubarminbutton: mainmenubarbutton\n", "control descriptions: 52\n",
                             "  3 checkbox: checkradio\n", "  51 bevel: bevel\n"})
      EXPECT_NE(r.out.find(line), std::string::npos) << "missing: " << line << "\n" << r.out;
  }
}

TEST(ProductSkinToolTest, UnpackGivesBackWhatWasPacked) {
  const std::string dir = MakeTempDir("skintool-unpack");
  ASSERT_EQ(Tool({"pack", AssetPath("SKIN.INI"), dir + "/skin.bsk"}).code, 0);
  ToolRun r = Tool({"unpack", dir + "/skin.bsk", dir + "/out"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The INI must come back byte-identical. The pictures below are only checked to exist; their
  // content is covered by the repacking step at the end.
  EXPECT_EQ(ReadFile(dir + "/out/SKIN.INI"), ReadFile(AssetPath("SKIN.INI")));
  for (const char* bmp : {"main.bmp", "pw.bmp", "menuitems.bmp", "active.bmp", "controls.bmp", "grids.bmp", "hw.bmp"})
    EXPECT_TRUE(fs::is_regular_file(dir + "/out/" + bmp)) << bmp;
  // Packing the unpacked folder gives the same stored skin.
  ASSERT_EQ(Tool({"pack", "--raw", dir + "/out/SKIN.INI", dir + "/again.zlib"}).code, 0);
  ASSERT_EQ(Tool({"pack", "--raw", AssetPath("SKIN.INI"), dir + "/first.zlib"}).code, 0);
  EXPECT_EQ(ReadFile(dir + "/again.zlib"), ReadFile(dir + "/first.zlib"));
}

TEST(ProductSkinToolTest, SheetWritesAPng) {
  const std::string dir = MakeTempDir("skintool-sheet");
  // "--scale 2" lies inside the accepted range, while 99 is refused with a usage error in the
  // bad-input cases.
  ToolRun r = Tool({"sheet", AssetPath("SKIN.INI"), dir + "/sheet.png", "--scale", "2"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Only the 8-byte PNG signature is checked, not the picture itself.
  EXPECT_EQ(ReadFile(dir + "/sheet.png").substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

// A skin INI with the five sections packing needs, naming one picture.
std::string TinyIni(const std::string& picture) {
  // Every count is 0, so packing needs just the one picture this INI names. The "\r\n" line ends
  // match the checked-in INI.
  return "[VERSION]\r\nskinname=tiny\r\n[PICTURES]\r\npicture=" + picture +
         "\r\nactivepicturescount=0\r\n[FORMINFO]\r\nclientrect=1,1,2,2\r\n"
         "[SKINOBJECTS]\r\ncount=0\r\n[SKINCONTROLS]\r\ncount=0\r\n";
}

TEST(ProductSkinToolTest, BadInputFailsWithAMessage) {
  const std::string dir = MakeTempDir("skintool-bad");
  // A good raw stream is the base from which the damaged inputs below are cut.
  ASSERT_EQ(Tool({"pack", "--raw", AssetPath("SKIN.INI"), dir + "/good.zlib"}).code, 0);
  const std::string good = ReadFile(dir + "/good.zlib");

  WriteFile(dir + "/text.bin", "just some text, not a skin at all");
  WriteFile(dir + "/short.bin", "abc");
  // Keeps the first third, so the stream starts correctly but ends early.
  WriteFile(dir + "/truncated.zlib", good.substr(0, good.size() / 3));
  std::string flipped = good;
  // XORs bytes 40 to 199 with 0x5A. The start of the stream stays intact, so the input is still
  // taken for a stream and fails later while being read. The good stream must be at least 200
  // bytes long for these indexes to be in range.
  for (std::size_t i = 40; i < 200; ++i) flipped[i] = char(flipped[i] ^ 0x5A);
  WriteFile(dir + "/damaged.zlib", flipped);
  // A header claiming version 4 and a 16-byte size is refused as "is not a stored skin". A version
  // 4 inside the stream is refused with its own message, in the version test below.
  WriteFile(dir + "/newer.bsk", std::string("\x04\0\0\0", 4) + std::string("\x10\0\0\0", 4) + good.substr(0, 16));
  // A well-formed INI that has none of the sections a skin INI needs.
  WriteFile(dir + "/plain.ini", "[SOMETHING]\r\nkey=1\r\n");
  fs::create_directories(dir + "/nopic");
  // A complete skin INI whose picture file is absent, so packing must fail and name that file.
  WriteFile(dir + "/nopic/SKIN.INI", TinyIni("missing.bmp"));

  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;  // part of the error text
  };
  // Code 1 means the input was bad and code 2 means the command line was wrong. For damaged or
  // truncated streams only the "skintool: " prefix is required, since the exact error text for
  // those is not pinned.
  const std::vector<Case> cases = {
      {{"info", dir + "/absent.bsk"}, 1, "Cannot open file"},
      {{"info", dir + "/text.bin"}, 1, "is not a stored skin"},
      {{"info", dir + "/short.bin"}, 1, "is not a stored skin"},
      {{"info", dir + "/truncated.zlib"}, 1, "skintool: "},
      {{"info", dir + "/damaged.zlib"}, 1, "skintool: "},
      {{"info", dir + "/newer.bsk"}, 1, "is not a stored skin"},
      {{"info", dir + "/plain.ini"}, 1, "is not a skin INI"},
      {{"pack", dir + "/plain.ini", dir + "/out.bsk"}, 1, "is not a skin INI"},
      {{"pack", dir + "/absent.ini", dir + "/out.bsk"}, 1, "Cannot open file"},
      {{"pack", dir + "/nopic/SKIN.INI", dir + "/out.bsk"}, 1, "missing.bmp"},
      {{"unpack", dir + "/damaged.zlib", dir + "/unpacked"}, 1, "skintool: "},
      {{"sheet", dir + "/absent.bsk", dir + "/x.png"}, 1, "Cannot open file"},
      {{}, 2, "usage"},
      {{"frobnicate"}, 2, "usage"},
      {{"pack", AssetPath("SKIN.INI")}, 2, "usage"},
      {{"sheet", AssetPath("SKIN.INI"), dir + "/x.png", "--scale", "99"}, 2, "--scale"},
  };
  for (const Case& c : cases) {
    // Joins the arguments so a failing case shows its command line.
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    ToolRun r = Tool(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // A failing run must write nothing to standard output.
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  // A failed unpack and a failed pack must leave no output behind.
  EXPECT_FALSE(fs::exists(dir + "/unpacked/SKIN.INI"));
  EXPECT_FALSE(fs::exists(dir + "/out.bsk"));
}

// A picture name is used as a file name in the output folder, so a name that climbs out of it
// is refused before anything is written.
TEST(ProductSkinToolTest, UnpackRefusesPictureNamesThatLeaveTheFolder) {
  const std::string dir = MakeTempDir("skintool-names");
  fs::create_directories(dir + "/skin");
  // A real bitmap placed one folder up, so packing finds "../victim.bmp" relative to the INI and
  // accepts the name.
  fs::copy_file(AssetPath("hw.bmp"), dir + "/victim.bmp");
  WriteFile(dir + "/skin/SKIN.INI", TinyIni("../victim.bmp"));
  ASSERT_EQ(Tool({"pack", dir + "/skin/SKIN.INI", dir + "/skin.bsk"}).code, 0);
  const std::string before = ReadFile(dir + "/victim.bmp");
  // The file is removed so that, if unpack wrote through the climbing name, the file would
  // reappear and the check after the run would see it.
  fs::remove(dir + "/victim.bmp");

  ToolRun r = Tool({"unpack", dir + "/skin.bsk", dir + "/out"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("not a plain file name"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir + "/victim.bmp"));
  EXPECT_FALSE(fs::exists(dir + "/out/SKIN.INI"));
  // Confirms the victim file held real bytes, so the pack really stored a picture under the
  // climbing name.
  EXPECT_FALSE(before.empty());
}

}  // namespace

namespace {

// A bare stored skin (zlib stream) of the given stream version: a main picture, no inactive
// picture or mask, for version 2 the two further optional pictures (one present, one not), one
// active picture and the INI text.
std::string StoredSkinOfVersion(std::int32_t version, const std::string& bmp, const std::string& ini) {
  // Builds the uncompressed layout: a 4-byte little-endian version, then a flag byte before each
  // optional picture (0 when bitmap bytes follow, 1 when the picture is absent), then a count of
  // active pictures, their bitmaps and finally the INI text. No length is written before any
  // bitmap or before the INI.
  TMemoryStream raw;
  auto int32 = [&](std::int32_t v) {
    std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    raw.WriteBuffer(b, 4);
  };
  auto flag = [&](std::uint8_t f) { raw.WriteBuffer(&f, 1); };
  int32(version);
  flag(0);
  raw.WriteBuffer(bmp.data(), std::int64_t(bmp.size()));
  flag(1);
  flag(1);
  // Only version 2 carries the two extra optional pictures, one present and one absent.
  if (version == 2) {
    flag(0);
    raw.WriteBuffer(bmp.data(), std::int64_t(bmp.size()));
    flag(1);
  }
  int32(1);
  raw.WriteBuffer(bmp.data(), std::int64_t(bmp.size()));
  raw.WriteBuffer(ini.data(), std::int64_t(ini.size()));
  TMemoryStream packed;
  {
    TCompressionStream z(TCompressionLevel::Max, packed);
    z.WriteBuffer(raw.Memory(), std::int64_t(raw.Bytes().size()));
    z.Finish();
  }
  return std::string(reinterpret_cast<const char*>(packed.Memory()), packed.Bytes().size());
}

// Streams of every version the reader takes come apart the same way; the two extra pictures of
// version 2 are skipped; a newer version is refused with a message.
TEST(ProductSkinToolTest, ReadsEveryStreamVersionUpToThree) {
  const std::string dir = MakeTempDir("skintool-versions");
  // hw.bmp is the 29 x 15 picture that every check below expects. The INI gives it the names
  // frame.bmp and hint.bmp.
  const std::string bmp = ReadFile(AssetPath("hw.bmp"));
  // Has no [FORMINFO] section, so reading an older stream does not depend on one.
  const std::string ini =
      "[VERSION]\r\nskinname=old\r\n[PICTURES]\r\npicture=frame.bmp\r\nactivepicturescount=1\r\n0=hint.bmp\r\n"
      "[SKINOBJECTS]\r\ncount=0\r\n[SKINCONTROLS]\r\ncount=0\r\n";
  for (int version : {0, 1, 2, 3}) {
    SCOPED_TRACE(version);
    const std::string path = dir + "/v" + std::to_string(version) + ".zlib";
    WriteFile(path, StoredSkinOfVersion(version, bmp, ini));
    ToolRun r = Tool({"info", path});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("stream version: " + std::to_string(version) + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("picture: frame.bmp, 29 x 15\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("active pictures: 1\n  0 hint.bmp, 29 x 15\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  skinname=old\n"), std::string::npos) << r.out;

    const std::string out = dir + "/out" + std::to_string(version);
    // Unpack names the files after the INI, so both written pictures hold hw.bmp's bytes.
    ASSERT_EQ(Tool({"unpack", path, out}).code, 0);
    EXPECT_EQ(ReadFile(out + "/SKIN.INI"), ini);
    EXPECT_EQ(ReadFile(out + "/frame.bmp"), bmp);
    EXPECT_EQ(ReadFile(out + "/hint.bmp"), bmp);
  }
  WriteFile(dir + "/v4.zlib", StoredSkinOfVersion(4, bmp, ini));
  // A version past 3 inside the stream fails with a message naming both the version read and the
  // highest one supported.
  ToolRun r = Tool({"info", dir + "/v4.zlib"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("stream version 4 is newer than this program reads (3)"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// The checked-in pictures and INI are what tools/skingen draws: an edit of one without the
// other (a rect moved in the INI, a picture touched up by hand) shows here.
TEST(ProductSkinToolTest, CheckedInAssetsAreWhatTheGeneratorDraws) {
  // Without python3 this check cannot run; that is a failure of the set-up, never a pass.
  if (std::system("python3 -c 'import sys' >/dev/null 2>&1") != 0)
    FAIL() << "python3 is not installed, so the skin assets cannot be checked against tools/skingen "
              "(scripts/deps.sh installs it)";
  const std::string dir = MakeTempDir("skingen");
  // The generator writes its pictures and INI into the fresh temporary folder, and they are then
  // compared with the checked-in copies.
  const std::string command = "python3 '" + FixturePath("../../tools/skingen/skingen.py") + "' '" + dir + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const char* name :
       {"SKIN.INI", "main.bmp", "pw.bmp", "menuitems.bmp", "active.bmp", "controls.bmp", "grids.bmp", "hw.bmp"}) {
    const std::string drawn = ReadFile(dir + "/" + name);
    EXPECT_FALSE(drawn.empty()) << name;
    // Uses == rather than EXPECT_EQ so a mismatch reports only the name, not the bytes of both
    // bitmaps.
    EXPECT_TRUE(drawn == ReadFile(AssetPath(name))) << name << " differs from what tools/skingen draws";
  }
}

}  // namespace
