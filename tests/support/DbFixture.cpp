/*
 * Builds a demo database for one test in a fresh temporary folder, either as a local file or as
 * "server:file" on a server, and gives the test its own connection, opened lazily, for setting up
 * and checking data. InstallConfig writes the connection and driver files the tool reads.
 * TUserSettings points POINTZERO_REGISTRY at a settings file that names those files, and puts the
 * previous value back when it is destroyed. TRowLock attaches separately through the client
 * library and runs one statement in a no-wait transaction that stays open until the object goes
 * away, then is rolled back.
 */
#include "DbFixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "FbClient.h"
#include "TestSupport.h"

std::string TargetName(TDbTarget t) {
  switch (t) {
    case TDbTarget::Embedded: return "Embedded";
    case TDbTarget::Server: return "Server";
    case TDbTarget::ServerWithoutBig5: return "ServerWithoutBig5";
  }
  // Reached only for a value outside the three enumerators.
  return "?";
}

bool ServerTestsEnabled() {
  const char* v = std::getenv("POINTZERO_FB_SERVER");
  return v && *v;
}

// The Server target reads POINTZERO_FB_SERVER, so it needs that variable set; the other targets
// pass an empty server and get a file.
TTestDatabase::TTestDatabase(TDbTarget target, TDemoOptions options)
    : TTestDatabase(target == TDbTarget::Server ? std::string(std::getenv("POINTZERO_FB_SERVER")) : std::string(),
                    std::move(options)) {}

TTestDatabase::TTestDatabase(const std::string& server, TDemoOptions options) {
  folder_ = MakeTempDir("pointzero-db");
  // The server may run as its own user: it must be able to create the file here.
  ::chmod(folder_.c_str(), 0777);
  std::string file = folder_ + "/POSDATA_600.FDB";
  // For example, server "localhost/3051" gives "localhost/3051:" followed by the file's path.
  database_ = server.empty() ? file : server + ":" + file;
  options.Database = database_;
  CreateDemoDatabase(options);
}

TTestDatabase::~TTestDatabase() {
  if (conn_) conn_->Close();
}

void TTestDatabase::InstallConfig(const std::string& vendorLib, bool waitOnLocks) {
  std::ofstream c(ConnectionFile(), std::ios::binary);
  // Lines end in CRLF, and the stream is opened in binary so they are written as given.
  c << "[Tavrix]\r\nDriverName=Interbase\r\nDatabase=" << database_
    << "\r\nRoleName=RoleName\r\nUser_Name=SYSDBA\r\nPassword=qovintera\r\nServerCharSet=\r\nSQLDialect=3\r\n"
       "BlobSize=-1\r\nCommitRetain=False\r\nWaitOnLocks=" << (waitOnLocks ? "True" : "False") << "\r\n";
  std::ofstream d(DriverFile(), std::ios::binary);
  d << "[Interbase]\r\nGetDriverFunc=getSQLDriverINTERBASE\r\nVendorLib=" << vendorLib << "\r\n";
}

TSQLConnection& TTestDatabase::Conn() {
  // The connection is made on first use and reused afterwards; the destructor closes it.
  if (!conn_) {
    conn_ = std::make_unique<TSQLConnection>(nullptr);
    conn_->VendorLibName = "libfbclient.so.2";
    conn_->Params.Add("Database=" + database_);
    conn_->Params.Add("User_Name=SYSDBA");
    conn_->Params.Add("Password=qovintera");
    conn_->Open();
  }
  return *conn_;
}

void TTestDatabase::Exec(const std::string& sql) {
  TSQLQuery q(nullptr);
  q.SQLConnection = &Conn();
  q.SQL.Add(sql);
  q.ExecSQL();
}

std::string TTestDatabase::Scalar(const std::string& sql) {
  TSQLQuery q(nullptr);
  q.SQLConnection = &Conn();
  q.SQL.Add(sql);
  q.Open();
  // Reads only the first field of the first row.
  return q.Fields(0).AsString();
}

// Parses the Scalar text with StrToInt.
int TTestDatabase::Count(const std::string& sql) { return StrToInt(Scalar(sql)); }

TUserSettings::TUserSettings(const std::string& connectionFile, const std::string& driverFile) {
  // The previous value is kept so the destructor can restore it, or unset the variable if there
  // was none.
  if (const char* p = std::getenv("POINTZERO_REGISTRY")) {
    previous_ = p;
    hadPrevious_ = true;
  }
  file_ = MakeTempDir("pointzero-settings") + "/registry.ini";
  std::ofstream f(file_, std::ios::binary);
  f << "[Software\\DataAccess]\r\nConnection Registry File=" << connectionFile
    << "\r\nDriver Registry File=" << driverFile << "\r\n";
  // The file is closed before the variable points at it, so it is complete when read.
  f.close();
  setenv("POINTZERO_REGISTRY", file_.c_str(), 1);
}

TUserSettings::~TUserSettings() {
  if (hadPrevious_) setenv("POINTZERO_REGISTRY", previous_.c_str(), 1);
  else unsetenv("POINTZERO_REGISTRY");
}

TRowLock::TRowLock(const std::string& database, const std::string& sql) {
  client_ = LoadFbClient("libfbclient.so.2");
  std::string dpb;
  // The parameter block is a version byte followed by entries of tag, one-byte length and value.
  dpb += char(isc_dpb_version1);
  auto add = [&](char tag, const std::string& v) {
    dpb += tag;
    dpb += char(v.size());
    dpb += v;
  };
  add(isc_dpb_user_name, "SYSDBA");
  add(isc_dpb_password, "qovintera");
  ISC_STATUS_ARRAY st;
  client_->attach_database(st, short(database.size()), database.c_str(), &db_, short(dpb.size()), dpb.data());
  client_->Check(st);
  // Read committed with record versions and no wait: the statement takes its locks at once or
  // fails at once, and the transaction then holds them.
  char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
  struct {
    isc_db_handle* db;
    ISC_LONG len;
    char* tpb;
  } teb{&db_, sizeof tpb, tpb};
  client_->start_multiple(st, &tr_, 1, &teb);
  client_->Check(st);
  // The statement runs in SQL dialect 3.
  client_->dsql_execute_immediate(st, &db_, &tr_, 0, sql.c_str(), 3, nullptr);
  client_->Check(st);
}

TRowLock::~TRowLock() {
  ISC_STATUS_ARRAY st;
  // Rolling back releases the locks before detaching; each step is skipped when its handle is
  // zero.
  if (tr_) client_->rollback_transaction(st, &tr_);
  if (db_) client_->detach_database(st, &db_);
}
