/*
 * Connects to a Firebird database through a client library that is loaded at open time, and runs
 * queries over that connection. TSQLConnection reads the connection and driver configuration files
 * and turns them into a TAttachKey: the library, the database path and the parameter block. It
 * then attaches, first trying an attachment made on a background thread from an identical key.
 * TSQLQuery borrows the connection's client and attachment to build a TFbStatement, which owns one
 * transaction and the result buffers. Open keeps the statement for fetching rows one at a time,
 * while ExecSQL commits at once. TField reads through its query, so its values only mean something
 * while the query holds a current row.
 */
#include "SqlExpr.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>

#include "FbClient.h"
#include "Forms.h"
#include "IniFiles.h"
#include "Registry.h"

namespace {

// Only a regular file counts, so a directory with the configuration file's name is treated as
// missing.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ProgramFolder() { return std::filesystem::path(ProgramFileName()).parent_path().string(); }

// Where a configuration file is: the user's setting when there is one, else beside the program.
std::string ConfigFile(const char* settingName, const char* defaultName) {
  // An empty stored value counts as no setting, so the default name beside the program is used.
  if (auto v = ReadUserSetting("Software\\DataAccess", settingName); v && !v->empty()) return *v;
  return ProgramFolder() + "/" + defaultName;
}

// Each item is the tag, one length byte, then the bytes; a value longer than 255 bytes is cut to
// 255 so the length fits. For example, user "SYSDBA" becomes the tag, 6, then the six letters.
void AddDpb(std::string& dpb, char tag, const std::string& value) {
  dpb += tag;
  dpb += char(std::min<std::size_t>(value.size(), 255));
  dpb.append(value, 0, std::min<std::size_t>(value.size(), 255));
}

}  // namespace

// A statement with its own transaction and result buffers.
struct TFbStatement {
  // Shared with the connection, so the client object lives as long as the statement even after the
  // connection drops its own reference.
  std::shared_ptr<TFbClient> client;
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  isc_stmt_handle st = 0;
  // Owns the XSQLDA that out points into; reassigning it moves the storage, so out is reset after
  // every assign.
  std::vector<char> daMemory;
  XSQLDA* out = nullptr;
  // One buffer per result column, whose addresses are stored in sqldata and sqlind; data and nulls
  // must keep their size after Prepare, or the client writes into freed memory.
  std::vector<std::vector<char>> data;
  std::vector<short> nulls;
  std::vector<std::string> names;

  TFbStatement(std::shared_ptr<TFbClient> c, isc_db_handle d) : client(std::move(c)), db(d) {}

  // Builds a read-committed, record-version transaction; write chooses read-write over read-only,
  // and wait chooses waiting on a lock conflict over failing at once. Queries pass false, false;
  // ExecSQL passes true and the connection's WaitOnLocks.
  void Start(bool write, bool wait) {
    std::string tpb;
    tpb += char(isc_tpb_version3);
    tpb += char(write ? isc_tpb_write : isc_tpb_read);
    tpb += char(isc_tpb_read_committed);
    tpb += char(isc_tpb_rec_version);
    tpb += char(wait ? isc_tpb_wait : isc_tpb_nowait);
    ISC_STATUS_ARRAY status;
    // The transaction existence block of isc_start_multiple.
    struct {
      isc_db_handle* db;
      ISC_LONG length;
      char* tpb;
    } teb{&db, ISC_LONG(tpb.size()), tpb.data()};
    client->start_multiple(status, &tr, 1, &teb);
    client->Check(status);
  }

