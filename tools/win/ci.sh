#!/bin/sh
# CI entry for the Windows deliverables: prepares the machine (as root),
# cross-builds each deliverable and runs its tests under Wine.
# Works from a clean clone on Debian 12.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
deliverables=${QV_WIN_DELIVERABLES:-vst2 aax}

sh "$root/tools/win/setup.sh"
for d in $deliverables; do
    echo "[win-ci] building $d"
    sh "$root/tools/win/build.sh" "$d"
    echo "[win-ci] testing $d under Wine"
    sh "$root/tools/win/test.sh" "$d"
done
echo "[win-ci] all Windows deliverables built and tested: $deliverables"
