#!/usr/bin/env bash
# Plays the generated set's recorded demo (demo.rec) to the mission's end in each given
# build and checks that the per-frame digest logs and results.txt agree between the
# builds and with the ones stored beside this script. Each build also generates its own
# data set, and the sets must be the same bytes.
#
#   tools/replay/replay.sh [--store] [BUILD_DIR...]     (default: build/release build/asan)
#
# --store writes the first build's log and results.txt as the new stored ones (after the
# builds have agreed): run it when a change alters the simulation on purpose, and commit
# the two files with that change.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tool=replay
# shellcheck source=../checks.sh
source "$root/tools/checks.sh"
store=0
if [ "${1:-}" = "--store" ]; then
  store=1
  shift
fi
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=("$root/build/release" "$root/build/asan")

work=$(mktemp -d "${TMPDIR:-/tmp}/tavrosk-replay-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The set's files and their bytes as one hash, before the game writes into it.
set_hash() {
  (cd "$1" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum) | sha256sum | cut -d' ' -f1
}

pids=()
for i in "${!builds[@]}"; do
  b=${builds[$i]}
  for program in tools/gendata/gendata game/gamebeg/tavrosk; do
    if [ ! -x "$b/$program" ]; then
      echo "replay: $b/$program is missing; build the targets tavrosk and gendata first" >&2
      exit 1
    fi
  done
  run="$work/$i"
  mkdir -p "$run"
  "$b/tools/gendata/gendata" "$run/data"
  set_hash "$run/data" >"$run/set.hash"
  # The generated desktop.txt names the demo in a commented-out line.
  sed -i 's/^#PLAY demo.rec/PLAY demo.rec/' "$run/data/desktop.txt"
  grep -q '^PLAY demo.rec' "$run/data/desktop.txt" || { echo "replay: desktop.txt has no PLAY line" >&2; exit 1; }
  (
    status=0
    timeout 600 "$b/game/gamebeg/tavrosk" --headless --data "$run/data" --digest "$run/digests.txt" \
      >"$run/output.txt" 2>&1 || status=$?
    echo "$status" >"$run/status"
  ) &
  pids+=($!)
done
for p in "${pids[@]}"; do
  wait "$p"
done

failed=0
for i in "${!builds[@]}"; do
  run="$work/$i"
  ran_well "the game in ${builds[$i]}" "$run" || continue
  cp "$run/data/workarea/results.txt" "$run/results.txt"
  echo "replay: ${builds[$i]}: $(wc -l <"$run/digests.txt") frames, last $(tail -n 1 "$run/digests.txt")"
done
((failed == 0)) || exit 1

for i in "${!builds[@]}"; do
  ((i == 0)) && continue
  compare "generated data sets of ${builds[0]} and ${builds[$i]}" "$work/0/set.hash" "$work/$i/set.hash"
  compare "digest logs of ${builds[0]} and ${builds[$i]}" "$work/0/digests.txt" "$work/$i/digests.txt"
  compare "results of ${builds[0]} and ${builds[$i]}" "$work/0/results.txt" "$work/$i/results.txt"
done
((failed == 0)) || exit 1

if ((store)); then
  cp "$work/0/digests.txt" "$here/digests.txt"
  cp "$work/0/results.txt" "$here/results.txt"
  echo "replay: stored $here/digests.txt and $here/results.txt"
  exit 0
fi
compare "the digest log and the stored one" "$here/digests.txt" "$work/0/digests.txt"
compare "results.txt and the stored one" "$here/results.txt" "$work/0/results.txt"
if ((failed)); then
  echo "replay: if the simulation changed on purpose, run tools/replay/replay.sh --store and commit the two files" >&2
  exit 1
fi
echo "replay: the builds agree with each other and with the stored digests and results"
