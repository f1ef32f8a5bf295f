#!/usr/bin/env bash
# Validates the metainfo file, or an installed tree, with the release's own
# appstreamcli as strictly as it goes (--strict: infos fail too), allowing
# only what the file must carry to be read by both Debian 12 and 13:
#
#   scripts/validate-metainfo.sh FILE
#   scripts/validate-metainfo.sh --tree DIR
#
# The file names its developer twice: <developer_name> for AppStream 0.16
# (Debian 12), whose software centres know nothing else, and <developer>,
# which AppStream 1.0 (Debian 13) asks for.  Each validator finds fault with
# the other release's entry, and 1.0 also misses a homepage, which the game
# does not have; 1.0 allows lowering exactly these two to pedantic for such
# cases.  0.16 can only lower all unknown tags at once, so its report is read
# to see that <developer> is the only one.
set -euo pipefail
command -v appstreamcli >/dev/null || {
  echo "appstreamcli is missing: run scripts/install-deps.sh test" >&2
  exit 1
}
mode=validate
if [ "${1:-}" = --tree ]; then
  mode=validate-tree
  shift
fi
target=${1:?usage: scripts/validate-metainfo.sh [--tree] PATH}

version=$(appstreamcli --version | sed -n 's/^AppStream version: *//p')
case "$version" in
  0.*)
    output=$(appstreamcli "$mode" --no-net --strict --pedantic --override=unknown-tag=pedantic "$target") || {
      echo "$output"
      exit 1
    }
    echo "$output"
    unknown=$(grep -o 'unknown-tag [^ ]*' <<<"$output" | sort -u)
    if [ -n "$unknown" ] && [ "$unknown" != "unknown-tag developer" ]; then
      echo "AppStream $version does not know these tags: $unknown" >&2
      exit 1
    fi
    ;;
  *)
    # One --override, the tags separated by commas: a second option replaces the first.
    appstreamcli "$mode" --no-net --strict \
      --override=developer-name-tag-deprecated=pedantic,url-homepage-missing=pedantic "$target"
    ;;
esac
