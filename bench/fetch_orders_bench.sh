#!/usr/bin/env bash
# Fetches 1,000 sealed orders over SFTP from an sshd started here on
# 127.0.0.1 into a new order book, and once more with nothing to fetch;
# prints both times.
# Usage: bench/fetch_orders_bench.sh [BUILD_DIR] [ORDERS]   (default build-bench, 1000)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sshd_support.sh
build=${1:-build-bench}
orders=${2:-1000}
# A folder already configured keeps its own settings (its tests stay on); only the benchmarks are switched on.
if [ -f "$build/CMakeCache.txt" ]; then cmake -S . -B "$build" -DMARLEVO_BENCH=ON >/dev/null; else cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARLEVO_BENCH=ON -DMARLEVO_TESTS=OFF >/dev/null; fi
ninja -C "$build" -j4 marlevo >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/marlevo-fetch-bench-XXXXXX")
cleanup() {
  stop_sshd
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_DATA_HOME="$work/data"

start_sshd "$work"

"$build/marlevo" --new "$work/shop.shp" >/dev/null
"$build/marlevo" --order-key "$work/shop.shp" >/dev/null
php bench/make_sealed_orders.php "$(ls "$work"/data/marlevo/order-keys/*.key)" "$work/web/orders" "$orders"

now() { date +%s.%N; }
fetch() {
  env -u SSH_AUTH_SOCK HOME="$work/home" "$build/marlevo" --fetch-orders "$work/shop.shp" \
    --to "sftp://$user@127.0.0.1:$port$work/web/" --accept-host-key "$fingerprint"
}
t0=$(now); out=$(fetch); t1=$(now)
printf '%-22s %7.2f s   %s\n' "fetch $orders orders" "$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')" "$out"
t0=$(now); out=$(fetch); t1=$(now)
printf '%-22s %7.2f s   %s\n' "nothing to fetch" "$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')" "$out"
left=$(find "$work/web/orders" -type f | wc -l)
[ "$left" -eq 0 ] || { echo "$left files left on the server" >&2; exit 1; }
