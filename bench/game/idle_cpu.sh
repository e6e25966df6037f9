#!/usr/bin/env bash
# The game's CPU time while the player only looks, against the wall time: the real program on a copy
# of the demo folder, headless (SDL's dummy video) and in a window under Xvfb, each holding the
# start-up and splash, the main menu and the training level in play for the given seconds. Targets: at
# most 5 % of one core on the start-up, the splash and the menu, 15 % in play. Frames must keep coming
# every 61 ms (the frame task runs once the tick count has passed its 60 ms) and the sound must have
# no gaps.
#
# It only prints, and fails only when a state takes more than half a core: the CPU time is the
# process's own, so a busy machine barely moves it, but a loop that spins again takes the whole core.
#   bench/game/idle_cpu.sh [build dir] [seconds]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
seconds=${2:-20}
limit=50
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
run() {
  local name=$1
  shift
  rm -rf "$work/demo" && cp -r "$build/demo" "$work/demo"
  echo "$name:"
  GILD_INSTALL_DIR="$work/demo" SDL_AUDIODRIVER=dummy "$@" "$build/bench/gild_idle_cpu" "$seconds" | tee "$work/out" || status=1
  if awk -v limit=$limit '/% of a core/ { for (i = 1; i <= NF; i++) if ($i == "%" && $(i - 1) + 0 > limit) bad = 1 } END { exit !bad }' "$work/out"; then
    echo "FAIL: a state took more than $limit % of a core"
    status=1
  fi
}
run headless env SDL_VIDEODRIVER=dummy
run "window (Xvfb)" xvfb-run -a -s "-screen 0 1024x900x24"
exit $status
