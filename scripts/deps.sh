#!/bin/bash
# Installs the Debian packages of the groups asked for:
#   scripts/deps.sh build                       what scripts/demo.sh needs
#   scripts/deps.sh build tests display hosts   what scripts/test.sh needs
# Safe to run again: what is installed already is left alone, and when
# everything is there it does nothing. Run as root (or with sudo available).
set -euo pipefail

# ==== packages: a group, then its packages; the one list, add yours here ====
# build    the plug-ins and qvhost; all that scripts/demo.sh needs
# tests    the CTest suites and the benchmark
# display  the virtual X server the editor tests run on (Linux and Wine)
# hosts    the real hosts whose plug-in scanners tests/hosts/real_hosts.sh runs
# fuzz     clang and its runtimes (libFuzzer, sanitizers) for fuzz/run.sh
# style    clang-format for scripts/check-format.sh
# windows  the cross builds and their Wine tests; only through
#          tools/win/setup.sh, which adds the i386 architecture first
PACKAGES='
build    cmake make g++ pkg-config git
build    libpng-dev zlib1g-dev libx11-dev      # the framework and plug-in
build    libsndfile1-dev                       # qvhost: sound files
tests    libgtest-dev libbenchmark-dev
tests    libxtst-dev                           # the AAX editor test presses through XTest
display  xvfb xauth
hosts    ardour qtractor
fuzz     clang libclang-rt-14-dev
style    clang-format
windows  g++-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
windows  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix  # the posix thread model: std::thread, std::mutex
windows  gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix
windows  libz-mingw-w64-dev                    # static zlib
windows  wine wine64 wine32:i386
windows  googletest dpkg-dev                   # GoogleTest built per target; the libpng source build
'
# ==== end of packages ====

groups=$(sed 's/#.*//' <<<"$PACKAGES" | awk 'NF { print $1 }' | uniq | paste -sd ' ')
if [ $# -eq 0 ]; then
  echo "usage: $0 GROUP... (groups: $groups)" >&2
  exit 2
fi
wanted=()
for g in "$@"; do
  case " $groups " in
  *" $g "*) ;;
  *) echo "deps: no group '$g' (groups: $groups)" >&2; exit 2 ;;
  esac
  # shellcheck disable=SC2207 # package names are single words
  wanted+=($(sed 's/#.*//' <<<"$PACKAGES" | awk -v g="$g" '$1 == g { $1 = ""; print }'))
done

missing=()
for p in "${wanted[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all ${#wanted[@]} packages of $* installed"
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
