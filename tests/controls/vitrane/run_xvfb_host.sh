#!/bin/sh
# Starts a private Xvfb, runs the shaping host on it and stops the server again; the
# server's log is printed when the host fails. Exits 77 (skipped) when Xvfb is not
# installed.
host=$1
capture=$2
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb not installed"; exit 77; }
# The server and the host end with this script however it ends, a SIGKILL included:
# setpriv gives each the parent-death signal, and each starts only if this script is
# still its parent once the signal is set.
tied='[ "$PPID" = "$0" ] && exec "$@"'
work=$(mktemp -d) || exit 1
setpriv --pdeathsig TERM -- sh -c "$tied" "$$" \
  Xvfb -displayfd 5 -screen 0 640x480x24 -nolisten tcp -noreset 5>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
tries=0
while [ ! -s "$work/display" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
if [ ! -s "$work/display" ]; then
  cat "$work/xvfb.log"
  kill "$server" 2>/dev/null
  rm -rf "$work"
  exit 1
fi
display=:$(head -n 1 "$work/display")
DISPLAY=$display QT_QPA_PLATFORM=xcb setpriv --pdeathsig TERM -- sh -c "$tied" "$$" "$host" "$capture"
status=$?
if [ $status -ne 0 ]; then
  echo "--- Xvfb's log ---"
  cat "$work/xvfb.log"
fi
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$work"
exit $status
