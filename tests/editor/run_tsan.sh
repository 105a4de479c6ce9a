#!/bin/bash
# ThreadSanitizer check of the editor with audio running: builds the editor
# tests with -fsanitize=thread in build/tsan and runs the thread test, in
# which one thread processes blocks (marking the meters dirty), one redraws
# and takes mouse input, and one sets parameters as a host does. Any
# reported race fails the run.
#
#   tests/editor/run_tsan.sh              # from the repository root
#   BUILD_DIR=/tmp/tsan tests/editor/run_tsan.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build/tsan}
flags="-fsanitize=thread -fno-omit-frame-pointer -g"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DQV_BUILD_BENCH=OFF -DQV_BUILD_TOOLS=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
  -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread > /dev/null
cmake --build "$build" -j"$(nproc)" --target test_editor_threads test_graphics
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
{
  "$build/tests/editor/test_editor_threads" &&
    "$build/tests/graphics/test_graphics" --gtest_filter='Control.*:Faders.*'
} > "$build/tsan.log" 2>&1 || {
  grep -v '^Gain=' "$build/tsan.log" | tail -60
  echo "tsan: FAILED (full log: $build/tsan.log)"
  exit 1
}
grep -E '^\[  (PASSED|FAILED) ' "$build/tsan.log"
echo "tsan: no data races"
