#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it on the generated data set.
set -euo pipefail
cd "$(dirname "$0")"
# One build at a time in this checkout: a second ./run.sh waits for the first one's
# build to finish instead of writing into the same build folder.
mkdir -p build
exec 9>build/.run.lock
if ! flock -n 9; then
  echo "Another ./run.sh is building in this folder; waiting for it to finish." >&2
  flock 9
fi
for arg in "$@"; do
  if [ "$arg" = "--help" ] || [ "$arg" = "-h" ]; then
    echo "Usage: ./run.sh [--mission] [OPTION]... [SWITCH]..."
    echo "Builds the game and starts it on the generated data set, at the front end's menus."
    echo "  --mission  (first) start straight in mission 1 instead, on a data set of its own"
    echo "The game's own options and switches follow:"
    echo
    break
  fi
done
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tavrosk gendata ostrevin
# The data set is made again whenever the generator has changed; --data DIR overrides it.
# --mission starts straight in mission 1 instead of at the front end's menus.
data=build/gamedata-menu
genflags=(--menu)
if [ "${1:-}" = "--mission" ]; then
  shift
  data=build/gamedata
  genflags=()
fi
if [ ! -e "$data/.generated" ] || [ build/release/tools/gendata/gendata -nt "$data/.generated" ]; then
  build/release/tools/gendata/gendata "${genflags[@]}" "$data" && touch "$data/.generated"
fi
exec 9>&-
exec build/release/game/gamebeg/tavrosk --data "$data" "$@"
