#!/bin/sh
# Runs a command N times; fails on the first run that does not exit 0 and
# shows that run's output.
#   run_repeatedly.sh N command [arguments...]
set -u
n=$1
shift
# A file, not a pipe: Wine's helper processes may hold a pipe open.
out=$(mktemp) || exit 1
trap 'rm -f "$out"' EXIT
i=1
while [ "$i" -le "$n" ]; do
    "$@" >"$out" 2>&1
    rc=$?
    if [ $rc -ne 0 ]; then
        cat "$out"
        if [ $rc -gt 128 ]; then why="died of signal $((rc - 128))"; else why="exited $rc"; fi
        echo "run $i of $n $why: $*" >&2
        exit 1
    fi
    i=$((i + 1))
done
echo "$n runs, each exited 0: $*"
