#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
# BUILD_DIR and CMAKE_ARGS choose another build (the sanitizer build of CI uses them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja ${CMAKE_ARGS:-}
cmake --build "$build"
# As many test programs side by side as there are cores, but no more than there are gigabytes free:
# each stays under 1 GB, also under the sanitizers, so a loaded machine does not run out of memory.
# TEST_JOBS sets the number.
jobs=${TEST_JOBS:-}
if [ -z "$jobs" ]; then
  jobs=$(nproc)
  free_gb=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo)
  [ "$free_gb" -lt "$jobs" ] && jobs=$free_gb
  [ "$jobs" -ge 1 ] || jobs=1
fi
echo "running the tests $jobs at a time"
# Tests that open a real window need a display: give them a virtual one when there is none.
if [ -z "${DISPLAY:-}" ]; then
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  exec xvfb-run -a -s "-screen 0 1024x900x24" ctest --test-dir "$build" --output-on-failure -j"$jobs"
fi
ctest --test-dir "$build" --output-on-failure -j"$jobs"
