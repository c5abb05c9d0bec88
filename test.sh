#!/usr/bin/env bash
# Installs what is missing, checks that the presets it does not build (debug, fuzz)
# still configure, then builds and runs every test in two builds: the
# optimised build (clang, benchmarks compiled too), which runs the whole-program plays
# too long for the sanitizers, and one clang build that serves both every unit test
# under AddressSanitizer + UndefinedBehaviorSanitizer and a short run of each fuzz
# target, the recorded demo replayed in both builds (tools/replay/replay.sh), the
# screens toured in both (tools/tour/tour.sh) and the game played in a real window on a
# private X server in both (tools/window/window.sh). Prints
# the time of each stage at the end, wall and processor, also when a stage fails.
set -euo pipefail
cd "$(dirname "$0")"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
jobs=$(nproc)
# Some test programs spend seconds waiting on purpose (a silent network peer's time-out),
# so the test stages run one program more than there are cores.
test_jobs=$((jobs + 1))

# The processor time (user + system, in clock ticks) of the finished children of the
# shell that asks: on a shared machine a stage's wall time says little, its processor
# time much more.
# child_ticks VAR: sets VAR to it (not called as $(...), whose subshell would ask).
ticks=$(getconf CLK_TCK)
child_ticks() {
  local var=$1 fields
  read -r fields </proc/$BASHPID/stat
  fields=${fields##*) }
  # cutime and cstime: the 16th and 17th fields, the 14th and 15th after the name.
  set -- $fields
  printf -v "$var" '%d' $((${14} + ${15}))
}

stages=()
behind_pids=()
behind_logs=()
started=$(date +%s)
report() {
  local status=$?
  # A stage still running in the background (one in front of it failed) is stopped.
  local i
  for i in "${!behind_pids[@]}"; do
    pkill -P "${behind_pids[$i]}" 2>/dev/null || true
    kill "${behind_pids[$i]}" 2>/dev/null || true
    wait "${behind_pids[$i]}" 2>/dev/null || true
    rm -f "${behind_logs[$i]}"
  done
  echo
  echo "=== stage times"
  local line
  for line in "${stages[@]}"; do
    echo "$line"
  done
  local cpu
  child_ticks cpu
  local total=$(($(date +%s) - started))
  cpu=$((cpu / ticks))
  printf '%-26s %3dm%02ds   cpu %3dm%02ds\n' "total" $((total / 60)) $((total % 60)) $((cpu / 60)) $((cpu % 60))
  exit $status
}
trap report EXIT

# stage NAME COMMAND...: runs the command and records how long it took, and the
# processor time it used. The command runs in a subshell of its own, so that the
# background stages that end meanwhile are not counted with it.
stage() {
  local name=$1
  shift
  echo "=== $name"
  local t0 cpu_file c=0
  t0=$(date +%s)
  cpu_file=$(mktemp "${TMPDIR:-/tmp}/tavrosk-cpu-XXXXXX")
  local status=0
  (
    status=0
    "$@" || status=$?
    child_ticks c
    echo "$c" >"$cpu_file"
    exit $status
  ) || status=$?
  read -r c <"$cpu_file" || true
  rm -f "$cpu_file"
  local t=$(($(date +%s) - t0))
  c=$((c / ticks))
  local mark=""
  ((status == 0)) || mark="  (failed)"
  stages+=("$(printf '%-26s %3dm%02ds   cpu %3dm%02ds%s' "$name" $((t / 60)) $((t % 60)) $((c / 60)) $((c % 60)) "$mark")")
  return $status
}

# (Called under ||, where set -e does not hold: hence the &&.)
build() {
  local preset=$1
  shift
  cmake --preset "$preset" "$@" >/dev/null && cmake --build --preset "$preset" -j "$jobs"
}
# build_first PRESET TARGET...: configures the preset and builds only the targets given.
build_first() {
  local preset=$1
  shift
  cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs" --target "$@"
}

# behind NAME COMMAND...: starts a stage in the background, its output kept aside, so
# that it fills the cores the next stages leave idle (a test run's last long program, a
# single replay, a program that mostly waits); join waits for the earliest still
# running, prints its output and records it like stage does.
behind() {
  local name=$1 log
  shift
  log=$(mktemp "${TMPDIR:-/tmp}/tavrosk-stage-XXXXXX")
  echo "=== $name (alongside the next stages; its output follows when it ends)"
  (
    status=0
    stage "$name" "$@" || status=$?
    echo "${stages[-1]}"
    exit $status
  ) >"$log" 2>&1 &
  behind_pids+=($!)
  behind_logs+=("$log")
}
join() {
  local status=0 pid=${behind_pids[0]} log=${behind_logs[0]}
  wait "$pid" || status=$?
  # The stage ran in a subshell: its time comes back as its output's last line.
  head -n -1 "$log"
  stages+=("$(tail -n 1 "$log")")
  rm -f "$log"
  behind_pids=("${behind_pids[@]:1}")
  behind_logs=("${behind_logs[@]:1}")
  return $status
}

# Every preset the docs name configures: the two this command does not build (debug,
# fuzz) are configured into a folder of their own, which goes again (a few seconds).
presets() {
  local preset dir status=0
  for preset in debug fuzz; do
    dir=$(mktemp -d "${TMPDIR:-/tmp}/tavrosk-preset-XXXXXX")
    if ! cmake --preset "$preset" -B "$dir" >"$dir.log" 2>&1; then
      cat "$dir.log"
      echo "test.sh: the $preset preset does not configure" >&2
      status=1
    fi
    rm -rf "$dir" "$dir.log"
  done
  return $status
}

stage "dependencies" tools/install-deps.sh
behind "presets: configure" presets
# The unit tests run once, in the sanitizer build, which checks more; compiling them a
# second time, optimised, cost a third of a 2-core machine's time. The optimised build
# keeps the programs that play the whole game (WHOLE in their folder's list).
stage "release: build" build release -DTAVROSK_TEST_SET=whole
join
behind "release: whole plays" ctest --preset release -j "$test_jobs" --no-tests=error
# The transport's tests spend most of two minutes waiting on real sockets for silences
# and time-outs: built first, they wait beside the rest of the build and the other tests.
transport='^platform_net_tests$'
stage "asan: transport build" build_first asan platform_net_tests
join
behind "asan: transport tests" ctest --preset asan --no-tests=error -R "$transport"
stage "asan: build" build asan
# The game played in a window on its own X server with real X input, in both builds,
# beside the asan tests: it mostly waits at a person's pace.
behind "window: release + asan" tools/window/window.sh build/release build/asan
stage "asan: tests" ctest --preset asan -j "$test_jobs" --no-tests=error -LE fuzz -E "$transport"
join
join
# The recorded demo played to the mission's end in both builds: their per-frame digests
# and results.txt agree with each other and with the ones stored in tools/replay.
behind "replay: release + asan" tools/replay/replay.sh build/release build/asan
stage "asan: fuzz runs" ctest --preset asan -j "$jobs" --no-tests=error -L fuzz
# Every screen toured headless in both builds: the digests of their pixels agree with
# each other and with the list stored in tools/tour. It starts as the fuzz runs end,
# beside the replay's slower half.
stage "screens: release + asan" tools/tour/tour.sh build/release build/asan
join
