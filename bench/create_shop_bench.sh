#!/usr/bin/env bash
# Builds the large shop with the command line and, in the same run, copies
# the result with cp -r into a fresh folder; prints both times and the ratio
# (goal: the build within 2 x the copy). Two rounds: a first build into an
# empty folder, and a rebuild over the shop of the first build, which is what
# a user does after every small change.
# Usage: bench/create_shop_bench.sh [BUILD_DIR]   (default build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
# A folder already configured keeps its own settings (its tests stay on); only the benchmarks are switched on.
if [ -f "$build/CMakeCache.txt" ]; then cmake -S . -B "$build" -DMARLEVO_BENCH=ON >/dev/null; else cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARLEVO_BENCH=ON -DMARLEVO_TESTS=OFF >/dev/null; fi
ninja -C "$build" -j4 marlevo create_shop_bench >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/marlevo-shop-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
bench/make_large_project "$build" "$work/project"

templates="$build/template"
if [ ! -f "$templates/home.htm" ] || [ ! -f "$templates/detail.htm" ]; then
  templates=tests/data/generator/templates
  echo "(the shipped templates are not complete yet; using $templates)"
fi

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

round() {
  local name=$1 out=$2 copy=$3
  sync
  local t0 t1 t2
  t0=$(now)
  "$build/marlevo" --create-shop "$work/project/large.shp" --output "$out" --templates "$templates" >"$work/summary.txt"
  t1=$(now)
  sync
  t2=$(now)
  cp -r "$out" "$copy"
  local t3
  t3=$(now)
  local build_s copy_s
  build_s=$(seconds "$t0" "$t1")
  copy_s=$(seconds "$t2" "$t3")
  printf '%-14s build %6.2f s   cp -r %6.2f s   ratio %5.2f   (%s files, %s)\n' "$name" "$build_s" "$copy_s" \
    "$(awk -v a="$build_s" -v b="$copy_s" 'BEGIN { printf "%.3f", a / b }')" "$(find "$out" -type f | wc -l)" "$(du -sh "$out" | cut -f1)"
  sed 's/^/               /' "$work/summary.txt"
}

round "first build" "$work/shop" "$work/copy1"
round "rebuild" "$work/shop" "$work/copy2"
