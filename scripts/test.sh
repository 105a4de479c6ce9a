#!/bin/bash
# Builds everything (release) and runs every test, under a virtual X
# server so the editor tests have a display.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/deps.sh"
cmake --preset release
cmake --build --preset release
xvfb-run -a ctest --preset release
