// Value types of the skin INI text: how each key type reads, falls back and is written.
#include <gtest/gtest.h>

#include "bsSkinData.h"

namespace {
// Same helper as in the description tests: literal text to in-memory INI.
TMemIniFile Ini(const std::string& text) {
  TStringList lines;
  lines.SetText(text);
  TMemIniFile ini;
  ini.SetStrings(lines);
  return ini;
}
}  // namespace

TEST(SkinIniValues, PointsAndRectsReadDigitByDigit) {
  struct Case {
    const char* value;
    TRect rect;
  } rects[] = {
      {"5,24,155,140", {5, 24, 155, 140}},
      {" 5 , 24 ,155,  140 ", {5, 24, 155, 140}},  // blanks are skipped
      {"-5,+24,1 5,140", {5, 24, 15, 140}},          // signs are skipped, digits join up
      {"0x10,1a,2,3", {10, 1, 2, 3}},                // letters are skipped too
      {"1,2,3,4,5,6", {1, 2, 3, 4}},                 // surplus parts are ignored
      {"007,0,0,0", {7, 0, 0, 0}},
  };
  // From these cases, each comma-separated part keeps only its digits: "0x10" keeps "010" and
  // reads 10, "1a" reads 1, "-5" reads 5 and "1 5" reads 15; only the first four parts are used.
  for (const Case& c : rects) EXPECT_EQ(bsStrToRect(c.value), c.rect) << c.value;
  // Points follow the same rules with two parts: "-2,2" reads {2, 2} and "3,4,5" drops the 5.
  EXPECT_EQ(bsStrToPoint("-2,2"), (TPoint{2, 2}));
  EXPECT_EQ(bsStrToPoint("3,4,5"), (TPoint{3, 4}));

  // The message quotes the digits kept from the failing part; it is empty when the part is missing
  // or has no digits, as in "1,2,3" and "a,b,c,d".
  struct Bad {
    const char* value;
    const char* message;
  } bad[] = {
      {"1,2,3", "'' is not a valid integer value"},  // too few parts
      {"", "'' is not a valid integer value"},       // a present but empty value
      {"1,,3,4", "'' is not a valid integer value"},
      {"a,b,c,d", "'' is not a valid integer value"},
      {"99999999999,1,1,1", "'99999999999' is not a valid integer value"},
      {"2147483648,0,0,0", "'2147483648' is not a valid integer value"},
  };
  // "2147483648" is one above the largest 32-bit int, so digits that overflow are reported in the
  // message instead of wrapping.
  for (const Bad& b : bad) {
    try {
      bsStrToRect(b.value);
      ADD_FAILURE() << "no error for " << b.value;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message, b.message) << b.value;
    }
  }
  // A single part is too few for a point.
  EXPECT_THROW(bsStrToPoint("7"), EConvertError);
}

