#!/usr/bin/env bash
# Starts the Firebird server on loopback (port 3050) when it is not listening yet, with the
# SYSDBA password the tool's connection uses.
set -euo pipefail
password="${POINTZERO_FB_PASSWORD:-qovintera}"
listening() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }
if listening; then
  exit 0
fi
security=/var/lib/firebird/3.0/system/security3.fdb
# Through the embedded engine: the server is not running yet.
echo "create or alter user SYSDBA password '$password' using plugin Srp; commit;" |
  isql-fb -q -user SYSDBA "$security" >/dev/null
mkdir -p /tmp/firebird
setsid /usr/sbin/firebird >/tmp/firebird/server.log 2>&1 < /dev/null &
for _ in $(seq 1 50); do
  if listening; then
    echo "Firebird server listening on 127.0.0.1:3050"
    exit 0
  fi
  sleep 0.2
done
echo "Firebird server did not start; see /tmp/firebird/server.log" >&2
exit 1
