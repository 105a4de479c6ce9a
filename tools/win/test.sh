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
# Each test process runs through tools/win/wine-test-run.sh, which reruns it
# once for Wine's own SIGSEGV at exit (and only for that); the reruns are
# listed and counted here, never passed over in silence.
QV_WINE_RERUN_LOG=$build/wine-reruns.log
export QV_WINE_RERUN_LOG
: >"$QV_WINE_RERUN_LOG"
sh "$env" run "$build" ctest --test-dir "$build" --output-on-failure -j"$(nproc)" \
    ${exclude:+-E "$exclude"} "$@" || rc=$?
sh "$env" stop "$build"
cat "$QV_WINE_RERUN_LOG"
echo "[win-test] $target: $(grep -c . "$QV_WINE_RERUN_LOG") test process(es) rerun after Wine's SIGSEGV at exit"
exit $rc
