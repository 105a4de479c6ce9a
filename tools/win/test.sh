#!/bin/sh
# Runs the Wine tests of one Windows build (after tools/win/build.sh).
#   tools/win/test.sh vst2|aax [ctest options...]
# The Wine session (prefix, Xvfb, wineserver) lives in the build folder and
# is started before ctest and stopped after it, whatever the outcome.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
target=${1:-}
[ $# -gt 0 ] && shift
case $target in
vst2 | aax) ;;
*) echo "usage: $0 vst2|aax [ctest options...]" >&2; exit 2 ;;
esac
build=$root/Kalvex/build-win/$target
[ -f "$build/CTestTestfile.cmake" ] || { echo "$build not built; run tools/win/build.sh $target" >&2; exit 1; }
# QV_WIN_TEST_EXCLUDE: a ctest -E pattern, for local runs only.
exclude=${QV_WIN_TEST_EXCLUDE:-}
env=$root/tools/win/wine-env.sh
sh "$env" start "$build"
rc=0
# A test process gets one rerun: Wine itself (the Linux process, not the
# Windows program, which exits 3 on any exception) was seen to die of
# SIGSEGV after a test had passed and printed its result, about once in a
# few hundred processes on a loaded machine. A real fault fails twice.
sh "$env" run "$build" ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --repeat until-pass:2 \
    ${exclude:+-E "$exclude"} "$@" || rc=$?
sh "$env" stop "$build"
exit $rc
