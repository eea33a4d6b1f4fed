#!/usr/bin/env bash
# Times our JPEG reading and writing (bench/imagelib_bench.cpp) next to
# djpeg and cjpeg of libjpeg-turbo on the same 4000 x 3000 file with the same
# settings (quality 90, no chroma subsampling, integer DCT).
# Usage: bench/imagelib_vs_djpeg.sh [RUNS]   (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
build=build-imagelib-bench
work=$(mktemp -d /tmp/marlevo-imagelib-vs.XXXXXX)
trap 'rm -rf "$work"' EXIT

command -v djpeg >/dev/null && command -v cjpeg >/dev/null || {
  echo "djpeg and cjpeg are needed (Debian package libjpeg-turbo-progs)" >&2
  exit 1
}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARLEVO_BENCH=ON -DMARLEVO_GUI=OFF \
  -DMARLEVO_TESTS=OFF >/dev/null
ninja -C "$build" imagelib_bench >/dev/null

echo "== ours (OpenDib / SaveDib code 7, and the same without file system)"
MARLEVO_BENCH_DIR="$work" "$build"/bench/imagelib_bench --benchmark_repetitions="$runs" \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '_(mean|median)|^Benchmark'

jpeg="$work/picture-4000x3000.jpg"
djpeg -pnm -outfile "$work/picture.ppm" "$jpeg"

# Milliseconds per run of a command, the median of `runs` runs.
median_ms() {
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f\n", m/1000}'
}

echo "== libjpeg-turbo tools, median of $runs runs"
echo "djpeg  (file to PPM in /dev/null):        $(median_ms djpeg -dct int -pnm -outfile /dev/null "$jpeg") ms"
echo "cjpeg  (PPM file to JPEG file, q90 1x1):  $(median_ms cjpeg -quality 90 -sample 1x1 -dct int -outfile "$work/cjpeg.jpg" "$work/picture.ppm") ms"
ls -l "$jpeg" "$work/cjpeg.jpg" | awk '{print $5, $9}'