  // Describes into room for one column first; a result with 5 columns gives sqld 5 > sqln 1, so
  // the area is rebuilt for 5 and described again. A statement with no result columns gets sqld 0
  // and empty buffers.
  void Prepare(const std::string& text) {
    ISC_STATUS_ARRAY status;
    client->dsql_allocate_statement(status, &db, &st);
    client->Check(status);
    daMemory.assign(XSQLDA_LENGTH(1), 0);
    out = reinterpret_cast<XSQLDA*>(daMemory.data());
    out->version = SQLDA_VERSION1;
    out->sqln = 1;
    client->dsql_prepare(status, &tr, &st, (unsigned short)std::min<std::size_t>(text.size(), 65535), text.data(), 3,
                         out);
    client->Check(status);
    if (out->sqld > out->sqln) {
      short n = out->sqld;
      daMemory.assign(XSQLDA_LENGTH(n), 0);
      out = reinterpret_cast<XSQLDA*>(daMemory.data());
      out->version = SQLDA_VERSION1;
      out->sqln = n;
      client->dsql_describe(status, &st, 3, out);
      client->Check(status);
    }
    data.resize(std::size_t(out->sqld));
    nulls.assign(std::size_t(out->sqld), 0);
    names.clear();
    for (int i = 0; i < out->sqld; ++i) {
      XSQLVAR& v = out->sqlvar[i];
      // A VARYING value carries a 2-byte length before its text; every buffer holds at least 8
      // bytes, enough for an INT64, a DOUBLE or a blob id.
      std::size_t size = std::size_t(v.sqllen) + ((v.sqltype & ~1) == SQL_VARYING ? 2 : 0);
      data[std::size_t(i)].assign(std::max<std::size_t>(size, 8), 0);
      v.sqldata = data[std::size_t(i)].data();
      v.sqlind = &nulls[std::size_t(i)];
      v.sqltype |= 1;  // every column may be NULL as far as the buffers go
      names.emplace_back(v.aliasname, std::size_t(v.aliasname_length));
    }
  }

  void Execute() {
    ISC_STATUS_ARRAY status;
    client->dsql_execute(status, &tr, &st, 3, nullptr);
    client->Check(status);
  }

  // False at the end of the data.
  bool Fetch() {
    ISC_STATUS_ARRAY status;
    // The client writes the next row straight into the buffers bound in Prepare; any error other
    // than end of data is thrown by Check.
    ISC_STATUS r = client->dsql_fetch(status, &st, 3, out);
    if (r == 100) return false;
    client->Check(status);
    return true;
  }

  // The statement is dropped before the commit. On failure, tr is still set, so Rollback ends the
  // transaction before the captured error is thrown.
  void Commit() {
    if (!tr) return;
    ISC_STATUS_ARRAY status;
    if (st) {
      client->dsql_free_statement(status, &st, DSQL_drop);
      st = 0;
    }
    client->commit_transaction(status, &tr);
    if (status[0] == 1 && status[1]) {
      EDatabaseError error = client->Error(status);
      Rollback();
      throw error;
    }
    tr = 0;
  }

  // Ignores every status and clears both handles, so later calls and the destructor find nothing
  // to end.
  void Rollback() noexcept {
    ISC_STATUS_ARRAY status;
    if (st) {
      client->dsql_free_statement(status, &st, DSQL_drop);
      st = 0;
    }
    if (tr) {
      client->rollback_transaction(status, &tr);
      tr = 0;
    }
  }

  // Commits rather than rolls back, since a read has nothing to undo; a failed commit falls back
  // to Rollback, so the destructor never throws.
  ~TFbStatement() {
    // A finished read needs no commit; whatever is left open is simply ended.
    if (tr) {
      ISC_STATUS_ARRAY status;
      if (st) {
        client->dsql_free_statement(status, &st, DSQL_drop);
        st = 0;
      }
      client->commit_transaction(status, &tr);
      if (status[0] == 1 && status[1]) Rollback();
    }
  }

  // Reads the blob in chunks of at most 8192 bytes; isc_segment means the buffer filled before the
  // segment ended, so those bytes are kept and reading goes on. On any other error the blob is
  // closed before throwing.
  std::string BlobText(ISC_QUAD id) {
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    client->open_blob2(status, &db, &tr, &blob, &id, 0, nullptr);
    client->Check(status);
    std::string text;
    char buf[8192];
    for (;;) {
      unsigned short got = 0;
      ISC_STATUS r = client->get_segment(status, &blob, &got, sizeof buf, buf);
      if (r == isc_segstr_eof) break;
      if (r != 0 && r != isc_segment) {
        EDatabaseError err = client->Error(status);
        client->close_blob(status, &blob);
        throw err;
      }
      text.append(buf, got);
    }
    client->close_blob(status, &blob);
    return text;
  }

