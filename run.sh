#!/usr/bin/env bash
# Installs what building and playing need, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh play
scripts/configure.sh play
cmake --build build --target kelmarin

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
Kelmarin is a desktop game and needs a display, but neither DISPLAY nor
WAYLAND_DISPLAY is set. Start ./run.sh from a desktop session, or run the game
on a virtual X server:

    xvfb-run -a ./build/app/kelmarin
MSG
  exit 2
fi
exec ./build/app/kelmarin "$@"
