#!/usr/bin/env bash
# The game's main job, as a player starts it: builds the release preset (every target), runs
# the README's play command headless on fresh data folders — the start-up scene into the menu,
# then the gameplay scene with a replay driving the bus — and, as root, installs the .deb and
# starts the installed game. Fails on a non-zero exit or an error line in the log.
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)"

# Runs the game with the given arguments and data folder, keeps its output, and fails with the
# offending lines if it exits non-zero or logs an error.
run_game() {
    local name=$1 dir=$2
    shift 2
    local out="$work/$name.out"
    if ! "$@" --data-dir "$dir" >"$out" 2>&1; then
        echo "smoke: $name exited with $?:" >&2
        tail -n 20 "$out" >&2
        return 1
    fi
    if grep -h -E '\[(error|critical)\]' "$out" "$dir/kerbside.log" >&2; then
        echo "smoke: $name logged errors (above)" >&2
        return 1
    fi
}

expect_line() {
    local name=$1 pattern=$2
    if ! grep -q -E "$pattern" "$work/$name.out"; then
        echo "smoke: $name never logged '$pattern'" >&2
        tail -n 20 "$work/$name.out" >&2
        return 1
    fi
}

run_game menu "$work/menu" tools/play.sh --headless --frames 700 --dt 0.016
expect_line menu 'Scene 1 \(_MainMenu\) active'

# Eight seconds of driving: pull away, steer right, then brake to a stop.
replay="$work/drive.kin"
{
    echo "kerbside-input 1 0 0"
    for i in $(seq 0 399); do
        if [ "$i" -lt 250 ]; then pedals=1000; else pedals=0100; fi
        if [ "$i" -ge 100 ] && [ "$i" -lt 150 ]; then pedals=${pedals:0:3}1; fi
        echo "$pedals 0000 0 0"
    done
} >"$replay"
run_game drive "$work/drive" tools/play.sh --headless --scene 2 --frames 450 --dt 0.02 \
    --replay "$replay"
expect_line drive 'Scene 2 \(.*\) active'
expect_line drive 'Replay finished its 400 steps'

if [ "$(id -u)" -eq 0 ]; then
    (cd build/release && cpack >/dev/null)
    deb=$(ls build/release/kerbside_*_"$(dpkg --print-architecture)".deb)
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -qq "./$deb" >/dev/null
    # From outside the source tree, so only the installed data can be found.
    (cd / && run_game installed "$work/installed" kerbside --headless --frames 700 --dt 0.016)
    expect_line installed 'Game data from /usr/share/kerbside'
    expect_line installed 'Scene 1 \(_MainMenu\) active'
    apt-get remove -y -qq kerbside >/dev/null
else
    echo "smoke: not root, so the .deb is not installed and tried"
fi
echo "smoke: release build, menu, drive and package all good"
