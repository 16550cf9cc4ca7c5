// Entry points of the Firebird client library, looked up when a connection opens.
#pragma once
#include <ibase.h>

#include <memory>
#include <string>

#include "SqlExpr.h"

struct TFbClient {
  void* library = nullptr;
  decltype(&isc_attach_database) attach_database = nullptr;
  decltype(&isc_detach_database) detach_database = nullptr;
  decltype(&isc_start_multiple) start_multiple = nullptr;
  decltype(&isc_commit_transaction) commit_transaction = nullptr;
  decltype(&isc_rollback_transaction) rollback_transaction = nullptr;
  decltype(&isc_dsql_allocate_statement) dsql_allocate_statement = nullptr;
  decltype(&isc_dsql_prepare) dsql_prepare = nullptr;
  decltype(&isc_dsql_describe) dsql_describe = nullptr;
  decltype(&isc_dsql_execute) dsql_execute = nullptr;
  decltype(&isc_dsql_fetch) dsql_fetch = nullptr;
  decltype(&isc_dsql_free_statement) dsql_free_statement = nullptr;
  decltype(&isc_dsql_execute_immediate) dsql_execute_immediate = nullptr;
  decltype(&isc_dsql_sql_info) dsql_sql_info = nullptr;
  decltype(&isc_open_blob2) open_blob2 = nullptr;
  decltype(&isc_get_segment) get_segment = nullptr;
  decltype(&isc_close_blob) close_blob = nullptr;
  decltype(&isc_decode_sql_date) decode_sql_date = nullptr;
  decltype(&isc_decode_sql_time) decode_sql_time = nullptr;
  decltype(&isc_decode_timestamp) decode_timestamp = nullptr;
  decltype(&fb_interpret) interpret = nullptr;
  decltype(&isc_sqlcode) sqlcode = nullptr;
  decltype(&fb_shutdown_callback) shutdown_callback = nullptr;

  ~TFbClient();
  // The server's text for a failed call, lines joined by line breaks.
  std::string ErrorText(const ISC_STATUS* status) const;
  // The error for a failed call: the server's text, its error code and SQLCODE.
  EDatabaseError Error(const ISC_STATUS* status) const;
  // Raises that error when the status says a call failed.
  void Check(const ISC_STATUS* status) const;
};

// Loads the vendor library; EDatabaseError when it or one of its entry points is missing.
std::shared_ptr<TFbClient> LoadFbClient(const std::string& vendorLib);
