#!/bin/sh
# Runs one Windows test process under Wine; CTest's emulator for the cross
# builds (tests/win/GTestFromSource.cmake).
#   wine-test-run.sh wine program.exe [arguments...]
#
# One rerun, for one case only: the Linux process died of SIGSEGV after
# GoogleTest printed that every test passed and none failed. That is Wine
# 8.0's 32-bit loader ending a process while one of its threads is still
# starting (tests/win/WineTestMain.cpp waits for such threads, and
# tests/win/test_win_exit.cpp checks it does); a fault of the Windows program
# itself exits 3 instead. Each rerun is announced on stderr and appended to
# $QV_WINE_RERUN_LOG, which tools/win/test.sh counts in its summary. Every
# other outcome stands as it is.
set -u
# A file, not a pipe: Wine's helper processes may hold a pipe open.
out=$(mktemp) || exit 1
trap 'rm -f "$out"' EXIT
"$@" >"$out" 2>&1
rc=$?
cat "$out"
if [ $rc -eq 139 ] && grep -q '^\[  PASSED  \]' "$out" && ! grep -q '^\[  FAILED  \]' "$out"; then
    line="[wine-rerun] SIGSEGV at exit after every test passed, run again: $*"
    echo "$line" >&2
    if [ -n "${QV_WINE_RERUN_LOG:-}" ]; then echo "$line" >>"$QV_WINE_RERUN_LOG"; fi
    "$@" >"$out" 2>&1
    rc=$?
    cat "$out"
fi
exit $rc