  std::string Text(int i) {
    XSQLVAR& v = out->sqlvar[i];
    if (nulls[std::size_t(i)] < 0) return std::string();
    const char* p = v.sqldata;
    // Applies the column's decimal scale. For example, an INTEGER 12345 with sqlscale -2 becomes
    // 12345 × 10^-2 = 123.45 and is formatted as a float; scale 0 stays an integer.
    auto scaled = [&](long long raw) -> std::string {
      if (v.sqlscale == 0) return IntToStr(raw);
      double value = double(raw) * std::pow(10.0, v.sqlscale);
      return FloatToStr(value);
    };
    switch (v.sqltype & ~1) {
      // CHAR columns come back at their full declared length, padding included.
      case SQL_TEXT: return std::string(p, std::size_t(v.sqllen));
      case SQL_VARYING: {
        unsigned short len;
        std::memcpy(&len, p, 2);
        // The stored length is capped at the declared size, so a bad prefix cannot read past the
        // buffer.
        return std::string(p + 2, std::min<std::size_t>(len, std::size_t(v.sqllen)));
      }
      case SQL_SHORT: { short x; std::memcpy(&x, p, 2); return scaled(x); }
      case SQL_LONG: { int x; std::memcpy(&x, p, 4); return scaled(x); }
      case SQL_INT64: { long long x; std::memcpy(&x, p, 8); return scaled(x); }
      case SQL_FLOAT: { float x; std::memcpy(&x, p, 4); return FloatToStr(x); }
      case SQL_DOUBLE: case SQL_D_FLOAT: { double x; std::memcpy(&x, p, 8); return FloatToStr(x); }
      case SQL_BOOLEAN: return *p ? "True" : "False";
      case SQL_TYPE_DATE: {
        struct tm t {};
        client->decode_sql_date(reinterpret_cast<const ISC_DATE*>(p), &t);
        // struct tm counts years from 1900 and months from 0, hence the offsets.
        return FormatDateTime("yyyy/mm/dd", EncodeDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday));
      }
      case SQL_TYPE_TIME: {
        struct tm t {};
        client->decode_sql_time(reinterpret_cast<const ISC_TIME*>(p), &t);
        return Format("%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
      }
      case SQL_TIMESTAMP: {
        struct tm t {};
        client->decode_timestamp(reinterpret_cast<const ISC_TIMESTAMP*>(p), &t);
        return FormatDateTime("yyyy/mm/dd", EncodeDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday)) +
               Format(" %02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
      }
      case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        return BlobText(id);
      }
      // Types not handled above read as empty text, just like NULL.
      default: return std::string();
    }
  }
};

TSQLConnection::TSQLConnection(TComponent* owner) : TComponent(owner) {}

TSQLConnection::~TSQLConnection() {
  // BeginDestroy comes before Close, so components watching this connection are told while it is
  // still whole.
  BeginDestroy();
  Close();
}

// A missing entry means true; only "False", in any case, turns waiting off.
bool TSQLConnection::WaitOnLocks() const { return !SameText(Params.Values("WaitOnLocks"), "False"); }

void TSQLConnection::LoadParams() {
  connectionFile_ = ConfigFile("Connection Registry File", "dbxconnections.ini");
  if (!FileExists(connectionFile_))
    throw EDatabaseError(Format("Driver/Connection Registry File '%s' not found", connectionFile_.c_str()));
  TMemIniFile connections(connectionFile_);
  if (!connections.SectionExists(ConnectionName))
    throw EDatabaseError("Connection '" + ConnectionName + "' not found in " + connectionFile_);
  // The section's lines replace Params; DriverName changes only when the section names one.
  connections.ReadSectionValues(ConnectionName, Params);
  if (std::string d = Params.Values("DriverName"); !d.empty()) DriverName = d;
}

std::string TSQLConnection::DatabasePath() const {
  std::string db = Trim(Params.Values("Database"));
  // "server:path" names a Firebird server whatever the length of the server's name, as the
  // client library reads it: there are no drive letters here, so "h:/db" is server h, path /db.
  auto colon = db.find(':');
  bool remote = colon != std::string::npos && colon > 0 && db[0] != '/';
  // A relative local path is taken from the connection file's folder. For example, "data/pos.fdb"
  // beside "/opt/app/dbxconnections.ini" gives "/opt/app/data/pos.fdb". With no connection file
  // read, the path is left as written.
  if (!remote && !db.empty() && db[0] != '/' && !connectionFile_.empty())
    db = (std::filesystem::path(connectionFile_).parent_path() / db).lexically_normal().string();
  return db;
}

