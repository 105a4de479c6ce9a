#!/bin/bash
# Fails when a tracked C++ source differs from what .clang-format makes of
# it; `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "format: every C++ source follows .clang-format"
