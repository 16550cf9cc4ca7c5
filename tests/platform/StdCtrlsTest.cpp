// Masked edit rules, date conversion and the standard error box text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "Dialogs.h"
#include "Forms.h"
#include "StdCtrls.h"

namespace {

// 0 is a required digit, 9 an optional one and / a literal. The ;1 keeps literals in Text, and _
// is the blank EditText shows. Positions 0 to 3 hold the year, 5 and 6 the month, 8 and 9 the day.
const char kMask[] = "!0000/99/99;1;_";

void Type(TMaskEdit& e, const std::string& keys) {
  // Each character goes through KeyPress at the current caret, so refused characters leave the
  // caret where it was.
  for (char c : keys) e.KeyPress(c);
}

TEST(MaskEdit, NeverFilledFieldHasTheBlankText) {
  TMaskEdit e(nullptr);
  e.SetEditMask(kMask);
  // Setting the text directly does not mark the edit modified.
  e.SetText("    /  /  ");
  EXPECT_EQ(e.Text(), "    /  /  ");
  EXPECT_EQ(e.EditText(), "____/__/__");
  EXPECT_FALSE(e.Modified());
}

TEST(MaskEdit, TypingFillsPositionsAndSkipsLiterals) {
  struct Case {
    const char* keys;
    const char* text;
  } cases[] = {
      {"20240131", "2024/01/31"},
      {"2024", "2024/  /  "},
      {"2024x0a1", "2024/01/  "},  // letters are refused
      {"202401319", "2024/01/31"},  // nothing after the last position
  };
  for (const Case& c : cases) {
    TMaskEdit e(nullptr);
    e.SetEditMask(kMask);
    Type(e, c.keys);
    EXPECT_EQ(e.Text(), c.text) << c.keys;
    EXPECT_TRUE(e.Modified());
  }
}

// The caret sits in the month after "20241". Position 8 is the first day digit. Text moves the
// blanks of each optional field to its front, while EditText keeps them where they were typed.
TEST(MaskEdit, OptionalBlanksMoveToTheFrontOfTheirField) {
  TMaskEdit e(nullptr);
  e.SetEditMask(kMask);
  Type(e, "20241");
  e.SetSelStart(8);
  Type(e, "5");
  EXPECT_EQ(e.EditText(), "2024/1_/5_");
  EXPECT_EQ(e.Text(), "2024/ 1/ 5");
}

TEST(MaskEdit, LeavingAPartlyFilledFieldRaisesTheMaskError) {
  TMaskEdit e(nullptr);
  e.SetEditMask(kMask);
  // After "20" the year still has two empty required digits, so validation fails.
  Type(e, "20");
  try {
    e.ValidateEdit();
    FAIL() << "no error";
  } catch (const EDBEditError& err) {
    EXPECT_STREQ(err.what(), "Invalid input value.  Use escape key to abandon changes");
  }
  Type(e, "24");
  EXPECT_NO_THROW(e.ValidateEdit());  // month and day are optional
}

TEST(MaskEdit, EscapeAbandonsTheChanges) {
  TMaskEdit e(nullptr);
  e.SetEditMask(kMask);
  e.SetText("2023/05/06");
  // The focus records the current text as the one Escape returns to.
  e.Perform(WM_SETFOCUS);
  Type(e, "19");
  e.KeyDown(VK_ESCAPE);
  EXPECT_EQ(e.Text(), "2023/05/06");
  EXPECT_FALSE(e.Modified());
  EXPECT_NO_THROW(e.ValidateEdit());
}

TEST(MaskEdit, BackspaceEmptiesThePreviousPosition) {
  TMaskEdit e(nullptr);
  e.SetEditMask(kMask);
  // Typing "202401" gives "2024/01/  ". Each backspace empties one month digit, last first.
  Type(e, "202401");
  e.KeyDown(VK_BACK);
  e.KeyDown(VK_BACK);
  EXPECT_EQ(e.Text(), "2024/  /  ");
}

TEST(Dates, ConversionFollowsTheShortDateFormat) {
  struct Case {
    const char* text;
    const char* written;  // empty: not a date
  } cases[] = {
      {"2024/01/31", "2024/01/31"}, {"2024/ 1/ 5", "2024/01/05"}, {"2024/2/29", "2024/02/29"},
      {"2023/02/29", ""},           {"2024/13/01", ""},           {"2024/  /  ", ""},
      {"    /  /  ", ""},           {"2024-01-31", ""},           {"0000/01/01", ""},
  };
  for (const Case& c : cases) {
    TDateTime d;
    bool ok = TryStrToDate(c.text, d);
    // An empty `written` means the text must be refused. Leap years, blank-padded fields and the
    // separator are all checked, and year 0000 counts as invalid.
    EXPECT_EQ(ok, *c.written != 0) << c.text;
    if (ok) {
      EXPECT_EQ(FormatDateTime("yyyy/mm/dd", d), c.written) << c.text;
    }
  }
  try {
    StrToDate("2024/  /  ");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'2024/  /  ' is not a valid date");
  }
}

TEST(Dates, OtherRegionalOrderAndSeparator) {
  TFormatSettings saved = FormatSettings();
  FormatSettings().ShortDateFormat = "dd.mm.yyyy";
  FormatSettings().DateSeparator = '.';
  TDateTime d;
  ASSERT_TRUE(TryStrToDate("31.01.2024", d));
  // The / in the format stands for DateSeparator, so the same format writes dots while '.' is in
  // force.
  EXPECT_EQ(FormatDateTime("yyyy/mm/dd", d), "2024.01.31");
  // FormatSettings is global, so it is restored for the other tests.
  FormatSettings() = saved;
  EXPECT_EQ(FormatDateTime("yyyy/mm/dd", d), "2024/01/31");
}

// Compared by character code: '-' comes before '.', so no stop is added, while '1' and letters
// come after it. Text already ending in '.' and empty text stay as they are.
TEST(ErrorBox, FullStopAfterTheLastCharacterWhenItSortsAfterADot) {
  EXPECT_EQ(ErrorBoxText("Token unknown"), "Token unknown.");
  EXPECT_EQ(ErrorBoxText("done."), "done.");
  EXPECT_EQ(ErrorBoxText("ends with -"), "ends with -");
  EXPECT_EQ(ErrorBoxText("count 1"), "count 1.");
  EXPECT_EQ(ErrorBoxText("\xB7\x7C"), "\xB7\x7C.");  // a Big5 character sorts after "."
  EXPECT_EQ(ErrorBoxText(""), "");
}

TEST(ErrorBox, StandardErrorBoxGoesThroughTheResponder) {
  std::vector<TMessageBoxRequest> seen;
  auto old = SetMessageBoxResponder([&](const TMessageBoxRequest& r) {
    seen.push_back(r);
    return int(mrOk);
  });
  Application()->ShowException(EConvertError("'x' is not a valid date"));
  // The old responder is restored before the asserts can end the test early.
  SetMessageBoxResponder(old);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Caption, Application()->Title);
  EXPECT_EQ(seen[0].Text, "'x' is not a valid date.");
  EXPECT_EQ(seen[0].Icon, miError);
}

TEST(Application, TitleIsTheProgramNameUpToItsFirstDot) {
  EXPECT_EQ(ApplicationTitleOf("/usr/bin/pointzero"), "pointzero");
  EXPECT_EQ(ApplicationTitleOf("C:/Tavrix/PointZero.EXE"), "Pointzero");
  // The title is the file name up to its first dot, with the first letter upper case and the rest
  // lower, so "POS.Tool.v2" gives "Pos".
  EXPECT_EQ(ApplicationTitleOf("/opt/POS.Tool.v2"), "Pos");
  EXPECT_EQ(Application()->Title, "platform_tests");
}

}  // namespace
