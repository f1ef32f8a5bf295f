#!/usr/bin/env bash
# Runs every benchmark once, briefly (./bench.sh --once), from the build
# folder the tests run from, and reads the table as ./bench.sh prints it:
# every figure must have its rows, the scaling table every cell, and the
# profile both workloads.  The figures themselves are not looked at (no
# time fails a test); a program that no longer runs, or a table that drops
# its rows, does.  Needs xvfb-run and valgrind.
#
#   tests/scripts/bench_once_test.sh BUILD_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build=${1:?usage: tests/scripts/bench_once_test.sh BUILD_DIR}
for tool in xvfb-run:xvfb valgrind:valgrind; do
  command -v "${tool%%:*}" >/dev/null || { echo "FAIL: ${tool%%:*} is missing (package ${tool##*:})"; exit 1; }
done
table="$(KELMARIN_BUILD_DIR="$build" "$here/../../bench.sh" --once 2>"$build/bench-once.log")"
status=$?
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
[ "$status" -eq 0 ] || fail "./bench.sh --once ended with status $status"
if grep -q "failed:" "$build/bench-once.log"; then
  fail "a benchmark failed: $(grep "failed:" "$build/bench-once.log")"
fi

# Each figure, and how many rows of the table it has.
while IFS='|' read -r figure rows; do
  got=$(grep -c "^| $figure" <<<"$table")
  [ "$got" -eq "$rows" ] || fail "the table has $got row(s) for '$figure', not $rows"
done <<'FIGURES'
Start-up to first frame|2
Memory at first frame|2
Board refresh|1
Generation, model only|3
Generation in the window|3
Escape latency|1
Cursor move|1
FIGURES

# The scaling table: 5, 10, 15 and 20 words, each at six sizes, none left out.
for words in 5 10 15 20; do
  line=$(grep "^| $words |" <<<"$table")
  cells=$(grep -o "us, [0-9]* ev" <<<"$line" | wc -l)
  [ "$cells" -eq 6 ] || fail "the scaling table's row for $words words has $cells of 6 sizes: '$line'"
done
# Where the model's time goes: both workloads, with their instructions.
profiled=$(grep -c "instructions per puzzle" <<<"$table")
[ "$profiled" -eq 2 ] || fail "the profile has $profiled of 2 workloads"

if ((failures)); then
  echo "---- the table ----"
  echo "$table"
  echo "---- what ./bench.sh said ----"
  cat "$build/bench-once.log"
  exit 1
fi
echo "PASS: every benchmark ran once, and the table has all its rows"
