// The data-access layer against a real Firebird database, embedded and over loopback.
#include <gtest/gtest.h>

#include <ibase.h>

#include <fstream>
#include <utility>
#include <vector>

#include "DbFixture.h"
#include "TestSupport.h"

namespace {

// Five members give the ids M000001 to M000005 that the queries below expect.
TDemoOptions SmallDemo() {
  TDemoOptions o;
  o.Members = 5;
  o.PointRecords = 40;
  o.SalesRecords = 10;
  return o;
}

// Each test runs once against the embedded engine and once against the server over loopback.
class SqlExprTest : public ::testing::TestWithParam<TDbTarget> {
 protected:
  void SetUp() override {
    // The server target is skipped, not failed, when no server runs.
    if (GetParam() == TDbTarget::Server && !ServerTestsEnabled())
      GTEST_SKIP() << "the Firebird server is not started (scripts/test.sh starts it)";
    // Every test gets its own database and configuration files; the settings object points the
    // data layer at these files.
    db_ = std::make_unique<TTestDatabase>(GetParam(), SmallDemo());
    db_->InstallConfig();
    settings_ = std::make_unique<TUserSettings>(db_->ConnectionFile(), db_->DriverFile());
    conn_ = std::make_unique<TSQLConnection>(nullptr);
    conn_->ConnectionName = "Tavrix";
    conn_->DriverName = "Interbase";
    conn_->LoadParamsOnConnect = true;
    // A Database that leads nowhere: with LoadParamsOnConnect, Open replaces it by the connection
    // file's entry, as the first test checks.
    conn_->Params.Add("Database=127.0.0.1:C:\\nowhere.gdb");
  }
  void TearDown() override {
    // The queries go before the connection closes, and q2_ first, since both are bound to conn_.
    q2_.reset();
    q1_.reset();
    if (conn_) conn_->Close();
  }
  // Created on first use and kept for the test, so a test that never asks for a query creates
  // none.
  TSQLQuery& Q1() {
    if (!q1_) {
      q1_ = std::make_unique<TSQLQuery>(nullptr);
      q1_->SQLConnection = conn_.get();
    }
    return *q1_;
  }
  TSQLQuery& Q2() {
    if (!q2_) {
      q2_ = std::make_unique<TSQLQuery>(nullptr);
      q2_->SQLConnection = conn_.get();
    }
    return *q2_;
  }
  // Closing first lets the text be replaced; the statements come in pieces, some ending or
  // starting with a space, so the layer must join several SQL lines into one statement.
  static void Lines(TSQLQuery& q, std::initializer_list<std::string> lines) {
    q.Close();
    q.SQL.Clear();
    for (auto& l : lines) q.SQL.Add(l);
  }

  std::unique_ptr<TTestDatabase> db_;
  std::unique_ptr<TUserSettings> settings_;
  std::unique_ptr<TSQLConnection> conn_;
  std::unique_ptr<TSQLQuery> q1_, q2_;
};

TEST_P(SqlExprTest, OpenReplacesBuiltInParamsFromTheConnectionFile) {
  conn_->Open();
  EXPECT_TRUE(conn_->Connected());
  // The built-in Database was replaced by the path from the connection file, and the vendor
  // library came from the driver file.
  EXPECT_EQ(conn_->Params.Values("Database"), db_->Database());
  EXPECT_EQ(conn_->VendorLib(), "libfbclient.so.2");
}

TEST_P(SqlExprTest, QueryReadsRowsByNameAndPositionAsText) {
  conn_->Open();
  Lines(Q1(), {"SELECT MEMBER_ID, BEFORE_POINT, CAST(NULL AS VARCHAR(5)) AS NOTHING FROM MEMBER ",
               "ORDER BY MEMBER_ID"});
  Q1().Open();
  std::vector<std::string> ids;
  while (!Q1().Eof()) {
    // Field names are matched regardless of case.
    ids.push_back(Q1().FieldByName("member_id").AsString());
    EXPECT_TRUE(Q1().FieldByName("NOTHING").IsNull());
    // A null field reads as empty text.
    EXPECT_EQ(Q1().FieldByName("NOTHING").AsString(), "");
    EXPECT_FALSE(Q1().Fields(1).IsNull());
    Q1().Next();
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"M000001", "M000002", "M000003", "M000004", "M000005"}));
  // Past the end: no row, so every field is empty and null.
  EXPECT_EQ(Q1().Fields(0).AsString(), "");
  EXPECT_TRUE(Q1().Fields(0).IsNull());
  // An unknown column name raises instead of returning an empty field.
  EXPECT_THROW(Q1().FieldByName("NO_SUCH_COLUMN"), EDatabaseError);
}

