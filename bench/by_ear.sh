#!/usr/bin/env bash
# The by-ear benchmark: how long a blind player listens to Orca to win, for
# the ten sample words on the proposed 23 x 23 and for HAUS, MAUS, MOND and
# BROT on 14 x 14 (see bench/by_ear.py), each played RUNS times, with the
# median of the runs printed per puzzle.  A figure, not a test.
#
#   bench/by_ear.sh [RUNS] [--quick]   (3 runs a puzzle unless told; --quick
#                                       with Orca set as the README suggests)
#
# Each run plays on a private desktop of its own (an X server, a session
# bus with the accessibility bus, Orca with settings in memory), as the Orca
# test does; a run takes one to ten minutes.  The raw output of each run is
# kept in build/bench/results/by-ear/<puzzle>-<n>.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
quick=${2:-}
case "$quick" in "" | --quick) ;; *) echo "usage: bench/by_ear.sh [RUNS] [--quick]" >&2; exit 2 ;; esac
build=${KELMARIN_BUILD_DIR:-build}
{
  scripts/install-deps.sh play test bench
  scripts/configure.sh bench "$build"
  cmake --build "$build" --target kelmarin
} >&2
results="$build/bench/results/by-ear"
mkdir -p "$results"

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "By ear${quick:+ ($quick)}: the listening a blind player needs to win, $(date '+%Y-%m-%d %H:%M'), load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
echo
echo "| puzzle | runs | keys | Enter presses | direction reads | wall time | listening needed |"
echo "|---|---|---|---|---|---|---|"
for puzzle in sample four; do
  lines=()
  for ((n = 1; n <= runs; ++n)); do
    out="$results/$puzzle${quick:+-quick}-$n.txt"
    printf 'by ear: %s, run %d of %d ...\n' "$puzzle" "$n" "$runs" >&2
    tests/support/a11y_session.sh /usr/bin/python3 bench/by_ear.py "$build/app/kelmarin" --puzzle="$puzzle" \
      --report ${quick:+"$quick"} >"$out" 2>&1 || printf '  failed: see %s\n' "$out" >&2
    line=$(sed -n 's/^RUN|//p' "$out")
    [ -z "$line" ] || lines+=("$line")
  done
  ((${#lines[@]})) || continue
  column() { printf '%s\n' "${lines[@]}" | cut -d'|' -f"$1" | median; }
  all() { printf '%s\n' "${lines[@]}" | cut -d'|' -f"$1" | paste -sd' ' | sed 's/ /, /g'; }
  printf '| %s | %d | %s | %s | %s | %s s | %s s (runs: %s s) |\n' "$puzzle" "${#lines[@]}" "$(column 2)" \
    "$(column 3)" "$(column 4)" "$(column 5)" "$(column 6)" "$(all 6)"
done
