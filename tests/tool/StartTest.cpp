// Program start: the window, its controls, the schema preparation and the failures at start.
#include <dlfcn.h>
#include <ibase.h>
#include <link.h>

#include <QApplication>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

#include "Big5Texts.h"
#include "MorvaneFixture.h"
#include "Program.h"
#include "TestSupport.h"
#include "Text.h"

namespace {

// Columns of a table in order: NAME TYPE(LENGTH) [NOT NULL].
std::string Layout(TTestDatabase& db, const std::string& table) {
  // Reads the table's columns from the system tables in field position order and renders each as
  // NAME TYPE. Type code 37 prints as VARCHAR with its character length, 27 as DOUBLE, and any
  // other as its bare number; a null flag of 1 adds NOT NULL. Every column ends with "; ", so a
  // nullable MEMBER_ID of type 37 and length 20 becomes "MEMBER_ID VARCHAR(20); ". A table that
  // does not exist yields no rows, so the result is an empty string.
  TSQLQuery q(nullptr);
  q.SQLConnection = &db.Conn();
  q.SQL.Add("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH, RF.RDB$NULL_FLAG "
            "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "WHERE RF.RDB$RELATION_NAME = '" + table + "' ORDER BY RF.RDB$FIELD_POSITION");
  q.Open();
  std::string s;
  while (!q.Eof()) {
    int type = StrToInt(q.Fields(1).AsString());
    s += q.Fields(0).AsString() + " " +
         (type == 37 ? "VARCHAR(" + q.Fields(2).AsString() + ")" : type == 27 ? "DOUBLE" : IntToStr(type)) +
         (q.Fields(3).AsString() == "1" ? " NOT NULL" : "") + "; ";
    q.Next();
  }
  return s;
}

// The expected layout of POINT_MASTER_TEMP, shared by two tests; unlike the layout POINT_MASTER
// ends up with, IC_CARD and IC_AMT sit before PDCSHET and REL_SAL here.
const char kBackupLayout[] =
    "SAL_DATE VARCHAR(10) NOT NULL; SAL_NO VARCHAR(10) NOT NULL; MEMBER_ID VARCHAR(20); I_POINT DOUBLE; "
    "U_POINT DOUBLE; DISROL DOUBLE; TRN_CODE VARCHAR(5); POINT_COUNT DOUBLE; IC_CARD VARCHAR(20); IC_AMT DOUBLE; "
    "PDCSHET DOUBLE; REL_SAL DOUBLE; ";

// Demo options with 4 members, 20 point records and 5 sales records; callers get a copy and may
// change more, as the test without tables does.
TDemoOptions Small() {
  TDemoOptions o;
  o.Members = 4;
  o.PointRecords = 20;
  o.SalesRecords = 5;
  return o;
}

using StartTest = MorvaneTest;

// Starts the window twice on one database. The first start must create the backup table and add
// the two IC columns to POINT_MASTER without any message box, and the second must leave both
// tables' formats untouched.
TEST_P(StartTest, FirstStartPreparesTheSchemaAndASecondOnlyProbes) {
  MakeDatabase(Small());
  // This check runs before the window exists, so the schema steps that follow are shown to work on
  // a server that has no Big5.
  if (GetParam() == TDbTarget::ServerWithoutBig5) {
    // That server really lacks Big5: a Big5 literal is refused there.
    try {
      db_->Scalar("SELECT _BIG_5 'x' FROM RDB$DATABASE");
      ADD_FAILURE() << "the server of the test's own has the BIG_5 character set";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.ErrorCode, isc_charset_not_installed) << e.what();
    }
  }
  // Completed with a table name and a closing quote, this reads the table's current format number,
  // which each schema change raises.
  std::string formats = "SELECT RDB$FORMAT FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '";
  // Taken before the window exists, so the later count shows how many changes the first start
  // made.
  int before = db_->Count(formats + "POINT_MASTER'");
  CreateWindow();
  EXPECT_EQ(BoxTexts(boxes_), "");
  EXPECT_EQ(Layout(*db_, "POINT_MASTER_TEMP"), kBackupLayout);
  EXPECT_EQ(Layout(*db_, "POINT_MASTER"),
            "SAL_DATE VARCHAR(10) NOT NULL; SAL_NO VARCHAR(10) NOT NULL; MEMBER_ID VARCHAR(20); I_POINT DOUBLE; "
            "U_POINT DOUBLE; DISROL DOUBLE; TRN_CODE VARCHAR(5); POINT_COUNT DOUBLE; PDCSHET DOUBLE; REL_SAL DOUBLE; "
            "IC_CARD VARCHAR(20); IC_AMT DOUBLE; ");
  // The description is the Chinese text (read as UTF-8, which every server has).
  EXPECT_EQ(db_->Scalar("SELECT CAST(RDB$DESCRIPTION AS VARCHAR(100) CHARACTER SET UTF8) FROM RDB$RELATIONS "
                        "WHERE RDB$RELATION_NAME = 'POINT_MASTER_TEMP'"),
            Big5ToUtf8(big5::kBackupDescription));
  // Each added column is a change of its own: two new formats of POINT_MASTER.
  EXPECT_EQ(db_->Count(formats + "POINT_MASTER'"), before + 2);
  // The backup table's format after the first start; an equal value after the second start shows
  // that the table was neither altered nor rebuilt.
  std::string temp = db_->Scalar(formats + "POINT_MASTER_TEMP'");

  // The second start finds the schema already prepared: no box is shown and neither format moves.
  CreateWindow();
  EXPECT_EQ(BoxTexts(boxes_), "");
  EXPECT_EQ(db_->Count(formats + "POINT_MASTER'"), before + 2);
  EXPECT_EQ(db_->Scalar(formats + "POINT_MASTER_TEMP'"), temp);
}

TEST_P(StartTest, DatabaseWithoutPointMasterOpensWithoutAMessage) {
  TDemoOptions o = Small();
  // Without the demo tables POINT_MASTER does not exist. The start still creates the backup table
  // and raises no message, and POINT_MASTER stays absent, as its empty layout shows.
  o.Tables = false;
  MakeDatabase(o);
  CreateWindow();
  EXPECT_EQ(BoxTexts(boxes_), "");
  EXPECT_EQ(Layout(*db_, "POINT_MASTER_TEMP"), kBackupLayout);
  EXPECT_EQ(Layout(*db_, "POINT_MASTER"), "");
}

TEST_P(StartTest, FailingCreationShowsTheServersTextAndSkipsTheColumnSteps) {
  MakeDatabase(Small());
  // A procedure holding the backup table's name makes the table's creation fail on the server.
  db_->Exec("CREATE PROCEDURE POINT_MASTER_TEMP AS BEGIN END");
  CreateWindow();
  // Only one box may appear, captioned with the application title, with the error icon and the
  // server's own text. The assertion stops the test before boxes_[0] is read when the count
  // differs.
  ASSERT_EQ(boxes_.size(), 1u) << BoxTexts(boxes_);
  EXPECT_EQ(boxes_[0].Caption, Application()->Title);
  EXPECT_EQ(boxes_[0].Icon, miError);
  EXPECT_NE(boxes_[0].Text.find("Procedure POINT_MASTER_TEMP already exists"), std::string::npos) << boxes_[0].Text;
  // The column steps after the failed creation did not run, so POINT_MASTER gained no IC_CARD.
  EXPECT_EQ(Layout(*db_, "POINT_MASTER").find("IC_CARD"), std::string::npos);
  // The window is there and works.
  ASSERT_NE(form_, nullptr);
  EXPECT_TRUE(form_->Button1->Enabled());
}

// Each StartTest runs on an embedded database, on a server, and on a server without the Big5
// character set; TargetName gives each run its suffix.
INSTANTIATE_TEST_SUITE_P(Targets, StartTest,
                         ::testing::Values(TDbTarget::Embedded, TDbTarget::Server, TDbTarget::ServerWithoutBig5),
                         [](const auto& info) { return TargetName(info.param); });

class WindowTest : public MorvaneTest {};

// Checks the designed window: its position and client size, each control's bounds, caption and
// visibility, the blank date masks, the stored skin and memo font, and then the tab order once the
// window is shown.
TEST_P(WindowTest, ControlsStandWhereDesigned) {
  MakeDatabase(Small());
  CreateWindow();
  TFormMorvane& f = *form_;
  EXPECT_EQ(f.Caption(), big5::kCaption);
  EXPECT_EQ(f.Left(), 393);
  EXPECT_EQ(f.Top(), 165);
  EXPECT_EQ(f.ClientWidth(), 364);
  EXPECT_EQ(f.ClientHeight(), 266);
  // One row per control: its expected bounds, caption and visibility. The control's Name is
  // streamed with each failure to tell the rows apart.
  struct Expect {
    TControl* c;
    TRect bounds;
    const char* caption;
    bool visible;
  } expected[] = {
      {f.Button1, Bounds(88, 96, 177, 126), "DELETE", true},
      {f.ProgressBar1, Bounds(0, 249, 364, 17), "", true},
      {f.bsSkinMemo1, Bounds(397, 0, 372, 683), "", true},
      {f.MaskEdit1, Bounds(176, 38, 98, 21), "", true},
      // The option boxes take the height of the skin's "checkbox" strip.
      {f.bsSkinCheckRadioBox1, Bounds(89, 69, 138, 18), big5::kOpeningPointsBox, true},
      {f.MaskEdit2, Bounds(176, 12, 98, 21), "", true},
      {f.bsSkinCheckRadioBox2, Bounds(28, 13, 144, 18), big5::kEffectiveDateBox, true},
      {f.bsSkinStdLabel1, Bounds(118, 41, 54, 13), big5::kEndDateLabel, true},
      {f.SpeedButton1, Bounds(290, 104, 51, 22), big5::kWithSales, false},
      {f.SpeedButton2, Bounds(290, 136, 51, 22), big5::kWithoutSales, false},
  };
  for (const Expect& e : expected) {
    EXPECT_EQ(e.c->BoundsRect(), e.bounds) << e.c->Name();
    EXPECT_EQ(e.c->Caption(), e.caption) << e.c->Name();
    EXPECT_EQ(e.c->Visible(), e.visible) << e.c->Name();
  }
  // An empty masked date shows only its literal separators, with blanks in the digit places.
  EXPECT_EQ(f.MaskEdit1->Text(), "    /  /  ");
  EXPECT_EQ(f.MaskEdit2->Text(), "    /  /  ");
  EXPECT_FALSE(f.bsSkinCheckRadioBox1->Checked());
  EXPECT_FALSE(f.bsSkinCheckRadioBox2->Checked());
  EXPECT_EQ(f.bsSkinMemo1->LineCount(), 0);
  // The stored skin is loaded while the window is created.
  EXPECT_EQ(f.bsCompressedStoredSkin1->FileName(), "SKIN.INI");
  EXPECT_FALSE(f.bsCompressedStoredSkin1->IsEmpty());
  EXPECT_FALSE(f.bsSkinData1->Empty());
  EXPECT_TRUE(f.bsSkinData1->EnableSkinEffects);
  EXPECT_EQ(f.bsSkinData1->ActivePictures.size(), 6u);
  EXPECT_EQ(f.bsSkinMemo1->Font().Name, "Arial");
  EXPECT_EQ(f.bsSkinMemo1->Font().Height, 14);

  // Shown, the log memo holds the focus; tab goes on to the end date, then the effective date.
  f.Show();
  // Activation is processed before the focus is checked, so the memo's focus is the one Qt settled
  // on.
  f.Widget()->activateWindow();
  QApplication::processEvents();
  EXPECT_TRUE(f.bsSkinMemo1->Focused());
  // Walks Qt's focus chain from a widget to the next one that takes Tab focus and is visible. From
  // the memo it lands on MaskEdit1, and from MaskEdit2 it wraps back to the memo, so the option
  // boxes and Button1 sit outside the tab cycle.
  auto nextTabStop = [](QWidget* w) {
    do w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible());
    return w;
  };
  EXPECT_EQ(nextTabStop(f.bsSkinMemo1->Widget()), f.MaskEdit1->Widget());
  EXPECT_EQ(nextTabStop(f.MaskEdit1->Widget()), f.MaskEdit2->Widget());
  EXPECT_EQ(nextTabStop(f.MaskEdit2->Widget()), f.bsSkinMemo1->Widget());
  EXPECT_FALSE(f.bsSkinCheckRadioBox1->CanFocus());
  EXPECT_FALSE(f.Button1->TabStop());
}

