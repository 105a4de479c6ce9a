#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz and runs each for a bounded time
# on the committed seeds. Exits non-zero when a target crashes or fails.
#   QV_FUZZ_SECONDS  time per target (default 30)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
secs=${QV_FUZZ_SECONDS:-30}
targets=(fuzz_vst_setchunk fuzz_state_readers)

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found (scripts/deps.sh fuzz installs it)" >&2
  exit 1
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DQV_BUILD_FUZZ=ON -DQV_SANITIZE=ON \
  -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF -DQV_BUILD_TOOLS=OFF -DQV_BUILD_ARTWORK=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

status=0
for t in "${targets[@]}"; do
  # New inputs go to a scratch copy; the committed seeds stay as they are.
  work="$build/corpus/$t"
  mkdir -p "$work" "$build/artifacts"
  echo "fuzz: $t for ${secs}s"
  if ! "$build/fuzz/$t" -max_total_time="$secs" -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$t-" "$work" "$root/fuzz/corpus/$t"; then
    echo "fuzz: $t FAILED (artifacts in $build/artifacts)" >&2
    status=1
  fi
done
if [ "$status" -eq 0 ]; then
  echo "fuzz: ${#targets[@]} passed, 0 failed"
else
  echo "fuzz: targets failed" >&2
fi
exit "$status"
