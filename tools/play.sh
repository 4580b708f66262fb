#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts the game.
# Arguments are passed to the game (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target kerbside
exec build/release/kerbside "$@"
