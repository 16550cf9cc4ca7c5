// Test databases: a demo database made for one test, embedded (a file) or on the Firebird server
// over loopback, with the connection files and user settings that make the tool open it.
#pragma once
#include <memory>
#include <ostream>
#include <string>

#include "DemoDatabase.h"
#include "SqlExpr.h"

// Embedded: a database file opened by the engine inside the client library. Server: the Firebird
// server the test command started. ServerWithoutBig5: a server of the test's own whose
// configuration lacks the BIG_5 character set (see OwnFbServer.h).
enum class TDbTarget { Embedded, Server, ServerWithoutBig5 };
std::string TargetName(TDbTarget t);
inline void PrintTo(TDbTarget t, std::ostream* os) { *os << TargetName(t); }
// The server tests run when the test command started the server (POINTZERO_FB_SERVER is set).
bool ServerTestsEnabled();

class TTestDatabase {
 public:
  // Makes the database with the options (the Database field is filled in here), as a file
  // (Embedded) or on the server the test command started (Server).
  TTestDatabase(TDbTarget target, TDemoOptions options);
  // The same on the given server ("host" or "host/port"); an empty server makes a file.
  TTestDatabase(const std::string& server, TDemoOptions options);
  ~TTestDatabase();

  const std::string& Database() const { return database_; }
  const std::string& Folder() const { return folder_; }
  // Writes dbxconnections.ini / dbxdrivers.ini for connection "Tavrix" and points the user
  // settings at them; vendorLib names the client library the driver file gives.
  void InstallConfig(const std::string& vendorLib = "libfbclient.so.2", bool waitOnLocks = true);
  std::string ConnectionFile() const { return folder_ + "/dbxconnections.ini"; }
  std::string DriverFile() const { return folder_ + "/dbxdrivers.ini"; }

  // A connection of the test's own, for setting up and checking.
  TSQLConnection& Conn();
  void Exec(const std::string& sql);
  // First column of the first row as text ("" when there is no row).
  std::string Scalar(const std::string& sql);
  int Count(const std::string& sql);

 private:
  std::string folder_;
  std::string database_;
  std::unique_ptr<TSQLConnection> conn_;
};

struct TFbClient;

// Holds the locks of one statement from a second attachment, in a transaction left open
// until the object goes away (then rolled back).
class TRowLock {
 public:
  TRowLock(const std::string& database, const std::string& sql);
  ~TRowLock();
  TRowLock(const TRowLock&) = delete;
  TRowLock& operator=(const TRowLock&) = delete;

 private:
  std::shared_ptr<TFbClient> client_;
  unsigned db_ = 0;
  unsigned tr_ = 0;
};

// Points the user settings at the given files for the life of the object.
class TUserSettings {
 public:
  TUserSettings(const std::string& connectionFile, const std::string& driverFile);
  ~TUserSettings();

 private:
  std::string file_;
  std::string previous_;
  bool hadPrevious_ = false;
};
