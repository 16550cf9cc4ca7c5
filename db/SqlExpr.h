// The data-access layer: one connection over the Firebird client library (loaded when the
// connection opens) and queries that open a result or execute a statement.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "SysUtils.h"

// A failure of the data-access layer. A failure the server or the client library reports keeps
// its status: ErrorCode is the first error code of the status vector (the gdscode, such as
// isc_malformed_string) and SQLCode the SQLCODE the client derives from it. Both are 0 for
// errors raised here (configuration files, loading the client library).
class EDatabaseError : public Exception {
 public:
  explicit EDatabaseError(std::string message, long errorCode = 0, int sqlCode = 0)
      : Exception(std::move(message)), ErrorCode(errorCode), SQLCode(sqlCode) {}
  const char* ClassName() const override { return "EDatabaseError"; }
  long ErrorCode = 0;
  int SQLCode = 0;
};

struct TFbClient;      // the vendor library's entry points
struct TAttachKey;     // what one attachment is made from
struct TFbStatement;   // a prepared statement with its result buffers

class TSQLConnection : public TComponent {
 public:
  explicit TSQLConnection(TComponent* owner);
  ~TSQLConnection() override;

  std::string ConnectionName;
  std::string DriverName;
  bool LoginPrompt = false;
  bool LoadParamsOnConnect = false;
  // "Key=Value" lines; replaced from the connection file on open when LoadParamsOnConnect.
  TStringList Params;
  // When set, the vendor library to load; the driver file is then not consulted.
  std::string VendorLibName;

  void Open();
  void Close();
  // Set by the window definition: the connection opens once the window has loaded.
  bool StreamedConnected = false;
  void Loaded() override {
    if (StreamedConnected) Open();
  }
  bool Connected() const { return attachment_ != 0; }
  void SetConnected(bool v) { v ? Open() : Close(); }

  // Folder of the connection file actually used (relative database paths are taken from there).
  const std::string& ConnectionFileName() const { return connectionFile_; }
  const std::string& VendorLib() const { return vendorLib_; }

  // Creates an empty database (character set NONE, dialect 3); the path may name a server
  // ("localhost:/path"). Loads the vendor library itself.
  static void CreateDatabase(const std::string& database, const std::string& user, const std::string& password,
                             const std::string& vendorLib = "libfbclient.so.2", int pageSize = 8192);

  // Start-up: attaches, on another thread, to the database the named connection would open,
  // so that the engine starts while the rest of the program does. The first Open with the same
  // database and parameters takes that attachment; errors are left for Open to report.
  static void StartPrefetch(const std::string& connectionName, const std::string& driverName);
  // Waits for a prefetch and detaches what nobody took.
  static void DiscardPrefetch();

  // Internal: used by queries.
  std::shared_ptr<TFbClient> Client();
  unsigned Attachment() const { return attachment_; }
  bool WaitOnLocks() const;

 private:
  void LoadParams();
  // Reads the configuration; the vendor library, database and parameter block to attach with.
  TAttachKey ResolveAttachment();
  std::string DatabasePath() const;

  std::shared_ptr<TFbClient> client_;
  unsigned attachment_ = 0;
  std::string connectionFile_;
  std::string vendorLib_;
};

class TSQLQuery;

// When the process gets SIGINT or SIGTERM, the Firebird client library would shut every
// attachment down and leave the program running without them. Each loaded library is told to
// ask first; once a hook is set the answer is no, and the hook (called on a thread of the library)
// tells the program, which ends its own work and closes its connections in order. Set it before a
// connection opens.
void SetEngineSignalHook(std::function<void()> hook);

// One field of the current row.
class TField {
 public:
  const std::string& FieldName() const { return name_; }
  // The value as text; empty for NULL and when there is no row.
  std::string AsString() const;
  // True for NULL and when there is no row.
  bool IsNull() const;
  double AsFloat() const;

 private:
  friend class TSQLQuery;
  TSQLQuery* query_ = nullptr;
  int index_ = 0;
  std::string name_;
};

class TSQLQuery : public TComponent {
 public:
  explicit TSQLQuery(TComponent* owner);
  ~TSQLQuery() override;

  TSQLConnection* SQLConnection = nullptr;
  TStringList SQL;
  int MaxBlobSize = -1;

  // The statement text: every line followed by a line break.
  std::string Text() const { return SQL.Text(); }

  // Opens a result set in the query's own read-committed transaction.
  void Open();
  // Prepares and executes the statement; it commits by itself once run.
  void ExecSQL();
  void Close();
  bool Active() const { return stmt_ != nullptr; }
  bool Eof() const { return eof_; }
  void Next();

  int FieldCount() const { return int(fields_.size()); }
  TField& Fields(int i);
  // EDatabaseError "Field 'X' not found" when the result has no such column.
  TField& FieldByName(const std::string& name);

  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TField;
  void Fetch();
  std::string FieldText(int i) const;
  bool FieldNull(int i) const;

  std::unique_ptr<TFbStatement> stmt_;
  std::vector<TField> fields_;
  bool eof_ = true;
  bool hasRow_ = false;
};
