#!/usr/bin/env bash
# The window's "Create shop" against `--create-shop` of the same large
# project (offscreen platform), for 2,000 and 10,000 products.
# Usage: bench/window_create_shop_bench.sh BUILD_DIR [ROUNDS]
# (BUILD_DIR configured with -DMARLEVO_BENCH=ON; this script configures nothing.)
# On an X server instead: QT_QPA_PLATFORM=xcb xvfb-run -a bench/window_create_shop_bench.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
rounds=${2:-2}
ninja -C "$build" -j4 marlevo create_shop_bench window_create_shop_bench >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/marlevo-window-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
templates=$PWD/template
for categories in 20 100; do
  bench/make_large_project "$build" "$work/p$categories" "$categories" >/dev/null
  echo "$((categories * 100)) products:"
  "$build/bench/window_create_shop_bench" "$work/p$categories/large.shp" "$templates" "$build/marlevo" \
    "$work/out$categories" "$rounds"
  rm -rf "$work/out$categories"
done
