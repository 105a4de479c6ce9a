#!/bin/bash
# Installs every Debian package the Linux build and its tests need.
# Safe to run again: when everything is installed it does nothing.
# Run as root (or with sudo available).
set -euo pipefail

# ==== packages: one per line, with what needs them; add yours here ====
PACKAGES=(
  # build
  cmake
  make
  g++
  pkg-config
  git
  # framework and plug-in
  libpng-dev
  zlib1g-dev
  libx11-dev
  # tests and benchmarks
  libgtest-dev
  libbenchmark-dev
  # qvhost (WAV files)
  libsndfile1-dev
  # editor tests run under a virtual X server
  xvfb
  xauth
  # fuzzing (libFuzzer, sanitizers)
  clang
  libclang-rt-14-dev
  # real hosts whose plug-in scanners the tests run
  ardour
  qtractor
)
# ==== end of packages ====

missing=()
for p in "${PACKAGES[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all ${#PACKAGES[@]} packages installed"
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "deps: run as root to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "deps: done"
