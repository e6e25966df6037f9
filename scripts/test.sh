#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
# BUILD_DIR and CMAKE_ARGS choose another build (the sanitizer build of CI uses them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja ${CMAKE_ARGS:-}
cmake --build "$build"
# Tests that open a real window need a display: give them a virtual one when there is none.
if [ -z "${DISPLAY:-}" ]; then
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  exec xvfb-run -a -s "-screen 0 1024x900x24" ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
fi
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