TEST_P(SqlExprTest, NoRowMeansEmptyTextAndNull) {
  conn_->Open();
  // Catalog table that exists in every database, filtered so that no row matches.
  Lines(Q1(), {"SELECT * FROM RDB$RELATIONS ", " WHERE RDB$RELATION_NAME = 'NO_SUCH_TABLE'"});
  Q1().Open();
  EXPECT_TRUE(Q1().Eof());
  EXPECT_TRUE(Q1().FieldByName("RDB$RELATION_NAME").IsNull());
  EXPECT_EQ(Q1().Fields(0).AsString(), "");
}

TEST_P(SqlExprTest, NumbersAndTextComeBackAsTheyWereStored) {
  conn_->Open();
  db_->Exec("CREATE TABLE T (A DOUBLE PRECISION, B NUMERIC(9,2), C INTEGER, D CHAR(4), E VARCHAR(20))");
  // Big5 bytes go to the server and come back byte for byte (connection character set NONE).
  std::string big5 = "\xB7\x7C\xAD\xFB O'NEIL";
  // The name's quote is doubled as SQL needs inside a literal; the stored value has a single
  // quote, as the expected string shows.
  Lines(Q1(), {"INSERT INTO T VALUES (2.5, 12.30, -7, 'ab', '" + std::string("\xB7\x7C\xAD\xFB O''NEIL") + "')"});
  Q1().ExecSQL();
  Lines(Q1(), {"SELECT * FROM T"});
  Q1().Open();
  EXPECT_EQ(Q1().FieldByName("A").AsString(), "2.5");
  // NUMERIC(9,2) 12.30 comes back without the trailing zero; CHAR(4) 'ab' comes back padded to
  // four characters.
  EXPECT_EQ(Q1().FieldByName("B").AsString(), "12.3");
  EXPECT_EQ(Q1().FieldByName("C").AsString(), "-7");
  EXPECT_EQ(Q1().FieldByName("D").AsString(), "ab  ");
  EXPECT_EQ(Q1().FieldByName("E").AsString(), big5);
}

TEST_P(SqlExprTest, EveryExecutedStatementCommitsByItself) {
  conn_->Open();
  // No explicit transaction: the update must be committed by ExecSQL alone for the separate
  // connection to see it.
  Lines(Q1(), {"UPDATE MEMBER SET BEFORE_POINT = 123 ", "WHERE MEMBER_ID = 'M000002'"});
  Q1().ExecSQL();
  // Another connection sees it at once.
  EXPECT_EQ(db_->Scalar("SELECT BEFORE_POINT FROM MEMBER WHERE MEMBER_ID = 'M000002'"), "123");
  // A later failure leaves it in force.
  Lines(Q1(), {"UPDATE NO_SUCH_TABLE SET X = 1"});
  // The failing statement must not roll back the earlier committed update.
  EXPECT_THROW(Q1().ExecSQL(), EDatabaseError);
  EXPECT_EQ(db_->Scalar("SELECT BEFORE_POINT FROM MEMBER WHERE MEMBER_ID = 'M000002'"), "123");
}

