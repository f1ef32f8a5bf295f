#!/usr/bin/env bash
# The by-ear benchmark: how long a blind player listens to Orca to win, for
# twenty words of 6 to 12 letters on the proposed 22 x 22 and for the ten
# sample words on the proposed 23 x 23 (see bench/by_ear.py), each played
# RUNS times, with the median of the runs printed per puzzle, beside it the
# figure without the arrows' first lines, and the listening by kind of key.
# A figure, not a test.
#
#   bench/by_ear.sh [RUNS] [--quick]   (3 runs a puzzle unless told; --quick
#                                       with Orca set as the README suggests)
#
# Each run plays on a private desktop of its own (an X server, a session
# bus with the accessibility bus, Orca with settings in memory), as the Orca
# test does; a run takes two to ten minutes.  The raw output of each run is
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

echo "By ear${quick:+ ($quick)}: the listening a blind player needs to win, $(date '+%Y-%m-%d %H:%M'), load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
# What a player hears differs between releases (Orca 43 on Qt 6.4, Orca 48
# on Qt 6.8): the table says which it was taken on.
echo "On Debian $(cat /etc/debian_version), Orca $(orca --version 2>/dev/null | grep -o '[0-9][0-9.]*' | head -n 1), Qt $(dpkg-query -W -f '${Version}' libqt6core6 libqt6core6t64 2>/dev/null | cut -d+ -f1)"
echo
files=()
for puzzle in long sample; do
  for ((n = 1; n <= runs; ++n)); do
    out="$results/$puzzle${quick:+-quick}-$n.txt"
    printf 'by ear: %s, run %d of %d ...\n' "$puzzle" "$n" "$runs" >&2
    tests/support/a11y_session.sh /usr/bin/python3 bench/by_ear.py "$build/app/kelmarin" --puzzle="$puzzle" \
      --report ${quick:+"$quick"} >"$out" 2>&1 || printf '  failed: see %s\n' "$out" >&2
    files+=("$out")
  done
done

# The medians of the runs that were won (a run that failed has no RUN line).
/usr/bin/python3 - "${files[@]}" <<'PY'
import statistics
import sys

runs = {}
for name in sys.argv[1:]:
    run, kinds = None, {}
    for line in open(name, errors="replace"):
        fields = line.strip().split("|")
        if fields[0] == "RUN":
            run = fields
        elif fields[0] == "KIND":
            kinds[fields[1]] = (int(fields[2]), float(fields[3]))
    if run:
        runs.setdefault(run[1], []).append((run, kinds))

print("| puzzle | runs | keys | wall time | listening needed (median) | each run | without the arrows |")
print("|---|---|---|---|---|---|---|")
for puzzle, played in runs.items():
    def median(i):
        return statistics.median(float(run[i]) for run, _ in played)
    print(f"| {puzzle} | {len(played)} | {median(2):.0f} | {median(5):.0f} s | {median(6):.1f} s | "
          + ", ".join(f"{float(run[6]):.1f}" for run, _ in played) + f" s | {median(7):.1f} s |")
for puzzle, played in runs.items():
    print()
    print(f"{puzzle}, by kind of key (median of the runs):")
    print()
    print("| key | count | listening | each |")
    print("|---|---|---|---|")
    for kind in sorted({k for _, kinds in played for k in kinds}):
        count = statistics.median(kinds.get(kind, (0, 0.0))[0] for _, kinds in played)
        seconds = statistics.median(kinds.get(kind, (0, 0.0))[1] for _, kinds in played)
        print(f"| {kind} | {count:.0f} | {seconds:.1f} s | {seconds / count if count else 0:.2f} s |")
PY
