#!/bin/sh
# Cross-builds one Windows deliverable with mingw-w64.
#   tools/win/build.sh vst2    Quorventa.dll, 64-bit VST 2.4, in Kalvex/build-win/vst2/
#   tools/win/build.sh aax     Quorventa.aaxplugin, 32-bit AAX, in Kalvex/build-win/aax/
# Extra arguments go to the CMake configure step. Needs tools/win/setup.sh
# to have run once (as root). QV_WIN_BUILD_TYPE defaults to Release.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
target=${1:-}
[ $# -gt 0 ] && shift
case $target in
vst2) arch=x86_64 ;;
aax) arch=i686 ;;
*) echo "usage: $0 vst2|aax [cmake options...]" >&2; exit 2 ;;
esac
build=$root/Kalvex/build-win/$target
cmake -S "$root" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE="${QV_WIN_BUILD_TYPE:-Release}" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DQV_WIN_DELIVERABLE="$target" "$@"
cmake --build "$build" -j"$(nproc)"
