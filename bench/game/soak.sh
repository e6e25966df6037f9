#!/usr/bin/env bash
# The soak: the scripted walk and the demo's levels round and round for the given time; fails when
# the heap grows or a run leaves more behind.
#   bench/game/soak.sh [build dir] [seconds]
set -euo pipefail
cd "$(dirname "$0")/../.."
exec "${1:-build}/bench/gild_game_cost" soak "${2:-3600}"
