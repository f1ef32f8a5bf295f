#!/usr/bin/env bash
# Checks tests/support/leftovers.sh, on which every test run relies to be
# reported clean only when it left nothing behind: it must exit 1 whenever
# it found a marked process, also after it ended it, and 0 only when it
# found none (not counting itself, which carries the marker as test.sh
# starts it); and whatever it found must be gone afterwards, also a process
# that ignores TERM and one that left its parent.
set -uo pipefail
script="$(dirname "$0")/leftovers.sh"
marker="KELMARIN_LEFTOVERS_CHECK=$$.$(date +%s%N)"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Whether the process runs (a zombie has ended; only its parent's wait is due).
alive() {
  local stat
  read -r stat <"/proc/$1/stat" 2>/dev/null || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# Starts a marked process that leaves this script at once (as a daemon
# does), and prints its process id.
start_marked() {
  local pidfile
  pidfile=$(mktemp)
  (env "$marker" bash -c "$1" </dev/null >/dev/null 2>&1 & echo $! >"$pidfile")
  for _ in $(seq 50); do
    [ -s "$pidfile" ] && break
    sleep 0.1
  done
  cat "$pidfile"
  rm -f "$pidfile"
}

# Runs leftovers.sh with the marker in its own environment, as test.sh does;
# checks its exit status.
expect_status() {
  local want=$1 what=$2 status
  env "$marker" "$script" "$marker" 2>/dev/null
  status=$?
  [ "$status" = "$want" ] || fail "$what: exit status $status, expected $want"
}

expect_status 0 "nothing left behind"

pid=$(start_marked 'exec sleep 300')
alive "$pid" || fail "the marked sleep did not start"
expect_status 1 "a sleep left behind"
alive "$pid" && fail "the sleep left behind still runs"

# A process that ignores TERM (sleep inherits the ignored signal) is ended
# with KILL.
pid=$(start_marked 'trap "" TERM; exec sleep 300')
for _ in $(seq 50); do
  grep -q '^SigIgn:.*[4567cdef]...$' "/proc/$pid/status" 2>/dev/null && break
  sleep 0.1
done
expect_status 1 "a process that ignores TERM"
alive "$pid" && fail "the process that ignores TERM still runs"
kill -KILL "$pid" 2>/dev/null

expect_status 0 "nothing left after the rounds above"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "leftovers.sh: all checks passed"
