#!/usr/bin/env bash
# Runs a fuzz target as CTest's fuzz runs do and fails when it fails, or when it tried
# fewer inputs a second than its floor: a target slowed down a hundredfold no longer
# fuzzes anything. The speed is counted from the moment libFuzzer starts on the seeds, so
# the program's start-up under the sanitizers, which on a loaded machine can take most
# of a short run, does not count.
#   fuzzrun.sh FLOOR PROGRAM ARGUMENTS...   (FLOOR in inputs a second, to a tenth: 12 or 0.3)
set -uo pipefail
shopt -s lastpipe
floor=$1
shift
whole=${floor%.*}
tenth=0
[[ $floor == *.* ]] && tenth=${floor#*.}
floor_tenths=$((10#$whole * 10 + 10#$tenth))

micros() { echo "${EPOCHREALTIME/./}"; }

start=""
finish=""
runs=0
"$@" 2>&1 | while IFS= read -r line; do
  printf '%s\n' "$line"
  if [[ -z $start && ($line == "INFO: seed corpus:"* || $line =~ ^#[0-9]+[[:space:]]+INITED) ]]; then
    start=$(micros)
  elif [[ $line =~ ^#([0-9]+)[[:space:]]+DONE ]]; then
    runs=${BASH_REMATCH[1]}
    finish=$(micros)
  fi
done
status=${PIPESTATUS[0]}
name=$(basename "$1")
if ((status != 0)); then
  echo "$name failed (exit status $status)"
  exit 1
fi
if [[ -z $start || -z $finish ]]; then
  echo "$name: no start on the seeds or no end in its output"
  exit 1
fi
elapsed=$((finish - start))
tenths=$((elapsed > 0 ? runs * 10000000 / elapsed : runs * 10))
speed=$((tenths / 10)).$((tenths % 10))
if ((tenths < floor_tenths)); then
  echo "$name tried $speed inputs a second, below its floor of $floor"
  exit 1
fi
echo "$name: $speed inputs a second (floor $floor)"
