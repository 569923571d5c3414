#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian 12 machine; does nothing for
# packages already present. Runs apt-get as root (directly, or through sudo).
set -euo pipefail

packages=(
  build-essential cmake git
  libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev
  python3
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  # The fuzz targets: clang with libFuzzer and its sanitizer runtimes.
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
export DEBIAN_FRONTEND=noninteractive
as_root apt-get update
as_root apt-get install -y --no-install-recommends "${missing[@]}"
