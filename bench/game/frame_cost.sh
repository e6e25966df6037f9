#!/usr/bin/env bash
# Instructions of the whole game, counted by callgrind so that a busy machine does not move them: the
# start-up (the first run's, from WinMain to the end of the first menu frame), then the heaviest and
# the average frame of each scene of the scripted session (menus; the play screen without a level;
# levels in play, drawn and shown: the training and the first of each world; the tally pages; and
# every demo level's play tick alone, "ticks"), and its peak heap. Fails when a figure is over its limit.
# A level's loading pages (96, 104) are booked apart, as "load": the clock stands still within a frame
# here, so a level's whole load (its view's first drawing, its sounds' decoders) falls in one frame.
#   bench/game/frame_cost.sh [build dir] [runs of the walk]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${2:-2}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# A failing session (a figure of its own over its limit) still has its frames counted and shown.
session=0
valgrind --tool=callgrind --callgrind-out-file="$out/counts" --dump-instr=no --dump-line=no --combine-dumps=yes \
  "$build/bench/gild_game_cost" session "$runs" >"$out/session" 2>"$out/valgrind" || session=1
cat "$out/session"
if [ "$session" -ne 0 ] && [ ! -s "$out/counts" ]; then
  cat "$out/valgrind"
  exit 1
fi
frames=0
awk -v startupLimit=150000000 -v frameLimit=6000000 -v loadLimit=8000000 -v levelAverage=1500000 '
  # A frame dump is named scene@screen; the start-up and the ticks have no screen.
  /^desc: Trigger: / { scene = ($3 == "Client") ? $5 : ""; screen = ""; if (split(scene, part, "@") == 2) { scene = part[1]; screen = part[2] } }
  /^totals: / {
    n = $2
    if (scene == "") next  # the dump at the end of the program
    if (scene == "startup") { if (!started) startup = n; started = 1; next }  # the first run
    if (scene == "menus" && (screen == 96 || screen == 104)) scene = "load"
    count[scene]++; sum[scene] += n
    if (n > worst[scene]) { worst[scene] = n; worstScreen[scene] = screen }
  }
  END {
    status = 0
    printf "start-up: %.1f M instructions (limit %.0f M)\n", startup / 1e6, startupLimit / 1e6
    if (startup > startupLimit) { print "FAIL: the start-up is over its limit"; status = 1 }
    split("menus load playpage level tally ticks", scenes, " ")
    for (i = 1; i <= 6; i++) {
      s = scenes[i]
      limit = s == "load" ? loadLimit : frameLimit
      if (!(s in count)) { printf "%-8s no frames: the session does not reach it\n", s; continue }
      where = worstScreen[s] == "" ? "" : sprintf(" (screen %s)", worstScreen[s])
      printf "%-8s %5d frames, heaviest %.3f M%s, average %.3f M instructions\n", s, count[s], worst[s] / 1e6, where, sum[s] / count[s] / 1e6
      if (worst[s] > limit) { printf "FAIL: a %s frame is over %.1f M\n", s, limit / 1e6; status = 1 }
    }
    if ("level" in count && sum["level"] / count["level"] > levelAverage) {
      printf "FAIL: the average level frame is over %.1f M\n", levelAverage / 1e6; status = 1
    }
    exit status
  }' "$out/counts" || frames=1
exit $((session | frames))