TEST_P(SqlExprTest, OpenResultStaysReadableWhileTheOtherQueryExecutesAndCommits) {
  conn_->Open();
  // Q2 keeps its result open while Q1 deletes and updates through the same connection, each
  // statement committing.
  Lines(Q2(), {"SELECT * FROM MEMBER", "ORDER BY MEMBER_ID "});
  Q2().Open();
  int seen = 0;
  while (!Q2().Eof()) {
    Lines(Q1(), {"DELETE FROM POINT_MASTER ", "WHERE MEMBER_ID = '" + Q2().FieldByName("MEMBER_ID").AsString() + "'"});
    Q1().ExecSQL();
    Lines(Q1(), {"UPDATE MEMBER SET BEFORE_POINT = 0 WHERE MEMBER_ID = '" + Q2().FieldByName("MEMBER_ID").AsString() + "'"});
    Q1().ExecSQL();
    ++seen;
    Q2().Next();
  }
  // All five member rows were still read after the commits; the counts show each member's point
  // records were deleted and each balance zeroed.
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(db_->Count("SELECT COUNT(*) FROM POINT_MASTER"), 0);
  EXPECT_EQ(db_->Count("SELECT COUNT(*) FROM MEMBER WHERE BEFORE_POINT <> 0"), 0);
}

TEST_P(SqlExprTest, ServerErrorsCarryTheServersText) {
  conn_->Open();
  Lines(Q1(), {"SELEKT * FROM MEMBER"});
  try {
    Q1().Open();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    // A syntax error: the message text, the dynamic-SQL error code and SQLCODE -104 come from the
    // server.
    EXPECT_NE(std::string(e.what()).find("Token unknown"), std::string::npos) << e.what();
    // The server's error code and SQLCODE come with the text.
    EXPECT_EQ(e.ErrorCode, isc_dsql_error);
    EXPECT_EQ(e.SQLCode, -104);
  }
  // M000001 is already in the demo data, so inserting it again violates the primary key, giving
  // SQLCODE -803.
  Lines(Q1(), {"INSERT INTO MEMBER (MEMBER_ID) VALUES ('M000001')"});
  try {
    Q1().ExecSQL();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("PRIMARY or UNIQUE KEY"), std::string::npos) << e.what();
    EXPECT_EQ(e.ErrorCode, isc_unique_key_violation);
    EXPECT_EQ(e.SQLCode, -803);
  }
}

TEST_P(SqlExprTest, LockConflictWithoutWaitingIsAnError) {
  conn_->Open();
  // WaitOnLocks off: the conflict is reported at once instead of waiting.
  int i = conn_->Params.IndexOfName("WaitOnLocks");
  ASSERT_GE(i, 0);
  // Changed on the already open connection; the test expects the next statement's transaction to
  // use it.
  conn_->Params[i] = "WaitOnLocks=False";
  // The test relies on this keeping M000003's update uncommitted in another attachment for the
  // lock's lifetime.
  TRowLock lock(db_->Database(), "UPDATE MEMBER SET BEFORE_POINT = 1 WHERE MEMBER_ID = 'M000003'");
  Lines(Q1(), {"UPDATE MEMBER SET BEFORE_POINT = 2 WHERE MEMBER_ID = 'M000003'"});
  try {
    Q1().ExecSQL();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("update conflicts with concurrent update"), std::string::npos) << e.what();
  }
  // Other rows are free.
  Lines(Q1(), {"UPDATE MEMBER SET BEFORE_POINT = 2 WHERE MEMBER_ID = 'M000004'"});
  EXPECT_NO_THROW(Q1().ExecSQL());
}

// Test names end with the target's name.
INSTANTIATE_TEST_SUITE_P(Targets, SqlExprTest, ::testing::Values(TDbTarget::Embedded, TDbTarget::Server),
                         [](const auto& info) { return TargetName(info.param); });

// Configuration failures: each says what is wrong with which file, or what the client library
// made of the configuration.
struct ConfigCase {
  // Used as the test's name and by PrintTo.
  const char* name;
  const char* connection;  // the connection file's text; nullptr: no file
  const char* driver;      // the driver file's text; nullptr: no file
  // Parts of the error's text in order; %c stands for the connection file's name, %d for the
  // driver file's name.
  std::vector<std::string> expected;
  long errorCode = 0;  // the server's or client library's error code; 0 for the layer's own errors
};

