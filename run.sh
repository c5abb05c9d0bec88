#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it on the generated data set.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tavrosk gendata
# The data set is made again whenever the generator has changed; --data DIR overrides it.
data=build/gamedata
if [ ! -e "$data/.generated" ] || [ build/release/tools/gendata/gendata -nt "$data/.generated" ]; then
  build/release/tools/gendata/gendata "$data" && touch "$data/.generated"
fi
exec build/release/game/shell/tavrosk --data "$data" "$@"
