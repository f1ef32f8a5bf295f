#!/usr/bin/env bash
# Takes the README's set-up the way a newcomer meets it: a clean Debian root
# (debootstrap's minimal variant plus git), the repository cloned into it,
# and the README's commands one after another, as root, with no display and
# no LANG.  For each command it reports whether it did what the README
# says, how long it took and which packages it pulled in; docs/setup.md keeps
# the figures of the last run.
#
#   scripts/newcomer.sh [--debian 12|13] [--ref REV] [STEP...]
#   scripts/newcomer.sh [--debian 12|13] --sizes
#
# STEP is run, test, package, bench, fuzz or screenshots; the default is a
# newcomer's order: run test package test.  "run" passes when ./run.sh builds
# the game and stops with status 2 because there is no display; every other
# step passes when its command ends with status 0.  REV (default HEAD) is the
# branch or tag to clone: only what is committed is taken.  --debian picks
# the release, 12 (bookworm, the default) or 13 (trixie); its packages come
# from the mirror this machine's apt uses.
#
# --sizes reports instead what each package set of scripts/install-deps.sh
# downloads and takes on disk (MiB) when installed into a clean root, the
# table of docs/setup.md.
#
# It needs root for chroot.  The clean root is made once with debootstrap (a
# few minutes) into build/debianN-base (Debian 12's is the one
# scripts/package.sh --chroot uses), and every run works in a fresh copy
# (build/newcomer-root), removed at the end.  Logs and the summary stay in
# build/newcomer/ (build/newcomer-debian13/ for Debian 13).  A whole run
# takes half an hour or more; it is not part of CI.
set -euo pipefail

say() { printf '== %s\n' "$*"; }
fail() {
  printf 'newcomer.sh: %s\n' "$*" >&2
  exit 1
}

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
rev=HEAD
sizes=0
release=12
while [ $# -gt 0 ]; do
  case "$1" in
    --debian)
      release=${2:?--debian needs a release, 12 or 13}
      shift
      ;;
    --ref)
      rev=${2:?--ref needs a revision}
      shift
      ;;
    --sizes) sizes=1 ;;
    -*) fail "unknown option $1" ;;
    *) break ;;
  esac
  shift
