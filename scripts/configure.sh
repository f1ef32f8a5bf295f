#!/usr/bin/env bash
# Configures a build folder for a purpose; later calls only rebuild.
#
#   scripts/configure.sh PURPOSE [BUILD_DIR]     (BUILD_DIR defaults to ./build)
#
# play and package build the game alone, test adds the tests and the
# benchmarks, bench the benchmarks.  A folder configured first for playing
# needs neither GoogleTest nor Google Benchmark; a later purpose switches on
# what it needs and never switches anything off, so the commands can run in
# any order on the same folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
purpose=${1:?usage: scripts/configure.sh PURPOSE [BUILD_DIR]}
build="$(realpath -m "${2:-$root/build}")"

case "$purpose" in
  play | package) wanted=() ;;
  test) wanted=(BUILD_TESTING KELMARIN_BENCH) ;;
  bench) wanted=(KELMARIN_BENCH) ;;
  *)
    echo "configure.sh: unknown purpose '$purpose'" >&2
    exit 2
    ;;
esac

cache="$build/CMakeCache.txt"
if [ ! -f "$cache" ]; then
  options=(-DBUILD_TESTING=OFF -DKELMARIN_BENCH=OFF)
  for option in "${wanted[@]}"; do options+=("-D$option=ON"); done
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
  exit 0
fi

switch_on=()
for option in "${wanted[@]}"; do
  grep -qx "$option:BOOL=ON" "$cache" || switch_on+=("-D$option=ON")
done
if ((${#switch_on[@]})); then
  cmake "$build" "${switch_on[@]}"
fi
