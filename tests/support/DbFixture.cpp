#include "DbFixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "TestSupport.h"

std::string TargetName(TDbTarget t) { return t == TDbTarget::Embedded ? "Embedded" : "Server"; }

bool ServerTestsEnabled() {
  const char* v = std::getenv("POINTZERO_FB_SERVER");
  return v && *v;
}

TTestDatabase::TTestDatabase(TDbTarget target, TDemoOptions options) {
  folder_ = MakeTempDir("pointzero-db");
  // The server may run as its own user: it must be able to create the file here.
  ::chmod(folder_.c_str(), 0777);
  std::string file = folder_ + "/POSDATA_600.FDB";
  database_ = target == TDbTarget::Server ? std::string(std::getenv("POINTZERO_FB_SERVER")) + ":" + file : file;
  options.Database = database_;
  CreateDemoDatabase(options);
}

TTestDatabase::~TTestDatabase() {
  if (conn_) conn_->Close();
}

void TTestDatabase::InstallConfig(const std::string& vendorLib) {
  std::ofstream c(ConnectionFile(), std::ios::binary);
  c << "[Tavrix]\r\nDriverName=Interbase\r\nDatabase=" << database_
    << "\r\nRoleName=RoleName\r\nUser_Name=SYSDBA\r\nPassword=qovintera\r\nServerCharSet=\r\nSQLDialect=3\r\n"
       "BlobSize=-1\r\nCommitRetain=False\r\nWaitOnLocks=True\r\n";
  std::ofstream d(DriverFile(), std::ios::binary);
  d << "[Interbase]\r\nGetDriverFunc=getSQLDriverINTERBASE\r\nVendorLib=" << vendorLib << "\r\n";
}

TSQLConnection& TTestDatabase::Conn() {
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
  return q.Fields(0).AsString();
}

int TTestDatabase::Count(const std::string& sql) { return StrToInt(Scalar(sql)); }

TUserSettings::TUserSettings(const std::string& connectionFile, const std::string& driverFile) {
  if (const char* p = std::getenv("POINTZERO_REGISTRY")) {
    previous_ = p;
    hadPrevious_ = true;
  }
  file_ = MakeTempDir("pointzero-settings") + "/registry.ini";
  std::ofstream f(file_, std::ios::binary);
  f << "[Software\\DataAccess]\r\nConnection Registry File=" << connectionFile
    << "\r\nDriver Registry File=" << driverFile << "\r\n";
  f.close();
  setenv("POINTZERO_REGISTRY", file_.c_str(), 1);
}

TUserSettings::~TUserSettings() {
  if (hadPrevious_) setenv("POINTZERO_REGISTRY", previous_.c_str(), 1);
  else unsetenv("POINTZERO_REGISTRY");
}
