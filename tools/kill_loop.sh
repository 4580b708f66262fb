#!/usr/bin/env bash
# Kills the saved-progress store with SIGKILL at random moments of start-up and saves, ROUNDS
# times (750 unless given), and checks the file after each kill. The test suite runs 120.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-750}"
cmake --build --preset dev --target test_platform_prefs >/dev/null
KERBSIDE_KILL_ROUNDS="$rounds" build/dev/tests/test_platform_prefs \
    --gtest_filter='KillLoopTest.*' --gtest_brief=1 2>/dev/null
echo "kill loop: $rounds kills, no damaged store, no lost key"