// The window checks run on the embedded target only.
INSTANTIATE_TEST_SUITE_P(Targets, WindowTest, ::testing::Values(TDbTarget::Embedded),
                         [](const auto& info) { return TargetName(info.param); });

// Failures while the window loads end the program with the fatal error box.
struct FatalCase {
  // Names the instance, and is all that PrintTo shows of the case.
  const char* name;
  const char* connection;  // nullptr: no connection file
  // Written as the VendorLib line of the driver file; the empty string makes that line name
  // nothing.
  const char* vendorLib;
  const char* expected;  // %c: the connection file's name, %d: the driver file's name
};

// Lets gtest print a failing case by its name instead of its raw bytes.
inline void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

// The address the box shows, read as the program file links it: true when it lies in the
// program's own code (not in a library's).
bool InProgramCode(std::uintptr_t linked) {
  // Carries the address in and the answer out through the callback's data pointer.
  struct Search {
    std::uintptr_t linked;
    bool found = false;
  } search{linked};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          // Only loadable, executable segments count. Because p_vaddr is compared without the load
          // base dlpi_addr, the address must already be as the file links it. For a segment at
          // 0x1000 of size 0x500, an address of 0x1234 is found.
          if (ph.p_type == PT_LOAD && (ph.p_flags & PF_X) && s->linked >= ph.p_vaddr &&
              s->linked < ph.p_vaddr + ph.p_memsz)
            s->found = true;
        }
        return 1;  // the program itself only
      },
      &search);
  return search.found;
}