// Makes failure output show the case's name instead of a dump of its bytes.
inline void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

class SqlConfigTest : public ::testing::TestWithParam<ConfigCase> {};

// Passes every check the layer makes before attaching; only the database path does not exist.
const char kGoodConnection[] = "[Tavrix]\nDatabase=/nonexistent/dir/x.fdb\nUser_Name=SYSDBA\nPassword=qovintera\n";
const char kGoodDriver[] = "[Interbase]\nVendorLib=libfbclient.so.2\n";

TEST_P(SqlConfigTest, OpenFailsWithAClearError) {
  const ConfigCase& c = GetParam();
  std::string dir = MakeTempDir("pointzero-config");
  std::string cf = dir + "/dbxconnections.ini", df = dir + "/dbxdrivers.ini";
  // Each file is written only when the case gives text for it; the temporary stream closes at the
  // end of the statement, before Open reads it.
  if (c.connection) std::ofstream(cf) << c.connection;
  if (c.driver) std::ofstream(df) << c.driver;
  TUserSettings settings(cf, df);
  TSQLConnection conn(nullptr);
  conn.ConnectionName = "Tavrix";
  conn.DriverName = "Interbase";
  conn.LoadParamsOnConnect = true;
  try {
    conn.Open();
    FAIL() << "opened";
  } catch (const EDatabaseError& e) {
    std::string text = e.what();
    std::size_t at = 0;
    // Each part, with its first %c or %d replaced by that file's path, must occur at or after
    // where the previous part was found: for MissingDatabaseFile, the path must follow "I/O
    // error".
    for (std::string part : c.expected) {
      for (auto [mark, file] : {std::pair{"%c", cf}, std::pair{"%d", df}})
        if (auto p = part.find(mark); p != std::string::npos) part.replace(p, 2, file);
      at = text.find(part, at);
      ASSERT_NE(at, std::string::npos) << "\"" << part << "\" not in order in:\n" << text;
    }
    // The layer's own errors carry code 0; errors reported by the client library carry its code.
    EXPECT_EQ(e.ErrorCode, c.errorCode) << text;
  }
  // A failed Open leaves the connection closed.
  EXPECT_FALSE(conn.Connected());
}

// Each case runs as its own test named by its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlConfigTest,
    ::testing::Values(
        ConfigCase{"MissingConnectionFile", nullptr, kGoodDriver, {"Driver/Connection Registry File '%c' not found"}},
        ConfigCase{"MissingDriverFile", kGoodConnection, nullptr, {"Driver/Connection Registry File '%d' not found"}},
        ConfigCase{"MissingVendorLibrary", kGoodConnection, "[Interbase]\nVendorLib=libnosuchclient.so.9\n",
                   {"Unable to load libnosuchclient.so.9"}},
        // An empty name would have loaded the program itself and then missed the first entry point.
        ConfigCase{"EmptyVendorLib", kGoodConnection, "[Interbase]\nVendorLib=\n",
                   {"Driver 'Interbase' in %d names no VendorLib (the Firebird client library"}},
        ConfigCase{"VendorLibNotAFirebirdClient", kGoodConnection, "[Interbase]\nVendorLib=libz.so.1\n",
                   {"Unable to find isc_attach_database in libz.so.1: it is not a Firebird client library"}},
        ConfigCase{"MissingDatabaseFile", kGoodConnection, kGoodDriver, {"I/O error", "/nonexistent/dir/x.fdb"},
                   isc_io_error},
        // Without a Database the engine was asked for a file named "".
        ConfigCase{"NoDatabase", "[Tavrix]\nUser_Name=SYSDBA\nPassword=qovintera\n", kGoodDriver,
                   {"Connection 'Tavrix' in %c names no Database"}},
        ConfigCase{"BlankDatabase", "[Tavrix]\nDatabase=  \nUser_Name=SYSDBA\n", kGoodDriver,
                   {"Connection 'Tavrix' in %c names no Database"}},
        // A one-letter server name is a server, as the client library reads it (no drive letters).
        ConfigCase{"OneLetterServer", "[Tavrix]\nDatabase=h:/db\nUser_Name=SYSDBA\n", kGoodDriver,
                   {"network request to host \"h\"", "names the server \"h\": there are no drive letters here"},
                   isc_network_error},
        ConfigCase{"WindowsDrivePath", "[Tavrix]\nDatabase=C:\\Tavrix\\POSDATA_600.GDB\nUser_Name=SYSDBA\n",
                   kGoodDriver,
                   {"network request to host \"C\"",
                    "The database \"C:\\Tavrix\\POSDATA_600.GDB\" names the server \"C\": there are no drive "
                    "letters here. Give a local path"},
                   isc_network_error}),
    [](const auto& info) { return std::string(info.param.name); });

