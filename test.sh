#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in two builds: the
# optimised build (clang, benchmarks compiled too) and one clang build that serves both
# the AddressSanitizer + UndefinedBehaviorSanitizer tests and a short run of each fuzz
# target, and the recorded demo replayed in both builds (tools/replay/replay.sh). Prints
# the time of each stage at the end, also when a stage fails.
set -euo pipefail
cd "$(dirname "$0")"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
jobs=$(nproc)

stages=()
started=$(date +%s)
report() {
  local status=$?
  echo
  echo "=== stage times"
  local line
  for line in "${stages[@]}"; do
    echo "$line"
  done
  local total=$(($(date +%s) - started))
  printf '%-26s %3dm%02ds\n' "total" $((total / 60)) $((total % 60))
  exit $status
}
trap report EXIT

# stage NAME COMMAND...: runs the command and records how long it took.
stage() {
  local name=$1
  shift
  echo "=== $name"
  local t0
  t0=$(date +%s)
  local status=0
  "$@" || status=$?
  local t=$(($(date +%s) - t0))
  local mark=""
  ((status == 0)) || mark="  (failed)"
  stages+=("$(printf '%-26s %3dm%02ds%s' "$name" $((t / 60)) $((t % 60)) "$mark")")
  return $status
}

# (Called under ||, where set -e does not hold: hence the &&.)
build() {
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$jobs"
}

stage "dependencies" tools/install-deps.sh
stage "release: build" build release
stage "release: tests" ctest --preset release -j "$jobs" --no-tests=error
stage "asan: build" build asan
stage "asan: tests" ctest --preset asan -j "$jobs" --no-tests=error -LE fuzz
# The recorded demo played to the mission's end in both builds: their per-frame digests
# and results.txt agree with each other and with the ones stored in tools/replay.
stage "replay: release + asan" tools/replay/replay.sh build/release build/asan
stage "asan: fuzz runs" ctest --preset asan -j "$jobs" --no-tests=error -L fuzz