TEST(SkinIniValues, KeyTypesThroughTheReader) {
  TMemIniFile ini = Ini(
      "[S]\n"
      "hexdollar=$FF\nhexzero=0x10\nhexupper=0X1f\nneg=-5\nempty=\nword=abc\n"
      "b1=1\nb2=2\nbword=true\nbhex=$1\n"
      "rect = 1 , 2 , 3 , 4\nemptyrect=\n"
      "c1=16744448\nc2=-16777211\n"
      "fs1=fsbold fsitalic\nfs2=fsitalic,fsbold\nfs3=Fsbold\nfs4=xxfsunderlinexxfsstrikeout\n"
      "al1=tacenter\nal2=taleftjustify\nal3=tarightjustify\nal4=TaCenter\n"
      "mk1=mkpush\nmk2=MkPush\n"
      "ie1=iegrayscale\nie2=ieBrightness\n"
      "cm1=cmrollup\ncm2=cmnothing\n"
      "Mixed Case Key=7\n");
  // Section "s" finds "[S]", and "mixed case key" below finds "Mixed Case Key".
  TbsIniKeyReader r(ini, "s");  // section and key names ignore case
  int i;
  struct IntCase {
    const char* key;
    int def, expected;
  } ints[] = {{"hexdollar", 0, 255}, {"hexzero", 0, 16}, {"hexupper", 0, 31}, {"neg", 0, -5},
              {"empty", 9, 9},       {"word", 9, 9},     {"missing", -1, -1}, {"mixed case key", 0, 7}};
  for (const IntCase& c : ints) {
    // "$FF" gives 255, "0x10" gives 16 and "0X1f" gives 31; an empty or non-numeric value and a
    // missing key all give the passed default, 9 or -1.
    r.Integer(c.key, i, c.def);
    EXPECT_EQ(i, c.expected) << c.key;
  }
  bool b;
  // Only values reading as the integer 1 are true, "1" or "$1"; "2" and the word "true" read
  // false, as does a missing key.
  for (auto [key, expected] : {std::pair{"b1", true}, {"b2", false}, {"bword", false}, {"bhex", true}, {"nob", false}}) {
    r.Boolean(key, b);
    EXPECT_EQ(b, expected) << key;
  }
  TRect rc;
  // Blanks around the key and around each part are trimmed, so "rect = 1 , 2 , 3 , 4" reads as {1,
  // 2, 3, 4}.
  r.Rect("rect", rc);
  EXPECT_EQ(rc, (TRect{1, 2, 3, 4}));
  // A missing rect or point is set to all zeros rather than left as it was; p starts at {9, 9} to
  // show this.
  r.Rect("norect", rc);
  EXPECT_EQ(rc, TRect{});
  // A present but empty rect raises instead of falling back.
  EXPECT_THROW(r.Rect("emptyrect", rc), EConvertError);
  TPoint p{9, 9};
  r.Point("nopoint", p);
  EXPECT_EQ(p, TPoint{});
  TColor col;
  // 16744448 is 0xFF8000.
  r.Color("c1", col, 0);
  EXPECT_EQ(col, 0xFF8000u);
  // Taken as an unsigned 32-bit value, -16777211 is 0xFF000005.
  r.Color("c2", col, 0);
  EXPECT_EQ(col, clWindow);  // system colour number 5 written as a signed number
  // A missing colour takes the passed default, here 12632256, which is 0xC0C0C0.
  r.Color("noc", col, 12632256);
  EXPECT_EQ(col, 12632256u);

  TFontStyles fs;
  struct FsCase {
    const char* key;
    TFontStyles expected;
  } styles[] = {{"fs1", fsBold | fsItalic}, {"fs2", fsBold | fsItalic}, {"fs3", 0},
                {"fs4", fsUnderline | fsStrikeOut}, {"nofs", 0}};
  for (const FsCase& c : styles) {
    r.FontStyle(c.key, fs);
    EXPECT_EQ(fs, c.expected) << c.key;
  }
  TAlignment al;
  // Matching is on lowercase names; a present value naming none of them, such as "TaCenter", gives
  // taRightJustify, while a missing key gives taCenter.
  for (auto [key, expected] : {std::pair{"al1", taCenter}, {"al2", taLeftJustify}, {"al3", taRightJustify},
                               {"al4", taRightJustify}, {"noal", taCenter}}) {
    r.Alignment(key, al);
    EXPECT_EQ(al, expected) << key;
  }
  TbsMorphKind mk;
  // "MkPush" is not recognised and gives mkDefault, the same as a missing key.
  for (auto [key, expected] : {std::pair{"mk1", mkPush}, {"mk2", mkDefault}, {"nomk", mkDefault}}) {
    r.MorphKind(key, mk);
    EXPECT_EQ(mk, expected) << key;
  }
  TbsInactiveEffect ie;
  // "ieBrightness" gives ieGrayScale while a missing key gives ieBrightness, so an unmatched
  // present value and an absent one differ here.
  for (auto [key, expected] : {std::pair{"ie1", ieGrayScale}, {"ie2", ieGrayScale}, {"noie", ieBrightness}}) {
    r.Effect(key, ie);
    EXPECT_EQ(ie, expected) << key;
  }
  TbsStdCommand cm;
  // An unmatched name such as "cmnothing" gives cmMinimizeToTray; a missing key gives cmDefault.
  for (auto [key, expected] : {std::pair{"cm1", cmRollUp}, {"cm2", cmMinimizeToTray}, {"nocm", cmDefault}}) {
    r.Command(key, cm);
    EXPECT_EQ(cm, expected) << key;
  }
  std::string s;
  // A missing string takes the passed default as is.
  r.String("nostring", s, "Arial");
  EXPECT_EQ(s, "Arial");
}

