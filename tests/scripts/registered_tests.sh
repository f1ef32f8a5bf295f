#!/usr/bin/env bash
# Checks that ctest has every test of the tree registered: a test whose
# registration hangs on a condition (a tool found, an option) drops out
# unseen when the condition is misspelt, and the run is one test shorter
# with nothing failing.
#
#   tests/scripts/registered_tests.sh BUILD_DIR
#
# The GoogleTest suites are left out: their tests are listed from the test
# programs themselves.  Options that register tests are read from the build
# folder's cache, as configure.sh and test.sh set them.
set -uo pipefail
build=${1:?usage: tests/scripts/registered_tests.sh BUILD_DIR}
expected=(
  a11y_cell_extents a11y_one_application a11y_orca a11y_screen_reader_bus desktop_file_valid
  desktop_gnome_xwayland docs_links docs_links_check installed_tree_valid installed_menu_entry_starts
  leftovers_script manual_page_keys menu_entry_check metainfo_check metainfo_valid registered_tests
  ui_accessibility_events ui_title_font_both_families
  fuzz_corpus.letters fuzz_corpus.place_words fuzz_corpus.read_words fuzz_corpus.val
)
option_on() { grep -qx "$1:BOOL=ON" "$build/CMakeCache.txt"; }
option_on KELMARIN_PACKAGE_CHECKS && expected+=(deb_package_contents)
option_on KELMARIN_BENCH && expected+=(bench_once)

listed="$(ctest --test-dir "$build" -N 2>&1)" || { echo "ctest could not list the tests: $listed"; exit 1; }
missing=()
for name in "${expected[@]}"; do
  grep -Eq "Test +#[0-9]+: $name\$" <<<"$listed" || missing+=("$name")
done
if ((${#missing[@]})); then
  echo "FAIL: ctest in $build does not have these tests: ${missing[*]}"
  exit 1
fi
echo "PASS: all ${#expected[@]} tests registered"
