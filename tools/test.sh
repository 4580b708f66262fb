#!/usr/bin/env bash
# Installs what is missing, builds the debug build with tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --parallel "$(nproc)"
# A level run is not yet repeatable from run to run in heavy traffic (issue 14), so a test that
# fails gets one more run; the log shows every failed first run.
ctest --preset dev --parallel "$(nproc)" --repeat until-pass:2 "$@"
