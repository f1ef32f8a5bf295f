#!/usr/bin/env bash
# Lists, ends and reports the processes that carry a marker in their
# environment: what a test run started and left running.  A process started
# by a test inherits the marker from the run, also after it has left its
# parent (a daemon re-parented to init, a service a private bus started).
#
#   tests/support/leftovers.sh NAME=VALUE
#
# Exits 1 when any were found, after ending them (with KILL those that
# outlast TERM by 5 s); 0 only when none were found.
set -uo pipefail
marker=${1:?usage: tests/support/leftovers.sh NAME=VALUE}

# The processes with the marker, this script aside.  Only builtins here:
# a helper process would carry the marker itself.
marked() {
  local dir pid var stat
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    [ "$pid" = $$ ] || [ "$pid" = "$BASHPID" ] && continue
    while IFS= read -r -d '' var; do
      [ "$var" = "$marker" ] || continue
      # A zombie is gone but for its parent's wait.
      read -r stat <"$dir/stat" 2>/dev/null || break
      stat=${stat##*) }
      [ "${stat%% *}" = Z ] || echo "$pid"
      break
    done 2>/dev/null <"$dir/environ"
  done
}

mapfile -t left < <(marked)
((${#left[@]})) || exit 0
echo "FAIL: ${#left[@]} process(es) started by the tests outlived them:" >&2
ps -o pid=,ppid=,args= -p "$(IFS=,; echo "${left[*]}")" >&2 || true
kill -TERM "${left[@]}" 2>/dev/null
for _ in $(seq 50); do
  mapfile -t left < <(marked)
  ((${#left[@]})) || exit 1
  sleep 0.1
done
kill -KILL "${left[@]}" 2>/dev/null
# KILL is delivered, not done, when kill returns: wait until they are gone,
# or the next run would still meet them.
for _ in $(seq 50); do
  mapfile -t left < <(marked)
  ((${#left[@]})) || break
  sleep 0.1
done
exit 1