namespace {

// What to add when a server whose name is one letter cannot be reached, as with a path written
// for Windows ("C:\Data\POS.GDB"): that letter was taken for a server.
std::string OneLetterServerHint(const std::string& database) {
  if (database.size() < 2 || database[1] != ':' || database[0] == '/') return std::string();
  return "The database \"" + database + "\" names the server \"" + database.substr(0, 1) +
         "\": there are no drive letters here. Give a local path (/folder/file.fdb) or server:path.";
}

}  // namespace

// What an attachment is made from: the vendor library, the database and the parameter block.
struct TAttachKey {
  std::string vendorLib;
  std::string path;
  std::string dpb;
  // All three parts must match, so a prefetch made with another password or database is not
  // reused.
  bool operator==(const TAttachKey&) const = default;
};

TAttachKey TSQLConnection::ResolveAttachment() {
  if (LoadParamsOnConnect) LoadParams();
  // A set VendorLibName skips the driver file entirely.
  if (!VendorLibName.empty()) {
    vendorLib_ = VendorLibName;
  } else {
    std::string driverFile = ConfigFile("Driver Registry File", "dbxdrivers.ini");
    if (!FileExists(driverFile))
      throw EDatabaseError(Format("Driver/Connection Registry File '%s' not found", driverFile.c_str()));
    TMemIniFile drivers(driverFile);
    if (!drivers.SectionExists(DriverName))
      throw EDatabaseError("Driver '" + DriverName + "' not found in " + driverFile);
    // A driver section without a VendorLib key falls back to libfbclient.so.2; a key that is
    // present but blank is rejected below.
    vendorLib_ = Trim(drivers.ReadString(DriverName, "VendorLib", "libfbclient.so.2"));
    if (vendorLib_.empty())
      throw EDatabaseError("Driver '" + DriverName + "' in " + driverFile +
                           " names no VendorLib (the Firebird client library, such as libfbclient.so.2)");
  }
  TAttachKey key;
  key.vendorLib = vendorLib_;
  key.dpb += char(isc_dpb_version1);
  AddDpb(key.dpb, isc_dpb_user_name, Params.Values("User_Name"));
  AddDpb(key.dpb, isc_dpb_password, Params.Values("Password"));
  // The character set defaults to NONE when ServerCharSet is empty or absent.
  AddDpb(key.dpb, isc_dpb_lc_ctype, Params.Values("ServerCharSet").empty() ? "NONE" : Params.Values("ServerCharSet"));
  if (std::string role = Params.Values("RoleName"); !role.empty()) AddDpb(key.dpb, isc_dpb_sql_role_name, role);
  // The dialect item has a length of 4, then the int's four bytes in host order; a missing or
  // non-numeric SQLDialect gives 3.
  key.dpb += char(isc_dpb_sql_dialect);
  key.dpb += char(4);
  int dialect = StrToIntDef(Params.Values("SQLDialect"), 3);
  key.dpb.append(reinterpret_cast<const char*>(&dialect), 4);
  key.path = DatabasePath();
  if (key.path.empty())
    throw EDatabaseError("Connection '" + ConnectionName + "'" +
                         (LoadParamsOnConnect ? " in " + connectionFile_ : std::string()) +
                         " names no Database (the database file, or server:path on a Firebird server)");
  return key;
}

namespace {

// An attachment made ahead of time on another thread while the program starts up.
struct TPrefetch {
  // mu guards key, client and handle, which the background thread writes; done lets readers wait
  // for that thread.
  std::mutex mu;
  std::future<void> done;
  TAttachKey key;
  std::shared_ptr<TFbClient> client;
  isc_db_handle handle = 0;
};

TPrefetch& Prefetched() {
  static TPrefetch p;
  return p;
}

// Takes the prefetched attachment when it was made from the same key.
isc_db_handle TakePrefetched(const TAttachKey& key, std::shared_ptr<TFbClient>& client) {
  TPrefetch& p = Prefetched();
  // Waiting first means an attachment still in progress is not missed.
  if (p.done.valid()) p.done.wait();
  std::lock_guard lock(p.mu);
  if (!p.handle || !(p.key == key)) return 0;
  isc_db_handle h = p.handle;
  // Cleared, so only the first matching Open takes the attachment.
  p.handle = 0;
  client = p.client;
  return h;
}

}  // namespace

