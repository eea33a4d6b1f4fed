#!/usr/bin/env bash
# Installs what is needed, builds Marlevo, and creates the bundled demo shop.
# Usage: scripts/demo.sh [OUTPUT_FOLDER]     (default: build/demo)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/demo}
[ -n "${MARLEVO_SKIP_DEPS:-}" ] || bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build marlevo tandrel shop_settings
if [ -x scripts/build-demo.sh ]; then
  bash scripts/build-demo.sh "$out"
else
  mkdir -p "$out"
  build/marlevo --new "$out/demo.shp" --force
  echo "Demo project written to $out/demo.shp"
fi
