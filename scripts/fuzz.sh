#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for SECONDS seconds (default 60)
# on its seed corpus in fuzz/corpus/<name>/, failing on the first crash,
# undefined behaviour, leak, hang (10 s for one input) or allocation beyond
# 2 GB. What a target finds is kept in build-fuzz/corpus/<name>/ for the
# next run; a crashing input is written to build-fuzz/<target>-crash-* and
# the report is shown.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMARLEVO_FUZZ=ON -DMARLEVO_GUI=OFF -DMARLEVO_TESTS=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
ninja -C build-fuzz "${targets[@]}"
mkdir -p build-fuzz/logs
for t in "${targets[@]}"; do
  corpus=fuzz/corpus/${t%_fuzz}
  work=build-fuzz/corpus/${t%_fuzz}
  log=build-fuzz/logs/$t.log
  mkdir -p "$work" "$corpus"
  echo "== $t for ${seconds}s"
  status=0
  # Undefined behaviour counts as a crash, not as a line in the log.
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1} \
    build-fuzz/fuzz/$t -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/"$t"- "$work" "$corpus" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "$t found a crash (exit status $status); the whole log is $log"
    exit 1
  fi
  # The last status line: executions, coverage, corpus.
  grep -E '^#[0-9]+' "$log" | tail -n 1 | tr '\r' '\n' | tail -n 1
done
