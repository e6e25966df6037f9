#!/usr/bin/env bash
# Installs what is missing, builds the game and its demo pack, and starts the game on that pack.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build
export GILD_INSTALL_DIR=${GILD_INSTALL_DIR:-$PWD/build/demo}
exec build/game/gildmoor-run
