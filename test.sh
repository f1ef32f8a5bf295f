#!/usr/bin/env bash
# Installs what building and testing need, builds everything (the benchmarks
# too, so that CI sees them compile) and runs every test headless;
# then builds the same tree with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer into build-asan/ and runs every test again.
# Any sanitizer report fails the test that caused it, and so the run.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh play test
scripts/configure.sh test
cmake --build build

# Every process the tests start carries this marker in its environment, so
# that whatever outlives them is found after ctest (and ended): a run must
# leave the machine as it found it.
export KELMARIN_TEST_RUN="$$.$(date +%s%N)"
run_tests() {
  local status=0
  QT_QPA_PLATFORM=offscreen ctest "$@" || status=$?
  tests/support/leftovers.sh "KELMARIN_TEST_RUN=$KELMARIN_TEST_RUN" || status=1
  return "$status"
}
run_tests --test-dir build --output-on-failure -j2 --timeout 300

# The sanitizer build.  The options are exported before building because
# gtest_discover_tests runs each test binary once at build time to list its
# tests.  A sanitizer report aborts the process (no recovery), and leaks
# found at exit make it fail too.
sanitizers="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
if [ ! -f build-asan/CMakeCache.txt ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMARIN_BENCH=OFF -DKELMARIN_PACKAGE_CHECKS=OFF \
    "-DCMAKE_CXX_FLAGS=$sanitizers" "-DCMAKE_EXE_LINKER_FLAGS=$sanitizers"
fi
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake --build build-asan
run_tests --test-dir build-asan --output-on-failure -j2 --timeout 600