done
steps=("$@")
((${#steps[@]})) || steps=(run test package test)
for step in "${steps[@]}"; do
  case "$step" in
    run | test | package | bench | fuzz | screenshots) ;;
    *) fail "unknown step $step" ;;
  esac
done
commit=$(git -C "$root" rev-parse --verify "$rev^{commit}") || fail "no commit $rev"

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
"$root/scripts/install-deps.sh" clean-root
# shellcheck source=clean-root.sh
. "$root/scripts/clean-root.sh"

codename=$(clean_root_codename "$release")
base="$build/debian$release-base"
target="$build/newcomer-root"
((!sizes)) || target="$build/newcomer-sizes-root"
logs="$build/newcomer"
[ "$release" = 12 ] || logs="$build/newcomer-debian$release"
mkdir -p "$logs"
((sizes)) || rm -f "$logs"/*.log "$logs/summary.md"
clean_root_base "$base" "$release"
trap 'clean_root_leave "$target"' EXIT
clean_root_enter "$base" "$target" "$release"

# What a fresh login shell of root has: no display, no LANG.
inside() {
  $sudo chroot "$target" /usr/bin/env -i HOME=/root TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"
}
inside apt-get update -qq

# KiB to MiB, with a decimal where it is small.
mib() { awk -v k="$1" 'BEGIN { m = k / 1024; printf (m < 10 ? "%.1f" : "%.0f"), m }'; }

if ((sizes)); then
  # What apt would install for each set on the clean root, without
  # installing it: the packages' download and installed sizes added up.
  printf '| set | packages asked for | packages installed | download | installed |\n|---|---|---|---|---|\n'
  for set in "play" "play test" "play bench" "play fuzz" "play screenshots" "play package round-trip"; do
    # shellcheck disable=SC2086 # a set names several purposes
    mapfile -t packages < <("$root/scripts/install-deps.sh" --list $set)
    # "Inst name [old version] (...)" is an update of a package the root has:
    # downloaded, but not new on the disk.
    plan=$(inside apt-get install -s --no-install-recommends "${packages[@]}" | awk '/^Inst / { print $2, ($3 ~ /^\[/) }')
    mapfile -t fetched < <(awk '{ print $1 }' <<<"$plan")
    mapfile -t added < <(awk '$2 == 0 { print $1 }' <<<"$plan")
    ((${#added[@]})) || fail "apt plans nothing for the set '$set'"
    read -r download < <(inside apt-cache show --no-all-versions "${fetched[@]}" | awk '/^Size:/ { d += $2 } END { print d }')
    read -r kib < <(inside apt-cache show --no-all-versions "${added[@]}" | awk '/^Installed-Size:/ { i += $2 } END { print i }')
    printf '| %s | %d | %d | %s MiB | %s MiB |\n' "$set" "${#packages[@]}" "${#added[@]}" \
      "$(mib $((download / 1024)))" "$(mib "$kib")"
  done
  exit 0
fi

# The newcomer's starting point: git, and the repository cloned from a
# bundle of the commit.
inside apt-get install -y -qq --no-install-recommends git >/dev/null
git -C "$root" bundle create -q "$target/tmp/kelmarin.bundle" "$rev"
inside git -c advice.detachedHead=false clone -q /tmp/kelmarin.bundle /root/kelmarin
inside git -C /root/kelmarin checkout -q "$commit"

# Installed packages with their installed size (KiB), and the bytes of the
# package files apt has fetched so far (apt keeps them on Debian's default).
installed() {
  inside dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Installed-Size}\n' | awk '$1 == "ii" { print $2, $3 }' | sort
}
fetched() {
  find "$target/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'
}

summary="$logs/summary.md"
{
  echo "Clean Debian $release root (debootstrap --variant=minbase $codename, plus git; Debian $(cat "$target/etc/debian_version")), commit ${commit:0:12}, $(date '+%Y-%m-%d %H:%M')"
  echo "$(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p;T;q' /proc/cpuinfo)"
  echo
  echo "| # | command | result | time | new packages | downloaded | installed |"
  echo "|---|---|---|---|---|---|---|"
} >"$summary"
cat "$summary"

failed=0
number=0
total_seconds=0
for step in "${steps[@]}"; do
  number=$((number + 1))
  case "$step" in
    run) command=./run.sh ;;
    test) command=./test.sh ;;
    bench) command=./bench.sh ;;
    fuzz) command=./fuzz.sh ;;
    package) command=scripts/package.sh ;;
    screenshots) command=scripts/screenshots.sh ;;
  esac
  log="$logs/$number-$step.log"
  say "$command (log: $log)"
  before=$(installed)
  fetched_before=$(fetched)
  start=$(date +%s)
  status=0
  inside bash -c "cd /root/kelmarin && $command" >"$log" 2>&1 </dev/null || status=$?
  seconds=$(($(date +%s) - start))
  total_seconds=$((total_seconds + seconds))
  new=$(comm -13 <(echo "$before") <(installed))
  count=$(grep -c . <<<"$new" || true)
  kib=$(awk '{ s += $2 } END { print s + 0 }' <<<"$new")
  bytes=$(($(fetched) - fetched_before))

  ok=0
  if [ "$step" = run ]; then
    expected="status 2, needs a display"
    [ "$status" -eq 2 ] && grep -q 'needs a display' "$log" && ok=1
  else
    expected="status 0"
    [ "$status" -eq 0 ] && ok=1
  fi
  if ((ok)); then result="passed"; else result="FAILED (status $status; expected $expected)"; fi
  ((ok)) || failed=1
  row=$(printf '| %d | `%s` | %s | %d min %02d s | %d | %s MiB | %s MiB |' "$number" "$command" "$result" \
    $((seconds / 60)) $((seconds % 60)) "$count" "$(mib $((bytes / 1024)))" "$(mib "$kib")")
  echo "$row" | tee -a "$summary"
  ((ok)) || tail -n 30 "$log"
done

total_kib=$(installed | awk '{ s += $2 } END { print s + 0 }')
echo | tee -a "$summary"
{
  echo "All commands: $((total_seconds / 60)) min $((total_seconds % 60)) s."
  echo "Installed in the root at the end: $(installed | wc -l) packages, $(mib "$total_kib") MiB."
} | tee -a "$summary"
say "summary in $summary"
exit "$failed"
