#!/usr/bin/env bash
# Builds Marlevo and runs every test: the normal build, then the whole suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer, then every
# fuzz target for a bounded time, then the core tests under valgrind's
# memcheck.
# Usage: scripts/test.sh [--quick]   (--quick runs the normal pass only)
# MARLEVO_FUZZ_SECONDS: the time of each fuzz target (default 30; 0 skips them).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
[ -n "${MARLEVO_SKIP_DEPS:-}" ] || bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600

if [ "${1:-}" != "--quick" ]; then
  CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DMARLEVO_SANITIZE=ON >/dev/null
  ninja -C build-asan -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp" ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 900

  # Each reader of outside input against fuzzed input; a crash fails the run.
  fuzz_seconds=${MARLEVO_FUZZ_SECONDS:-30}
  if [ "$fuzz_seconds" -gt 0 ]; then bash scripts/fuzz.sh "$fuzz_seconds"; fi

  # The core tests once under memcheck (not the windows, the browser or the
  # command line, whose work happens in other processes).
  passed=0
  failed=0
  for t in platform imagelib project logo generator exchange pictures installer publish orders; do
    bin=build/tests/$t/test_$t
    # Under valgrind, posix_spawn cannot tell a program that does not exist.
    # The publish and fetch tests against real servers, and the order book's
    # command-line and PHP tests, run their work in processes of their own.
    filter=-ProcessesTest.RunAndWaitGivesTheExitStatus:Servers/*:PublishServerTest.*:FetchFixture.*:FetchEndToEnd*:ReceiverBookTest.*:InvoiceCommandTest.*
    echo "== memcheck $bin"
    if valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
      --suppressions=scripts/valgrind.supp "$bin" --gtest_brief=1 --gtest_filter="$filter"; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
    fi
  done
  echo "memcheck: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
fi
