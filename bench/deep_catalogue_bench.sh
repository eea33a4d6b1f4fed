#!/usr/bin/env bash
# "Create shop" of catalogues nested very deeply (one category and one
# product per level): peak memory, time and the bytes of messages, with the
# command line. Goal: peak memory under 100 MB at 20,000 levels.
# Usage: bench/deep_catalogue_bench.sh [BUILD_DIR] [DEPTH...]
#   (default build-bench, depths 10000 20000 30000)
# MARLEVO=path runs another marlevo on the same projects (an older build, say).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
shift || true
depths=("$@")
[ ${#depths[@]} -gt 0 ] || depths=(10000 20000 30000)
# A folder already configured keeps its own settings (its tests stay on); only the benchmarks are switched on.
if [ -f "$build/CMakeCache.txt" ]; then cmake -S . -B "$build" -DMARLEVO_BENCH=ON >/dev/null; else cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARLEVO_BENCH=ON -DMARLEVO_TESTS=OFF >/dev/null; fi
ninja -C "$build" -j4 marlevo create_shop_bench >/dev/null
marlevo=${MARLEVO:-$build/marlevo}

work=$(mktemp -d "${TMPDIR:-/tmp}/marlevo-deep-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
templates=tests/data/generator/templates

for depth in "${depths[@]}"; do
  "$build/bench/create_shop_bench" --make-deep-project "$work/deep.shp" "$depth"
  rm -rf "$work/shop"
  status=0
  /usr/bin/time -f '%M %e' -o "$work/time.txt" "$marlevo" --create-shop "$work/deep.shp" --output "$work/shop" \
    --templates "$templates" >"$work/out.txt" 2>"$work/err.txt" || status=$?
  # GNU time puts "Command exited with non-zero status N" before its line.
  read -r kb seconds < <(tail -n 1 "$work/time.txt")
  printf 'depth %6d   peak %7.1f MB   %6.2f s   exit %d   %d message lines, %d bytes   %d files\n' "$depth" \
    "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$seconds" "$status" "$(wc -l <"$work/err.txt")" \
    "$(wc -c <"$work/err.txt")" "$(find "$work/shop" -type f 2>/dev/null | wc -l)"
done