TEST(SkinIniValues, WrittenForm) {
  TMemIniFile ini;
  // The section is written under the name exactly as given, "W".
  TbsIniKeyWriter w(ini, "W");
  int i = -3;
  TColor c = clWindow, blue = 16711680;
  bool t = true, f = false;
  TPoint p{5, 24};
  TRect r{1, 2, 3, 4};
  TFontStyles all = fsStrikeOut | fsItalic | fsBold | fsUnderline, some = fsStrikeOut | fsBold, none = 0;
  TAlignment l = taLeftJustify, rt = taRightJustify, ce = taCenter;
  TbsMorphKind mk = mkRightSlide;
  TbsInactiveEffect ie = ieSplitBlur;
  TbsStdCommand cm = cmMinimizeToTray;
  // Keys come out in call order, which fixes the line order of the expected text.
  w.Integer("i", i, 0);
  w.Color("c", c, 0);
  w.Color("blue", blue, 0);
  w.Boolean("t", t);
  w.Boolean("f", f);
  w.Point("p", p);
  w.Rect("r", r);
  // Styles are written in the fixed order bold, italic, underline, strikeout, comma-separated,
  // whatever order they were combined in; an empty set writes an empty value.
  w.FontStyle("all", all);
  w.FontStyle("some", some);
  w.FontStyle("none", none);
  w.Alignment("l", l);
  w.Alignment("rt", rt);
  w.Alignment("ce", ce);
  w.MorphKind("mk", mk);
  w.Effect("ie", ie);
  w.Command("cm", cm);
  TStringList out;
  ini.GetStrings(out);
  // Lines end with CRLF, colours are signed decimals so clWindow is -16777211, and booleans are 1
  // and 0.
  EXPECT_EQ(out.Text(),
            "[W]\r\ni=-3\r\nc=-16777211\r\nblue=16711680\r\nt=1\r\nf=0\r\np=5,24\r\nr=1,2,3,4\r\n"
            "all=fsbold,fsitalic,fsunderline,fsstrikeout\r\nsome=fsbold,fsstrikeout\r\nnone=\r\n"
            "l=taleftjustify\r\nrt=tarightjustify\r\nce=tacenter\r\nmk=mkrightslide\r\nie=iesplitblur\r\n"
            "cm=cmminimizetotray\r\n");
}

// The load reads the INI text through one pass of its own; it must see what the INI file sees.
TEST(SkinIniValues, SectionPassSeesWhatTheIniFileSees) {
  // Edge cases: a key before any section, a padded header and key, a comment, a line without "=",
  // a repeated key, an empty key, a value containing "=", a repeated section in other case, an
  // empty name, text after "]", tabs, CRLF and a lone CR.
  const std::string text =
      "key=before any section\n"
      "  [ Alpha ]  \n"
      "  Key1  =  spaced value  \n"
      "; comment=1\n"
      "noequals\n"
      "key1=second, not seen\n"
      "=empty key\n"
      "eq=a=b\n"
      "[alpha]\n"
      "key2=in a repeated section, not seen\n"
      "[]\n"
      "k=empty name\n"
      "[Beta]x\n"
      "[gamma]\r\n"
      "\tTAB\t=\ttabbed\t\n"
      "[a]=[b]\n"
      "v=inside a section named a]=[b\r"
      "w=after a lone CR\r\n";
  TStringList lines;
  lines.SetText(text);
  TMemIniFile ini;
  ini.SetStrings(lines);
  // Three ways to build the section index: from the line list, from the INI object and from the
  // raw text.
  TbsIniSections direct(lines), viaIni(ini), fromText{std::string_view(text)};
  const char* sections[] = {"alpha", "ALPHA", "", "beta", "Beta]x", "gamma", "a]=[b", "missing"};
  const char* keys[] = {"key", "key1", "KEY1", "noequals", "", "eq", "key2", "k", "tab", "x", "v", "w", "comment", "; comment"};
  for (const char* s : sections)
    for (const char* k : keys) {
      std::string expected = ini.ReadString(s, k, "<none>");
      EXPECT_EQ(direct.Section(s).ReadString(k, "<none>"), expected) << "[" << s << "] " << k;
      EXPECT_EQ(viaIni.Section(s).ReadString(k, "<none>"), expected) << "[" << s << "] " << k;
      EXPECT_EQ(fromText.Section(s).ReadString(k, "<none>"), expected) << "[" << s << "] " << k;
    }
  // Key and value are trimmed and only the first "=" splits: "  Key1  =  spaced value  " gives
  // "spaced value", and "eq=a=b" gives "a=b".
  EXPECT_EQ(direct.Section("alpha").ReadString("key1", ""), "spaced value");
  EXPECT_EQ(direct.Section("alpha").ReadString("eq", ""), "a=b");
  EXPECT_EQ(direct.Section("gamma").ReadString("tab", ""), "tabbed");
  // A lone CR ends a line in the raw text, and "[a]=[b]" names a section "a]=[b", the name running
  // to the last "]".
  EXPECT_EQ(fromText.Section("a]=[b").ReadString("w", ""), "after a lone CR");
}
