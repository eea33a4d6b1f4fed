#!/usr/bin/env bash
# Installing 1,000 files of 100 KB with `tandrel -silent`, against `cp -r` of
# the same source folder. Both run warm (page cache) several times; the
# medians and their ratio are printed.
# Usage: bench/installer_bench.sh [BUILD_DIR] [RUNS]   (BUILD_DIR holds tandrel)
set -euo pipefail
build=${1:-build}
runs=${2:-5}
tandrel=$(realpath "$build/tandrel")
[ -x "$tandrel" ] || { echo "no tandrel in $build (ninja -C $build tandrel)"; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tandrel-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
# A list holds at most 200 entries: the 1,000 files come as five packages of
# 200, each with its own list and its own copy of the installer.
head -c $((1000 * 102400)) /dev/urandom > "$work/blob"
split -b 102400 -a 4 -d "$work/blob" "$work/f"
rm "$work/blob"
for p in 1 2 3 4 5; do
  src=$work/src/pack$p
  mkdir -p "$src"
  {
    printf 'Brisko Tandrel 2.0 - Install.log\r\n'
    printf 'Nicht ver\xe4ndern, nicht l\xf6schen!\r\n'
    printf 'Bench %s\r\nBench%s\r\nBench\r\n\r\n200\r\n' "$p" "$p"
  } > "$src/Install.log"
  for f in $(ls "$work"/f* | head -n 200); do
    mv "$f" "$src/"
    printf '%s\r\nNEIN!\r\n' "$(basename "$f")" >> "$src/Install.log"
  done
  printf '\r\n' >> "$src/Install.log"
  cp "$tandrel" "$src/tandrel"
done

if [ "$(id -u)" -eq 0 ]; then base=$work/stage/opt; else base=$work/home/.local/share; fi

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

install_times=()
cp_times=()
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/stage" "$work/home/.local" "$work/copy"
  t0=$(now)
  for p in 1 2 3 4 5; do
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
      XDG_CONFIG_HOME="$work/home/.config" TANDREL_ROOT="$work/stage" "$work/src/pack$p/tandrel" -silent
  done
  t1=$(now)
  cp -r "$work/src" "$work/copy"
  t2=$(now)
  n=$(find "$base"/Bench? -type f | wc -l)
  [ "$n" -eq 1000 ] || { echo "tandrel installed $n files, not 1000"; exit 1; }
  install_times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')")
  cp_times+=("$(awk -v a="$t1" -v b="$t2" 'BEGIN { print b - a }')")
done
ti=$(printf '%s\n' "${install_times[@]}" | median)
tc=$(printf '%s\n' "${cp_times[@]}" | median)
printf 'tandrel -silent, 5 lists of 200 x 100 KB: median %.3f s over %d runs\n' "$ti" "$runs"
printf 'cp -r of the same five folders:          median %.3f s over %d runs\n' "$tc" "$runs"
printf 'ratio tandrel / cp -r:                   %.2f (goal: at most 1.5)\n' "$(awk -v a="$ti" -v b="$tc" 'BEGIN { print a / b }')"
