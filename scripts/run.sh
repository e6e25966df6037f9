#!/usr/bin/env bash
# Installs what is missing, builds the game and its demo pack, and starts the game on that pack.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build
program=$(find build -maxdepth 3 -type f -name gildmoor-run -perm -u+x | head -n 1)
if [ -z "$program" ]; then
  echo "The game program is not built yet: this checkout holds only the runtime and its tests." >&2
  exit 1
fi
export GILD_INSTALL_DIR=${GILD_INSTALL_DIR:-$PWD/build/demo}
exec "$program"
