// Number conversion at the edges of 32 bits, and case folding that leaves double-byte text alone.
#include <gtest/gtest.h>

#include <climits>

#include "SysUtils.h"

TEST(SysUtils, IntegersAtTheEdgesOfThirtyTwoBits) {
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"2147483647", true, INT_MAX},     {"-2147483648", true, INT_MIN},   {"2147483648", false, 0},
      {"-2147483649", false, 0},         {"99999999999999999999", false, 0},
      {"$7FFFFFFF", true, INT_MAX},      {"$80000000", true, INT_MIN},     {"$FFFFFFFF", true, -1},
      {"-$1", true, -1},                 {"-$80000000", true, INT_MIN},    {"-$FFFFFFFF", true, 1},
      {"-0x80000000", true, INT_MIN},    {"$100000000", false, 0},         {"-$", false, 0},
      {"  +12", true, 12},               {"12 ", false, 0},                {"", false, 0},
  };
  for (const auto& c : cases) {
    int v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(StrToIntDef(c.text, 7), c.ok ? c.value : 7) << c.text;
  }
  EXPECT_THROW(StrToInt("-$100000000"), EConvertError);
}

TEST(SysUtils, CaseFoldingSkipsTheTrailBytesOfDoubleByteCharacters) {
  // Big5 0xA4 0x61 and 0xA4 0x41 are two characters; so are GB2312-range 0xB0 0x61 / 0xB0 0x41.
  const std::string big5Lower = "\xA4" "a" "x", big5Upper = "\xA4" "A" "x";
  EXPECT_FALSE(SameText(big5Lower, big5Upper));
  EXPECT_EQ(UpperCase(big5Lower), "\xA4" "a" "X");
  EXPECT_EQ(LowerCase("\xB0" "A" "Y"), "\xB0" "A" "y");
  EXPECT_TRUE(SameText("\xB0" "a" "skin", "\xB0" "a" "SKIN"));
  EXPECT_FALSE(SameText("\xB0" "a" "skin", "\xB0" "A" "SKIN"));
  // Bytes below 0x81 are single characters, letters fold as before.
  EXPECT_TRUE(SameText("\x7F" "a", "\x7F" "A"));
  EXPECT_EQ(UpperCase("Mixed Case 1"), "MIXED CASE 1");
  // A lead byte at the very end has no trail byte to protect.
  EXPECT_EQ(UpperCase("a\xA4"), "A\xA4");
  EXPECT_TRUE(SameText("a\xA4", "A\xA4"));
}
