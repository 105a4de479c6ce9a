#!/bin/sh
# Prepares a Debian 12 machine for the Windows cross builds and their Wine
# tests: the packages of the groups build, display and windows of
# scripts/deps.sh (mingw-w64, static mingw zlib, Wine 64 and 32 bit, Xvfb,
# the GoogleTest sources), after the i386 architecture and deb-src lines
# they need, and a static libpng cross-built per target from Debian's own
# source package (Debian ships no mingw libpng).
#
# Run as root. Safe to run again: finished steps are skipped.
#
#   QUORVENTA_WIN_PREFIX  install root, default /opt/quorventa-win
#                         (libpng goes to $QUORVENTA_WIN_PREFIX/x86_64 and /i686;
#                         the toolchain files read the same variable)
#   QUORVENTA_WIN_WORK    scratch dir for the libpng sources and builds,
#                         default /tmp/quorventa-win-build
set -eu

PREFIX_ROOT=${QUORVENTA_WIN_PREFIX:-/opt/quorventa-win}
WORK=${QUORVENTA_WIN_WORK:-/tmp/quorventa-win-build}
SRC_LIST=/etc/apt/sources.list.d/quorventa-deb-src.sources
TARGETS="x86_64 i686"

log() { printf '[setup] %s\n' "$*"; }
die() { printf '[setup] error: %s\n' "$*" >&2; exit 1; }

[ "$(id -u)" = 0 ] || die "run as root"

script_dir=$(cd "$(dirname "$0")" && pwd)
toolchain_dir=$(cd "$script_dir/../../cmake/toolchains" && pwd) \
    || die "cmake/toolchains not found next to tools/win"

export DEBIAN_FRONTEND=noninteractive
t_all=$(date +%s)

# --- packages ---------------------------------------------------------------
need_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    log "adding architecture i386"
    dpkg --add-architecture i386
    need_update=1
fi

# Source lines of our own, so that the stock sources stay untouched.
if [ ! -f "$SRC_LIST" ]; then
    log "adding deb-src lines ($SRC_LIST)"
    cat >"$SRC_LIST" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    need_update=1
fi

t0=$(date +%s)
if [ "$need_update" = 1 ]; then
    log "apt-get update"
    apt-get update -qq
fi
bash "$script_dir/../../scripts/deps.sh" build display windows
log "packages done in $(( $(date +%s) - t0 )) s"

for t in x86_64 i686; do
    command -v "$t-w64-mingw32-g++-posix" >/dev/null || die "$t-w64-mingw32-g++-posix missing"
    [ -f "/usr/$t-w64-mingw32/lib/libz.a" ] || die "/usr/$t-w64-mingw32/lib/libz.a missing"
done
command -v wine >/dev/null || die "wine missing"

# --- libpng, static, per target --------------------------------------------
mkdir -p "$WORK"
src=""
find_src() { src=$(find "$WORK" -maxdepth 1 -type d -name 'libpng1.6-*' | sort | tail -n 1); }
find_src
if [ -z "$src" ]; then
    t0=$(date +%s)
    log "fetching Debian source of libpng1.6 into $WORK"
    # apt drops privileges to _apt for downloads; give it a directory it may write.
    chmod 0777 "$WORK"
    # The mirror may list a newer source (e.g. on debian-security) than it
    # serves; fall back to the older versions it lists, newest first.
    if ! (cd "$WORK" && apt-get source -qq libpng1.6 >/dev/null 2>&1); then
        for v in $(apt-cache showsrc libpng1.6 | sed -n 's/^Version: //p' | sort -Vru); do
            log "latest source not served, trying libpng1.6=$v"
            (cd "$WORK" && apt-get source -qq "libpng1.6=$v" >/dev/null 2>&1) && break
        done
    fi
    find_src
    [ -n "$src" ] || die "apt-get source libpng1.6 produced no source tree"
    log "source fetched in $(( $(date +%s) - t0 )) s"
fi
version=$(sed -n 's/^#define PNG_LIBPNG_VER_STRING "\(.*\)"/\1/p' "$src/png.h")
[ -n "$version" ] || die "cannot read libpng version from $src/png.h"

for t in $TARGETS; do
    prefix=$PREFIX_ROOT/$t
    stamp=$prefix/.libpng-$version
    if [ -f "$stamp" ] && [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/include/png.h" ]; then
        log "libpng $version for $t already in $prefix"
        continue
    fi
    t0=$(date +%s)
    log "building libpng $version for $t into $prefix"
    bdir=$WORK/libpng-$t
    rm -rf "$bdir"
    cmake -S "$src" -B "$bdir" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain_dir/mingw-$t.cmake" \
        -DQUORVENTA_WIN_PREFIX="$PREFIX_ROOT" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_EXECUTABLES=ON \
        -DSKIP_INSTALL_FILES=OFF >"$bdir.configure.log" 2>&1 \
        || { tail -n 30 "$bdir.configure.log" >&2; die "libpng configure failed for $t"; }
    cmake --build "$bdir" -j"$(nproc)" >"$bdir.build.log" 2>&1 \
        || { tail -n 30 "$bdir.build.log" >&2; die "libpng build failed for $t"; }
    cmake --install "$bdir" >"$bdir.install.log" 2>&1 \
        || { tail -n 30 "$bdir.install.log" >&2; die "libpng install failed for $t"; }
    [ -f "$prefix/lib/libpng16.a" ] || die "libpng16.a not installed for $t"
    rm -f "$prefix"/.libpng-*
    touch "$stamp"
    log "libpng for $t done in $(( $(date +%s) - t0 )) s"
done

log "all done in $(( $(date +%s) - t_all )) s"
