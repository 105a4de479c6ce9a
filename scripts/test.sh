#!/bin/bash
# Builds everything (release) and runs its CTest suites under a virtual X
# server, so the editor tests have a display. The sanitizer, ThreadSanitizer,
# fuzzing and Windows runs are .ci/run's.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/deps.sh" build tests display hosts
cmake --preset release
cmake --build --preset release
xvfb-run -a ctest --preset release
