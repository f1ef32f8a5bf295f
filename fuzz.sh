#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (plus AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for a bounded
# time, starting from its seed corpus in fuzz/corpus/<target>/.
#
#   ./fuzz.sh                      every target, 60 s each
#   FUZZ_SECONDS=600 ./fuzz.sh     longer
#   ./fuzz.sh val read_words       some targets only
#
# New inputs that reach new code go to build-fuzz/corpus/<target>/; an input
# that breaks an invariant or trips a sanitizer is saved as
# build-fuzz/findings/<target>/crash-* (or leak-*, timeout-*) and the script
# fails.  Replay one with: build-fuzz/fuzz/fuzz_<target> <file>
set -euo pipefail
cd "$(dirname "$0")"

seconds="${FUZZ_SECONDS:-60}"
build="${FUZZ_BUILD_DIR:-build-fuzz}"
targets=("$@")
if ((${#targets[@]} == 0)); then targets=(val letters read_words place_words); fi

# CMake still configures the whole tree, so the game's own needs come too.
scripts/install-deps.sh play fuzz

# The game's libraries get the coverage hooks too (fuzzer-no-link); only the
# targets link libFuzzer's main.  Nothing of Qt is built.
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DKELMARIN_BENCH=OFF -DKELMARIN_FUZZERS=ON \
    "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
fi
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  echo "== fuzz_$t for ${seconds} s"
  if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=4096 \
      -print_final_stats=1 -artifact_prefix="$build/findings/$t/" \
      "$build/corpus/$t" "fuzz/corpus/$t" 2> "$build/fuzz_$t.log"; then
    failed+=("$t")
    tail -n 40 "$build/fuzz_$t.log"
  fi
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$build/fuzz_$t.log" || true
done

if ((${#failed[@]})); then
  echo "Findings in: ${failed[*]} (see $build/findings/)" >&2
  exit 1
fi
echo "No findings in: ${targets[*]}"
