#!/usr/bin/env bash
# Installs the Debian packages Voltikon builds with, when any is missing (via sudo when not root).
set -euo pipefail
pkgs=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
      libsdl2-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libglm-dev nlohmann-json3-dev libstb-dev
      googletest libgtest-dev libbenchmark-dev fonts-dejavu-core clang-format strace valgrind python3 git
      mono-mcs mono-runtime)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}"
fi