class FatalStartTest : public ::testing::TestWithParam<FatalCase> {};

// Runs the whole program with a connection file and a driver file built from the case. It expects
// the program to end with code 1 and leave no form behind. It must also show one fatal box whose
// text is the header, the address, a period and newline, and then the case's message.
TEST_P(FatalStartTest, FatalErrorBoxAndExitCodeOneWithoutAWindow) {
  const FatalCase& c = GetParam();
  std::string dir = MakeTempDir("pointzero-fatal");
  std::string cf = dir + "/dbxconnections.ini", df = dir + "/dbxdrivers.ini";
  // A null connection leaves the connection file unwritten, which is the missing-file case.
  if (c.connection) std::ofstream(cf) << c.connection;
  std::ofstream(df) << "[Interbase]\nVendorLib=" << c.vendorLib << "\n";
  TUserSettings settings(cf, df);
  std::vector<TMessageBoxRequest> boxes;
  // Each box is recorded and answered with OK in place of being shown; the earlier responder is
  // put back once the program returns.
  auto old = SetMessageBoxResponder([&](const TMessageBoxRequest& r) {
    boxes.push_back(r);
    return int(mrOk);
  });
  // Counted before the run, so any form the failed start leaves alive shows up in the count.
  int formsBefore = Application()->FormCount();
  char arg0[] = "pointzero";
  char* argv[] = {arg0, nullptr};
  int rc = PointZeroMain(1, argv);
  SetMessageBoxResponder(old);
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(Application()->FormCount(), formsBefore);
  EXPECT_EQ(FormMorvane, nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Caption, "Application Error");
  const std::string& text = boxes[0].Text;
  const std::string head = "Exception EDatabaseError in module tool_tests at 0x";
  // rfind with position 0 can only match at the start, so this is a prefix test.
  ASSERT_EQ(text.rfind(head, 0), 0u) << text;
  // The address is one of the program's own code, as its file links it.
  std::uintptr_t address = std::strtoull(text.c_str() + head.size(), nullptr, 16);
  EXPECT_TRUE(InProgramCode(address)) << text;
  std::string expected = c.expected;
  // Puts the temporary paths in place of the marks, replacing only the first of each. In the
  // missing-file case, %c becomes the full path of dbxconnections.ini in the temp folder.
  for (auto [mark, file] : {std::pair{"%c", cf}, std::pair{"%d", df}})
    if (auto p = expected.find(mark); p != std::string::npos) expected.replace(p, 2, file);
  // The message follows the header's period and newline.
  EXPECT_NE(text.find(".\n" + expected), std::string::npos) << text;
}