// The database file sits next to the connection file, so Open succeeds only if the relative name
// is resolved against that folder.
TEST(SqlConfig, RelativeDatabasePathIsTakenFromTheConnectionFilesFolder) {
  TDemoOptions o;
  o.Tables = false;
  TTestDatabase db(TDbTarget::Embedded, o);
  std::ofstream(db.ConnectionFile()) << "[Tavrix]\nDatabase=POSDATA_600.FDB\nUser_Name=SYSDBA\nPassword=x\n";
  std::ofstream(db.DriverFile()) << "[Interbase]\nVendorLib=libfbclient.so.2\n";
  TUserSettings settings(db.ConnectionFile(), db.DriverFile());
  TSQLConnection conn(nullptr);
  conn.ConnectionName = "Tavrix";
  conn.DriverName = "Interbase";
  conn.LoadParamsOnConnect = true;
  ASSERT_NO_THROW(conn.Open());
  EXPECT_TRUE(conn.Connected());
}

}  // namespace

namespace {

TEST(SqlPrefetch, OpenTakesTheAttachmentMadeAheadOrMakesItsOwn) {
  TDemoOptions o;
  o.Rows = false;
  TTestDatabase db(TDbTarget::Embedded, o);
  db.InstallConfig();
  TUserSettings settings(db.ConnectionFile(), db.DriverFile());
  // Starts an attachment ahead of Open for this connection and driver name; Open takes it.
  TSQLConnection::StartPrefetch("Tavrix", "Interbase");
  TSQLConnection conn(nullptr);
  conn.ConnectionName = "Tavrix";
  conn.DriverName = "Interbase";
  conn.LoadParamsOnConnect = true;
  conn.Open();
  TSQLQuery q(nullptr);
  q.SQLConnection = &conn;
  q.SQL.Add("SELECT COUNT(*) FROM MEMBER");
  q.Open();
  // Rows off: the MEMBER table exists but is empty.
  EXPECT_EQ(q.Fields(0).AsString(), "0");
  q.Close();
  conn.Close();
  // Taken once: a second opening attaches by itself.
  conn.Open();
  EXPECT_TRUE(conn.Connected());
  conn.Close();
  // Discarded at the end so no prefetch is left for later tests.
  TSQLConnection::DiscardPrefetch();
}

TEST(SqlPrefetch, AFailedPrefetchLeavesTheErrorToOpen) {
  std::string dir = MakeTempDir("pointzero-prefetch");
  std::ofstream(dir + "/dbxconnections.ini") << "[Tavrix]\nDatabase=/nonexistent/x.fdb\nUser_Name=SYSDBA\n";
  std::ofstream(dir + "/dbxdrivers.ini") << "[Interbase]\nVendorLib=libfbclient.so.2\n";
  TUserSettings settings(dir + "/dbxconnections.ini", dir + "/dbxdrivers.ini");
  // The prefetch fails on the missing database without raising; the error must come from Open.
  TSQLConnection::StartPrefetch("Tavrix", "Interbase");
  TSQLConnection conn(nullptr);
  conn.ConnectionName = "Tavrix";
  conn.DriverName = "Interbase";
  conn.LoadParamsOnConnect = true;
  try {
    conn.Open();
    FAIL() << "opened";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("I/O error"), std::string::npos) << e.what();
  }
  TSQLConnection::DiscardPrefetch();
}

}  // namespace
