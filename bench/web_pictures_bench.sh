#!/usr/bin/env bash
# Web-ready pictures: a shop of PRODUCTS products (default 1,000) with
# 4000 x 3000 phone photos, built with the pictures made web-ready (first
# build and rebuild) and with them copied as they are, against vipsthumbnail
# making the same two sizes (240 and 500 pixels wide, quality 85,
# progressive, metadata stripped) of the same photos: one process per core,
# and one process for all files (SKIP_SINGLE=1 leaves that out). PICTURES
# fewer than PRODUCTS: product i shows photo i % PICTURES. Prints the
# times, the ratios and the shop's size both ways.
# Usage: bench/web_pictures_bench.sh [PRODUCTS [PICTURES [BUILD_DIR]]]
set -euo pipefail
cd "$(dirname "$0")/.."
products=${1:-1000}
pictures=${2:-$products}
build=${3:-build-bench}
# A folder already configured keeps its own settings (its tests stay on); only the benchmarks are switched on.
if [ -f "$build/CMakeCache.txt" ]; then cmake -S . -B "$build" -DMARLEVO_BENCH=ON >/dev/null; else cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARLEVO_BENCH=ON -DMARLEVO_TESTS=OFF >/dev/null; fi
ninja -C "$build" -j4 marlevo web_pictures_bench >/dev/null
command -v vipsthumbnail >/dev/null || { echo "vipsthumbnail is missing (Debian: libvips-tools)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/marlevo-web-pictures-XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "making $pictures photos of 4000 x 3000 for $products products ..."
"$build/bench/web_pictures_bench" "$work" "$products" "$pictures"
echo "sources: $(du -sh "$work/pics" | cut -f1) in $pictures files"

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }
# The shop's size without the picture cache, which is never uploaded.
shopsize() { du -sh --exclude=.picture-cache "$1" | cut -f1; }
# Every timing starts with the sources read once, so none of them waits for the disk.
warm() { sync; cat "$work"/pics/*.jpg >/dev/null; }

build_shop() {
  local name=$1 project=$2 out=$3
  warm
  local t0 t1
  t0=$(now)
  "$build/marlevo" --create-shop "$work/$project" --output "$out" --templates "$build/template" >"$work/summary.txt"
  t1=$(now)
  last=$(seconds "$t0" "$t1")
  printf '%-26s %7.2f s   shop %6s   %s\n' "$name" "$last" "$(shopsize "$out")" "$(tr '\n' ' ' <"$work/summary.txt")"
}

build_shop "web-ready, first build" web.shp "$work/shop-web"
first=$last
build_shop "web-ready, rebuild" web.shp "$work/shop-web"
echo "picture cache: $(du -sh "$work/shop-web/.picture-cache" | cut -f1)"

thumbs() {
  local out=$1
  shift
  vipsthumbnail "$@" --size 500x -o "$out/%s_500.jpg[Q=85,strip,interlace]"
  vipsthumbnail "$@" --size 240x -o "$out/%s_240.jpg[Q=85,strip,interlace]"
}
export -f thumbs
mkdir -p "$work/vips1" "$work/vipsN"
warm
t0=$(now)
find "$work/pics" -name '*.jpg' -print0 | xargs -0 -n 20 -P "$(nproc)" bash -c 'thumbs "$0" "$@"' "$work/vipsN"
t1=$(now)
many=$(seconds "$t0" "$t1")
printf '%-26s %7.2f s   (%s files, %s; %d processes)\n' "vipsthumbnail, per core" "$many" "$(ls "$work/vipsN" | wc -l)" \
  "$(du -sh "$work/vipsN" | cut -f1)" "$(nproc)"
one=""
if [ -z "${SKIP_SINGLE:-}" ]; then
  warm
  t0=$(now)
  thumbs "$work/vips1" "$work"/pics/*.jpg
  t1=$(now)
  one=$(seconds "$t0" "$t1")
  printf '%-26s %7.2f s\n' "vipsthumbnail, 1 process" "$one"
fi
awk -v a="$first" -v c="$many" 'BEGIN { printf "first build / vipsthumbnail per core: %.2f\n", a / c }'
[ -z "$one" ] || awk -v a="$first" -v b="$one" 'BEGIN { printf "first build / vipsthumbnail in 1 process: %.2f\n", a / b }'
# Last: the copy writes the full photos several times over and pushes the
# sources out of the cache (SKIP_COPY=1 leaves it out: 10,000 products would
# need 4 x 10,000 copies of the photos on the disk).
[ -n "${SKIP_COPY:-}" ] || build_shop "copied as they are" copy.shp "$work/shop-copy"