void TSQLConnection::StartPrefetch(const std::string& connectionName, const std::string& driverName) {
  TPrefetch& p = Prefetched();
  // Only one prefetch runs until DiscardPrefetch resets the future.
  if (p.done.valid()) return;
  p.done = std::async(std::launch::async, [connectionName, driverName] {
    try {
      // A throwaway connection that never opens, so its destructor's Close has nothing to detach.
      // It resolves from the same files as a later Open, so the keys match only if the
      // configuration is unchanged meanwhile.
      TSQLConnection c(nullptr);
      c.ConnectionName = connectionName;
      c.DriverName = driverName;
      c.LoadParamsOnConnect = true;
      TAttachKey key = c.ResolveAttachment();
      auto client = LoadFbClient(key.vendorLib);
      ISC_STATUS_ARRAY status;
      isc_db_handle db = 0;
      client->attach_database(status, short(key.path.size()), key.path.c_str(), &db, short(key.dpb.size()),
                              key.dpb.data());
      if (status[0] == 1 && status[1]) return;  // the real opening reports it
      TPrefetch& pf = Prefetched();
      std::lock_guard lock(pf.mu);
      pf.key = key;
      pf.client = client;
      pf.handle = db;
    } catch (...) {
      // Whatever went wrong happens again, and is reported, when the connection opens.
    }
  });
}

// Waits for the thread, detaches an attachment nobody took, and clears the future so StartPrefetch
// may run again.
void TSQLConnection::DiscardPrefetch() {
  TPrefetch& p = Prefetched();
  if (!p.done.valid()) return;
  p.done.wait();
  std::lock_guard lock(p.mu);
  if (p.handle) {
    ISC_STATUS_ARRAY status;
    p.client->detach_database(status, &p.handle);
    p.handle = 0;
  }
  p.done = std::future<void>();
}

void TSQLConnection::Open() {
  if (Connected()) return;
  TAttachKey key = ResolveAttachment();
  std::shared_ptr<TFbClient> client;
  // A prefetched attachment also brings its own client object, which replaces client_.
  if (isc_db_handle h = TakePrefetched(key, client)) {
    client_ = client;
    attachment_ = h;
    return;
  }
  client_ = LoadFbClient(key.vendorLib);
  ISC_STATUS_ARRAY status;
  isc_db_handle db = 0;
  client_->attach_database(status, short(key.path.size()), key.path.c_str(), &db, short(key.dpb.size()),
                           key.dpb.data());
  if (status[0] == 1 && status[1]) {
    EDatabaseError error = client_->Error(status);
    // The drive-letter hint is added only for a network error on a path like "C:...".
    if (std::string hint = OneLetterServerHint(key.path); !hint.empty() && error.ErrorCode == isc_network_error)
      error.Message += "\n" + hint;
    throw error;
  }
  attachment_ = db;
}

void TSQLConnection::Close() {
  if (!attachment_) return;
  // Closes each query among the owner's components that uses this connection, so no statement
  // outlives the attachment.
  for (int i = 0; Owner() && i < Owner()->ComponentCount(); ++i)
    if (auto* q = dynamic_cast<TSQLQuery*>(Owner()->Components(i)); q && q->SQLConnection == this) q->Close();
  ISC_STATUS_ARRAY status;
  isc_db_handle db = attachment_;
  // attachment_ is zeroed before detaching, so Connected() is false even if the detach fails; its
  // status is ignored.
  attachment_ = 0;
  client_->detach_database(status, &db);
}

std::shared_ptr<TFbClient> TSQLConnection::Client() {
  if (!client_ || !attachment_) throw EDatabaseError("Database is not connected");
  return client_;
}

void TSQLConnection::CreateDatabase(const std::string& database, const std::string& user,
                                    const std::string& password, const std::string& vendorLib, int pageSize) {
  auto client = LoadFbClient(vendorLib);
  std::string sql = "CREATE DATABASE '" + database + "' USER '" + user + "' PASSWORD '" + password +
                    "' PAGE_SIZE " + IntToStr(pageSize) + " DEFAULT CHARACTER SET NONE";
  ISC_STATUS_ARRAY status;
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  // With a null attachment handle, executing CREATE DATABASE creates the database and leaves its
  // attachment in db, which is detached at once.
  client->dsql_execute_immediate(status, &db, &tr, 0, sql.c_str(), 3, nullptr);
  client->Check(status);
  client->detach_database(status, &db);
  client->Check(status);
}

