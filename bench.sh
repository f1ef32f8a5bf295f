#!/usr/bin/env bash
# Builds the benchmarks and prints one table: start-up and memory against a
# bare Qt window, with the machine's fonts and with only the game's, and the
# instructions of both to their first frame; the board refresh, the
# generator alone and in the window, the Escape latency, then the
# generator's cost by size and where its time goes.  Every figure is a median; the two sides of every ratio run in turn.
#
#   ./bench.sh
#
# Everything runs on a private virtual X server (xvfb-run), also on a
# desktop, so that figures from different machines compare.  The raw output
# of every program is kept in build/bench/results/.  Nothing here is a test:
# no figure ever fails the command.
#
# KELMARIN_BUILD_DIR=path builds and runs from another build folder
# (configured on first use) instead of ./build.
#
#   ./bench.sh --once
#
# runs every benchmark program once, as briefly as it goes, from a build
# folder that has them already (the test command's), and prints the same
# table, whose figures then mean nothing: so that a benchmark that no
# longer runs, or a table that drops its rows, shows at once (ctest's
# bench_once).  It leaves out callgrind's counts of the start-up, which
# take longer than all the rest.
set -euo pipefail
cd "$(dirname "$0")"

once=""
if [ "${1:-}" = --once ]; then
  once=1
  shift
fi

build=${KELMARIN_BUILD_DIR:-build}
xvfb_screen="-screen 0 1280x1024x24 -nolisten tcp"

if [ -z "${KELMARIN_BENCH_ON_XVFB:-}" ]; then
  # Set-up and build talk on standard error; standard output is the report.
  [ -n "$once" ] || {
    scripts/install-deps.sh play bench
    scripts/configure.sh bench "$build"
    cmake --build "$build" --target bench_startup bench_first_frame_game bench_first_frame_floor \
      bench_window bench_model
  } >&2
  KELMARIN_BENCH_ON_XVFB=1 KELMARIN_BUILD_DIR="$build" \
    exec xvfb-run -a -s "$xvfb_screen" "$0" ${once:+--once} "$@"
fi

