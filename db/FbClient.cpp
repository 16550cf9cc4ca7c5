#include "FbClient.h"

#include <dlfcn.h>

#include <functional>
#include <map>
#include <mutex>

#include "SqlExpr.h"

TFbClient::~TFbClient() = default;  // the library stays loaded: its engine keeps threads of its own

std::string TFbClient::ErrorText(const ISC_STATUS* status) const {
  std::string text;
  char buf[1024];
  const ISC_STATUS* p = status;
  while (interpret(buf, sizeof buf, &p) > 0) {
    if (!text.empty()) text += "\n";
    text += buf;
  }
  return text.empty() ? std::string("Unknown database error") : text;
}

EDatabaseError TFbClient::Error(const ISC_STATUS* status) const {
  long code = status[0] == isc_arg_gds ? long(status[1]) : 0;
  return EDatabaseError(ErrorText(status), code, int(sqlcode(status)));
}

void TFbClient::Check(const ISC_STATUS* status) const {
  if (status[0] == 1 && status[1] != 0) throw Error(status);
}

namespace {

template <typename F>
void Resolve(void* lib, const char* name, F& fn, const std::string& vendorLib) {
  fn = reinterpret_cast<F>(dlsym(lib, name));
  if (!fn) {
    dlclose(lib);
    throw EDatabaseError("Unable to find " + std::string(name) + " in " + vendorLib +
                         ": it is not a Firebird client library");
  }
}

std::mutex signalHookMutex;
std::function<void()> signalHook;

// The client library shuts every attachment down when the process gets SIGINT or SIGTERM and
// lets the process run on without them. It asks first: the answer refuses that shutdown and
// hands the signal to the program, which ends its work itself and detaches in order.
int RefuseSignalShutdown(const int reason, const int, void*) {
  if (reason != fb_shutrsn_signal) return 0;
  std::function<void()> hook;
  {
    std::lock_guard lock(signalHookMutex);
    hook = signalHook;
  }
  if (!hook) return 0;  // a program that takes no signals keeps the library's own way
  hook();
  return 1;
}

}  // namespace

void SetEngineSignalHook(std::function<void()> hook) {
  std::lock_guard lock(signalHookMutex);
  signalHook = std::move(hook);
}

std::shared_ptr<TFbClient> LoadFbClient(const std::string& vendorLib) {
  // One loaded client per library name for the whole process.
  static std::mutex mu;
  static std::map<std::string, std::weak_ptr<TFbClient>> loaded;
  std::lock_guard lock(mu);
  if (auto existing = loaded[vendorLib].lock()) return existing;
  // An empty name would load the program itself.
  if (vendorLib.empty()) throw EDatabaseError("No Firebird client library named (VendorLib is empty)");
  void* lib = dlopen(vendorLib.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!lib) {
    const char* why = dlerror();
    throw EDatabaseError("Unable to load " + vendorLib + " (" + (why ? why : "not found") + ")");
  }
  auto c = std::make_shared<TFbClient>();
  c->library = lib;
  Resolve(lib, "isc_attach_database", c->attach_database, vendorLib);
  Resolve(lib, "isc_detach_database", c->detach_database, vendorLib);
  Resolve(lib, "isc_start_multiple", c->start_multiple, vendorLib);
  Resolve(lib, "isc_commit_transaction", c->commit_transaction, vendorLib);
  Resolve(lib, "isc_rollback_transaction", c->rollback_transaction, vendorLib);
  Resolve(lib, "isc_dsql_allocate_statement", c->dsql_allocate_statement, vendorLib);
  Resolve(lib, "isc_dsql_prepare", c->dsql_prepare, vendorLib);
  Resolve(lib, "isc_dsql_describe", c->dsql_describe, vendorLib);
  Resolve(lib, "isc_dsql_execute", c->dsql_execute, vendorLib);
  Resolve(lib, "isc_dsql_fetch", c->dsql_fetch, vendorLib);
  Resolve(lib, "isc_dsql_free_statement", c->dsql_free_statement, vendorLib);
  Resolve(lib, "isc_dsql_execute_immediate", c->dsql_execute_immediate, vendorLib);
  Resolve(lib, "isc_dsql_sql_info", c->dsql_sql_info, vendorLib);
  Resolve(lib, "isc_open_blob2", c->open_blob2, vendorLib);
  Resolve(lib, "isc_get_segment", c->get_segment, vendorLib);
  Resolve(lib, "isc_close_blob", c->close_blob, vendorLib);
  Resolve(lib, "isc_decode_sql_date", c->decode_sql_date, vendorLib);
  Resolve(lib, "isc_decode_sql_time", c->decode_sql_time, vendorLib);
  Resolve(lib, "isc_decode_timestamp", c->decode_timestamp, vendorLib);
  Resolve(lib, "fb_interpret", c->interpret, vendorLib);
  Resolve(lib, "isc_sqlcode", c->sqlcode, vendorLib);
  Resolve(lib, "fb_shutdown_callback", c->shutdown_callback, vendorLib);
  // Before anything attaches through this library.
  ISC_STATUS_ARRAY status;
  c->shutdown_callback(status, RefuseSignalShutdown, fb_shut_confirmation, nullptr);
  c->Check(status);
  loaded[vendorLib] = c;
  return c;
}