std::string TField::AsString() const { return query_->FieldText(index_); }
bool TField::IsNull() const { return query_->FieldNull(index_); }
double TField::AsFloat() const {
  std::string s = AsString();
  // NULL or no row gives 0.0; strtod stops at the first character it cannot read.
  return s.empty() ? 0.0 : std::strtod(s.c_str(), nullptr);
}

TSQLQuery::TSQLQuery(TComponent* owner) : TComponent(owner) {}

TSQLQuery::~TSQLQuery() {
  BeginDestroy();
  Close();
}

void TSQLQuery::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // The connection is going away: the result is closed and the pointer dropped before it dangles.
  if (operation == opRemove && component == SQLConnection) {
    Close();
    SQLConnection = nullptr;
  }
}

void TSQLQuery::Open() {
  Close();
  if (!SQLConnection) throw EDatabaseError("SQLConnection property not set");
  auto stmt = std::make_unique<TFbStatement>(SQLConnection->Client(), SQLConnection->Attachment());
  // Read-only and no-wait: a result set never waits on locks.
  stmt->Start(false, false);
  try {
    stmt->Prepare(Text());
    stmt->Execute();
  } catch (...) {
    // Rolling back clears the handles, so destroying stmt afterwards does nothing more.
    stmt->Rollback();
    throw;
  }
  fields_.clear();
  for (int i = 0; i < int(stmt->names.size()); ++i) {
    TField f;
    f.query_ = this;
    f.index_ = i;
    f.name_ = stmt->names[std::size_t(i)];
    fields_.push_back(f);
  }
  // stmt_ and eof_ are set before Fetch, which does nothing without a statement or after the end.
  stmt_ = std::move(stmt);
  eof_ = false;
  hasRow_ = false;
  try {
    // Fetching the first row at once makes Eof true straight after opening an empty result.
    Fetch();
  } catch (...) {
    Close();
    throw;
  }
}

void TSQLQuery::ExecSQL() {
  Close();
  if (!SQLConnection) throw EDatabaseError("SQLConnection property not set");
  TFbStatement stmt(SQLConnection->Client(), SQLConnection->Attachment());
  stmt.Start(true, SQLConnection->WaitOnLocks());
  try {
    stmt.Prepare(Text());
    stmt.Execute();
  } catch (...) {
    stmt.Rollback();
    throw;
  }
  // The explicit commit clears tr, so the local statement's destructor has nothing left to end.
  stmt.Commit();
}

void TSQLQuery::Close() {
  // Destroying the statement commits its read transaction.
  stmt_.reset();
  fields_.clear();
  eof_ = true;
  hasRow_ = false;
}

void TSQLQuery::Fetch() {
  if (!stmt_ || eof_) return;
  hasRow_ = stmt_->Fetch();
  eof_ = !hasRow_;
}

void TSQLQuery::Next() {
  if (!stmt_) throw EDatabaseError("Cannot perform this operation on a closed dataset");
  Fetch();
}

TField& TSQLQuery::Fields(int i) {
  if (!stmt_) throw EDatabaseError("Cannot perform this operation on a closed dataset");
  // Index checks run before the access, so a bad index throws instead of reading outside fields_.
  if (i < 0 || i >= int(fields_.size())) throw EDatabaseError("List index out of bounds (" + IntToStr(i) + ")");
  return fields_[std::size_t(i)];
}

TField& TSQLQuery::FieldByName(const std::string& name) {
  if (!stmt_) throw EDatabaseError("Cannot perform this operation on a closed dataset");
  // Names compare case-insensitively; with duplicate names, the first column wins.
  for (TField& f : fields_)
    if (SameText(f.name_, name)) return f;
  throw EDatabaseError("Field '" + name + "' not found");
}

std::string TSQLQuery::FieldText(int i) const { return hasRow_ ? stmt_->Text(i) : std::string(); }
// Without a current row every field reads as NULL; a negative indicator marks a NULL value.
bool TSQLQuery::FieldNull(int i) const { return !hasRow_ || stmt_->nulls[std::size_t(i)] < 0; }