// Six start failures: a missing connection file, a database or a server that cannot be reached, a
// client library that cannot be loaded, and a connection or driver entry left without its file.
INSTANTIATE_TEST_SUITE_P(
    Cases, FatalStartTest,
    ::testing::Values(
        FatalCase{"MissingConnectionFile", nullptr, "libfbclient.so.2", "Driver/Connection Registry File '%c' not found"},
        FatalCase{"UnreachableDatabase", "[Tavrix]\nDatabase=/nonexistent/POSDATA_600.FDB\nUser_Name=SYSDBA\n",
                  "libfbclient.so.2", "I/O error"},
        FatalCase{"UnreachableServer", "[Tavrix]\nDatabase=127.0.0.1/3999:/tmp/x.fdb\nUser_Name=SYSDBA\n",
                  "libfbclient.so.2", "Unable to complete network request"},
        FatalCase{"MissingVendorLibrary", "[Tavrix]\nDatabase=/tmp/x.fdb\n", "libnosuchclient.so.9",
                  "Unable to load libnosuchclient.so.9"},
        FatalCase{"NoDatabase", "[Tavrix]\nUser_Name=SYSDBA\n", "libfbclient.so.2",
                  "Connection 'Tavrix' in %c names no Database (the database file, or server:path on a Firebird "
                  "server)"},
        FatalCase{"EmptyVendorLib", "[Tavrix]\nDatabase=/tmp/x.fdb\n", "",
                  "Driver 'Interbase' in %d names no VendorLib (the Firebird client library, such as "
                  "libfbclient.so.2)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The box names an address only when it lies in the program's own code.
TEST(FatalBox, ShowsAnAddressOfTheProgramsOwnCodeOrNone) {
  // An address in the program's own code is shown. An address in the C library's strlen, or no
  // address at all, is left out, and the header then ends straight at the period.
  struct Case {
    const char* name;
    const void* address;
    bool shown;
  } cases[] = {
      {"program code", reinterpret_cast<const void*>(&PointZeroMain), true},
      {"C library", dlsym(RTLD_DEFAULT, "strlen"), false},
      {"none", nullptr, false},
  };
  for (const Case& c : cases) {
    std::vector<TMessageBoxRequest> boxes;
    auto old = SetMessageBoxResponder([&](const TMessageBoxRequest& r) {
      boxes.push_back(r);
      return int(mrOk);
    });
    // Called directly with each address, without running the program.
    ShowFatalException(EDatabaseError("went wrong"), c.address);
    SetMessageBoxResponder(old);
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].Caption, "Application Error") << c.name;
    if (c.shown) {
      const char head[] = "Exception EDatabaseError in module tool_tests at ";
      // strtoull in base 16 skips the 0x that this shorter header leaves in the text, so the
      // address parses the same way as in the start test.
      std::uintptr_t linked = std::strtoull(boxes[0].Text.c_str() + std::strlen(head), nullptr, 16);
      // As the file links it: the place the program was loaded at is taken off.
      EXPECT_TRUE(InProgramCode(linked)) << boxes[0].Text;
      EXPECT_EQ(boxes[0].Text.rfind("Exception EDatabaseError in module tool_tests at 0x", 0), 0u) << boxes[0].Text;
      EXPECT_NE(boxes[0].Text.find(".\nwent wrong"), std::string::npos) << boxes[0].Text;
    } else {
      // Without an address the whole text is fixed: the header, a period, a newline and the
      // exception's message.
      EXPECT_EQ(boxes[0].Text, "Exception EDatabaseError in module tool_tests.\nwent wrong") << c.name;
    }
  }
}

}  // namespace
