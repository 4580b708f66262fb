#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need. As root it installs what is
# missing; otherwise it prints the one command to run and fails.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libepoxy-dev libgl1-mesa-dri libglm-dev libbullet-dev libopenal-dev
    libsqlite3-dev nlohmann-json3-dev libstb-dev libcli11-dev libspdlog-dev libfmt-dev
    fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
    python3 libgles-dev glslang-tools
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
    echo "Missing packages. Run this once, then try again:"
    echo "  sudo apt-get install ${missing[*]}"
    exit 1
fi
