// A Firebird server of the test's own: a second server process with its own root folder
// (configuration, security database, lock and temporary folders), listening on a free port of
// 127.0.0.1 only. The constructor starts it and waits until it answers; the destructor stops it.
//
// Its configuration has no international module: the system's fbintl.conf loads that module
// from "$(root)/intl/fbintl", and this root has no intl folder, so the server offers only the
// character sets built into the engine (NONE, OCTETS, ASCII, UNICODE_FSS, UTF8, UTF16, UTF32).
// BIG_5 and every other code page are "not installed" there, as on a minimal server.
#pragma once
#include <sys/types.h>

#include <string>

class TOwnFbServer {
 public:
  // std::runtime_error saying why when the server cannot be set up or does not answer in time.
  TOwnFbServer();
  ~TOwnFbServer();
  TOwnFbServer(const TOwnFbServer&) = delete;
  TOwnFbServer& operator=(const TOwnFbServer&) = delete;

  // The server part of a database name on this server: "127.0.0.1/PORT".
  std::string Address() const;
  int Port() const { return port_; }
  const std::string& Root() const { return root_; }

 private:
  void Stop() noexcept;

  std::string root_;
  int port_ = 0;
  pid_t pid_ = -1;
};
