#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the optimised build
# (benchmarks compiled too), the AddressSanitizer + UndefinedBehaviorSanitizer
# build, and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for preset in release asan fuzz; do
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" --no-tests=ignore
done
