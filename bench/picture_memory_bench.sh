#!/usr/bin/env bash
# Peak memory of a shop build whose 13 product pictures are hostile or huge,
# with the pictures made web-ready, on 2 cores (taskset -c 0,1) and on all
# of them: the demo shop's catalogue with every picture replaced by
#   claims  files whose headers claim 65000 x 65000 pixels (JPEG and PNG)
#   large   PNG pictures of 9000 x 9000 pixels, each decoded whole
#   demo    the demo's own pictures, for comparison
# Prints GNU time's maximum resident size of each build.
# Usage: bench/picture_memory_bench.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
[ -x /usr/bin/time ] || { echo "GNU time is missing (Debian: time)" >&2; exit 1; }
# A folder already configured keeps its own settings (its tests stay on); only the benchmarks are switched on.
if [ -f "$build/CMakeCache.txt" ]; then cmake -S . -B "$build" -DMARLEVO_BENCH=ON >/dev/null; else cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARLEVO_BENCH=ON -DMARLEVO_TESTS=OFF >/dev/null; fi
ninja -C "$build" -j4 marlevo shop_settings picture_memory_bench >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/marlevo-picture-memory-XXXXXX")
trap 'rm -rf "$work"' EXIT
MARLEVO=$PWD/$build/marlevo SHOP_SETTINGS=$PWD/$build/shop_settings scripts/build-demo.sh "$work/demo" >/dev/null
project=$work/demo/demo-project
"$build/marlevo" --help >/dev/null
cores=$(nproc)
echo "budget and cores: $cores cores here; $(awk '/MemTotal/ {printf "%.1f GB", $2 / 1048576}' /proc/meminfo) of memory"

run() {
  local kind=$1 cpus=$2 label=$3
  rm -rf "$work/shop"
  local prefix=()
  [ "$cpus" = all ] || prefix=(taskset -c "$cpus")
  "${prefix[@]}" /usr/bin/time -f '%M %e' -o "$work/time.txt" \
    "$build/marlevo" --create-shop "$project/demo.shp" --output "$work/shop" --templates "$PWD/template" \
    >/dev/null 2>"$work/errors.txt" || true
  read -r kb seconds < <(tail -1 "$work/time.txt")
  printf '%-7s %-9s peak %7.1f MB  %6.2f s  %s refused\n' "$kind" "$label" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" \
    "$seconds" "$(grep -c 'too large' "$work/errors.txt" || true)"
}

cp -R "$project/pictures" "$work/demo-pictures"
for kind in demo claims large; do
  rm -rf "$project/pictures"
  if [ "$kind" = demo ]; then
    cp -R "$work/demo-pictures" "$project/pictures"
  else
    mkdir -p "$work/$kind"
    [ -e "$work/$kind/pic01.png" ] || "$build/bench/picture_memory_bench" "$work/$kind" "$kind" 13
    mkdir "$project/pictures"
    # Each demo picture's name now holds one of the benchmark's files.
    i=1
    for f in "$work/demo-pictures"/*; do
      src=$(ls "$work/$kind" | sed -n "${i}p")
      cp "$work/$kind/$src" "$project/pictures/$(basename "$f")"
      i=$((i + 1))
    done
  fi
  run "$kind" 0,1 "2 cores"
  run "$kind" all "$cores cores"
done