bin="$build/bench"
# A run with --once keeps its output apart, so that the last real figures stay.
results="$bin/results${once:+-once}"
mkdir -p "$results"
rm -f "$results"/*.txt "$results"/callgrind.*
# Qt wants a runtime folder; a private one where the session has none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi

note() { printf '%s\n' "$*" >&2; }

# A program that fails leaves its rows out of the table and says why in its log.
run() {
  local log=$1
  shift
  "$@" >"$results/$log" 2>&1 || note "  failed: $* (see $results/$log)"
}

load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)

# Start-up costs most where fontconfig knows many fonts (a desktop brings
# thousands), so it is measured twice: with the fonts this machine has (the
# bench set installs fonts-noto, as a KDE desktop does), and with a fontconfig
# limited to the fonts the game itself needs: DejaVu, the text font the bench
# set installs, and the title's Comic Neue.
few_fonts=$(realpath -m "$bin/few-fonts")
mkdir -p "$few_fonts/cache"
{
  echo '<?xml version="1.0"?>'
  echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
  echo '<fontconfig>'
  for family in "DejaVu Sans" "Comic Neue"; do
    fc-list -f '%{file}\n' "$family" | sed 's#/[^/]*$##'
  done | sort -u | sed 's#.*#  <dir>&</dir>#'
  # The system's caches serve these folders; a private one catches the rest.
  echo '  <cachedir>/var/cache/fontconfig</cachedir>'
  echo "  <cachedir>$few_fonts/cache</cachedir>"
  # The system's rules (aliases, hinting) stay as they are.
  echo '  <include ignore_missing="yes">/etc/fonts/conf.d</include>'
  echo '</fontconfig>'
} >"$few_fonts/fonts.conf"
all_fonts_count=$(fc-list | wc -l)
few_fonts_count=$(FONTCONFIG_FILE="$few_fonts/fonts.conf" fc-list | wc -l)
with_few_fonts() { FONTCONFIG_FILE="$few_fonts/fonts.conf" "$@"; }

# The rows of one start-up run, named for its fonts.
name_startup_rows() {
  sed -i "s/^ROW|Start-up to first frame|/ROW|Start-up to first frame, $1|/; s/^ROW|Memory at first frame (peak RSS)|/ROW|Memory at first frame (peak RSS), $1|/" \
    "$results/$2"
}

# How often each program repeats its measurement: once each with --once.
if [ -n "$once" ]; then
  startup_runs=(--runs=1 --warmup=0) window_rounds=1 model_repetitions=1 model_min_time=0.001 profile_puzzles=(3 3)
else
  startup_runs=(--runs=31 --warmup=3) window_rounds=41 model_repetitions=5 model_min_time=0.05 profile_puzzles=(3000 300)
fi

note "start-up and memory: ${startup_runs[0]#--runs=} pairs of runs, game and floor in turn, with the machine's $all_fonts_count fonts ..."
run startup.txt "$bin/bench_startup" "${startup_runs[@]}"
name_startup_rows "$all_fonts_count fonts" startup.txt
note "the same with only the game's $few_fonts_count fonts ..."
run startup-few-fonts.txt with_few_fonts "$bin/bench_startup" "${startup_runs[@]}"
name_startup_rows "only the game's $few_fonts_count fonts" startup-few-fonts.txt

# Instructions to the first frame, which a busy machine does not change.
[ -n "$once" ] || note "start-up instructions (callgrind), game and floor, with both font sets ..."
# instructions NAME PROGRAM [PREFIX...]: the program's instruction count to
# its first frame, run after the prefix (with_few_fonts); nothing on failure.
instructions() {
  local out="$results/callgrind.$1"
  "${@:3}" valgrind --quiet --tool=callgrind --callgrind-out-file="$out" "$2" >/dev/null 2>&1 &&
    sed -n 's/^summary: //p' "$out" || true
}
: >"$results/startup-callgrind.txt"
font_sets=(all few)
[ -z "$once" ] || font_sets=()
for fonts in "${font_sets[@]}"; do
  if [ "$fonts" = all ]; then prefix=() label="$all_fonts_count fonts"; else prefix=(with_few_fonts) label="only the game's $few_fonts_count fonts"; fi
  game=$(instructions "startup-game-$fonts" "$bin/bench_first_frame_game" "${prefix[@]}")
  floor=$(instructions "startup-floor-$fonts" "$bin/bench_first_frame_floor" "${prefix[@]}")
  if [ -n "$game" ] && [ -n "$floor" ]; then
    awk -v g="$game" -v f="$floor" -v label="$label" 'BEGIN {
      printf "ROW|Start-up instructions to first frame (callgrind), %s|game %.1f M, floor %.1f M: %.2f x|report|reported\n",
        label, g / 1e6, f / 1e6, g / f }' >>"$results/startup-callgrind.txt"
  else
    note "  failed: callgrind of the start-up with $label (see $results/callgrind.startup-*-$fonts)"
  fi
done

note "board refresh, generation in the window, Escape latency, cursor move ..."
run window.txt "$bin/bench_window" --rounds="$window_rounds"

note "generation, model only, and the scaling table (Google Benchmark, $model_repetitions interleaved repetitions) ..."
run model.txt "$bin/bench_model" --benchmark_repetitions="$model_repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_min_time="$model_min_time" --benchmark_report_aggregates_only=true --table

note "where the model's time goes (callgrind) ..."
for profile in "sample:${profile_puzzles[0]}" "long:${profile_puzzles[1]}"; do
  workload=${profile%%:*}
  run "callgrind-$workload.txt" valgrind --quiet --tool=callgrind \
    --callgrind-out-file="$results/callgrind.$workload" \
    "$bin/bench_model" --profile="$workload" --puzzles="${profile#*:}"
done

# ---- the report ----

machine() {
  local cpu
  cpu=$(sed -n 's/^model name[[:space:]]*: //p;T;q' /proc/cpuinfo)
  printf '%s cores (%s), load average %s at the start, %s at the end\n' "$(nproc)" "${cpu:-unknown CPU}" \
    "$load_at_start" "$(cut -d' ' -f1-3 /proc/loadavg)"
}

echo
echo "Kelmarin benchmarks, $(date '+%Y-%m-%d %H:%M'), $(machine)"
echo "Display: a private Xvfb server, Qt's xcb platform; build: $(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")."
echo
echo "| Figure | Measured (medians) | Target | Result |"
echo "|---|---|---|---|"
rows=$(sed -n 's/^ROW|//p' "$results/startup.txt" "$results/startup-few-fonts.txt" "$results/startup-callgrind.txt" \
  "$results/window.txt" "$results/model.txt")
for figure in "Start-up" "Memory" "Board refresh" "Generation, model only" "Generation in the window" \
  "Escape latency" "Cursor move"; do
  printf '%s\n' "$rows" |
    awk -F'|' -v figure="$figure" 'index($1, figure) == 1 { printf "| %s | %s | %s | %s |\n", $1, $2, $3, $4 }'
done

echo
echo "Generator, model only, by size: time per puzzle, event polls per puzzle, share of"
echo "generations that succeed (words of 2 to 11 letters, the first n of one list)."
echo
sed -n 's/^SCALE|//p' "$results/model.txt"

echo
echo "Where the model's time goes (callgrind, instructions, own cost of each function):"
for workload in sample long; do
  out="$results/callgrind.$workload"
  [ -f "$out" ] || continue
  callgrind_annotate "$out" >"$out.txt" 2>/dev/null || continue
  echo
  sed -n '1p' "$results/callgrind-$workload.txt"
  total=$(sed -n 's/^ *\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' "$out.txt" | tr -d ,)
  puzzles=$(sed -n 's/^[^:]*: \([0-9]*\) puzzles.*/\1/p' "$results/callgrind-$workload.txt")
  if [ -n "$total" ] && [ -n "$puzzles" ] && [ "$puzzles" -gt 0 ]; then
    echo "  $((total / puzzles)) instructions per puzzle, of which:"
  fi
  # The eight functions with the largest own cost, without the folders.
  awk '/file:function/ { table = 1; skip = 1; next }
       table && skip { skip = 0; next }
       table && NF && shown < 8 { print; ++shown }' "$out.txt" |
    sed -E 's/ \[[^]]*\]$//; s#[^ ]*/(model|runtime|bench|ui)/#\1/#; s#^ *#  #'
  # The lines of the generator that cost most, counting what they call.
  echo "  hottest lines of model/generator.cpp (with the calls made there):"
  callgrind_annotate --auto=yes --show-percs=no "$out" 2>/dev/null |
    awk -v total="$total" '
      /Auto-annotated source: .*model\/generator\.cpp/ { inside = 1; next }
      /Auto-annotated source:/ { inside = 0 }
      inside && /^ *[0-9][0-9,]* +=>/ { v = $1; gsub(",", "", v); cost[here] += v; next }
      inside && /^ *[0-9][0-9,]* / {
        v = $1; gsub(",", "", v); here = $0; sub(/^ *[0-9,]+ +/, "", here); cost[here] += v; next
      }
      END { for (line in cost) printf "%5.1f%%  %s\n", 100 * cost[line] / total, line }' |
    sort -rn | sed -n '1,6s/^/    /p'
done
