#!/usr/bin/env bash
# Tours the game's screens headless in each given build, on the generated sets, by the
# routes beside this script (menu.tour on the front end's set, mission.tour on the
# mission set, verdict.tour on the mission set with the developer keys on, alien.tour on the
# alien side's mission set, lobby.tour on the front end's set), and checks that the
# digests of the screens' pixels agree between the builds and with the stored list
# digests.txt.
#
#   tools/tour/tour.sh [--store] [--keep DIR] [BUILD_DIR...]   (default: build/release build/asan)
#
# --keep DIR leaves the first build's pictures in DIR (DIR/menu/NN-name.png, ...), to be
# looked at. --store writes the first build's digests as the new stored list (after the
# builds have agreed): run it when a change alters a screen on purpose, look at the
# pictures, and commit the list with that change.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tool=tour
# shellcheck source=../checks.sh
source "$root/tools/checks.sh"
store=0
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --store) store=1; shift ;;
    --keep) keep=$2; shift 2 ;;
    *) break ;;
  esac
done
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=("$root/build/release" "$root/build/asan")
routes=(menu mission verdict alien lobby)

work=$(mktemp -d "${TMPDIR:-/tmp}/tavrosk-tour-XXXXXX")
trap 'rm -rf "$work"' EXIT

for b in "${builds[@]}"; do
  for program in tools/gendata/gendata tools/tour/tour; do
    if [ ! -x "$b/$program" ]; then
      echo "tour: $b/$program is missing; build the targets tour and gendata first" >&2
      exit 1
    fi
  done
done
# The sets come from the first build's generator (tools/replay checks that every
# build's generator writes the same bytes); each run gets its own copy to write into.
for route in "${routes[@]}"; do
  flags=()
  case "$route" in menu | lobby) flags=(--menu) ;; esac
  [ "$route" = alien ] && flags=(--alien)
  "${builds[0]}/tools/gendata/gendata" "${flags[@]}" "$work/sets/$route"
done
# The verdict route ends its mission with the developer's lose key.
echo "DEBUG_ON" >>"$work/sets/verdict/desktop.txt"
# The menu route finds a human mission save in slot 2 that names mission 4 of an easy
# series (the set's series has 3): the header's 17 bytes, the score 1000.
printf 'QJ___NQF\004\001\001\377\000\000\003\350\000' >"$work/sets/menu/workarea/hgame02.gme"

pids=()
for i in "${!builds[@]}"; do
  b=${builds[$i]}
  for route in "${routes[@]}"; do
    run="$work/$i/$route"
    mkdir -p "$run/shots"
    cp -r "$work/sets/$route" "$run/data"
    (
      status=0
      timeout 300 "$b/tools/tour/tour" "$here/$route.tour" "$run/data" "$run/shots" >"$run/output.txt" 2>&1 ||
        status=$?
      echo "$status" >"$run/status"
    ) &
    pids+=($!)
  done
done
for p in "${pids[@]}"; do
  wait "$p"
done

failed=0
for i in "${!builds[@]}"; do
  : >"$work/$i/digests.txt"
  for route in "${routes[@]}"; do
    run="$work/$i/$route"
    ran_well "the $route route in ${builds[$i]}" "$run" || continue
    sed "s|^|$route/|" "$run/shots/digests.txt" >>"$work/$i/digests.txt"
  done
  echo "tour: ${builds[$i]}: $(wc -l <"$work/$i/digests.txt") screens"
done
if [ -n "$keep" ]; then
  for route in "${routes[@]}"; do
    mkdir -p "$keep/$route"
    cp "$work/0/$route/shots/"*.png "$keep/$route/" 2>/dev/null || true
  done
  echo "tour: the pictures of ${builds[0]} are in $keep"
fi
((failed == 0)) || exit 1

for i in "${!builds[@]}"; do
  ((i == 0)) && continue
  compare "screens of ${builds[0]} and ${builds[$i]}" "$work/0/digests.txt" "$work/$i/digests.txt"
done
((failed == 0)) || exit 1

if ((store)); then
  cp "$work/0/digests.txt" "$here/digests.txt"
  echo "tour: stored $here/digests.txt"
  exit 0
fi
compare "the screens and the stored ones" "$here/digests.txt" "$work/0/digests.txt"
if ((failed)); then
  echo "tour: if a screen changed on purpose, look at it (--keep DIR) and run tools/tour/tour.sh --store" >&2
  exit 1
fi
echo "tour: the builds agree with each other and with the stored screens"
