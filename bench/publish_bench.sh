#!/usr/bin/env bash
# Publishes the large shop (10,000 products) over SFTP to an sshd started
# here on 127.0.0.1, and copies the same files with `rsync -a` over ssh to
# the same server; prints both times and the ratios for a first publish into
# an empty folder and an unchanged second one.
# Usage: bench/publish_bench.sh [BUILD_DIR]   (default build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sshd_support.sh
build=${1:-build-bench}
# A folder already configured keeps its own settings (its tests stay on); only the benchmarks are switched on.
if [ -f "$build/CMakeCache.txt" ]; then cmake -S . -B "$build" -DMARLEVO_BENCH=ON >/dev/null; else cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARLEVO_BENCH=ON -DMARLEVO_TESTS=OFF >/dev/null; fi
ninja -C "$build" -j4 marlevo create_shop_bench >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/marlevo-publish-bench-XXXXXX")
cleanup() {
  stop_sshd
  rm -rf "$work"
}
trap cleanup EXIT

bench/make_large_project "$build" "$work/project" >/dev/null
templates="$build/template"
"$build/marlevo" --create-shop "$work/project/large.shp" --output "$work/shop" --templates "$templates" >/dev/null

# The server: its own host key, config and authorized keys, on a free port.
start_sshd "$work"

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

publish() {
  env -u SSH_AUTH_SOCK HOME="$work/home" "$build/marlevo" --publish "$work/project/large.shp" --output "$work/shop" \
    --to "sftp://$user@127.0.0.1:$port$work/web/" --accept-host-key "$fingerprint" >"$work/publish.txt"
}
# rsync gets exactly the files the publish sends: the build's list.
grep -v '^#' "$work/shop/.marlevo-shop-files" >"$work/files.txt"
rsync_copy() {
  rsync -a --files-from="$work/files.txt" \
    -e "ssh -F /dev/null -p $port -i $work/home/.ssh/id_ed25519 -o UserKnownHostsFile=$work/home/.ssh/known_hosts -o StrictHostKeyChecking=yes -o BatchMode=yes" \
    "$work/shop/" "$user@127.0.0.1:$work/rsync/"
}

round() {
  local name=$1
  sync
  local t0 t1 t2 t3
  t0=$(now); publish; t1=$(now)
  t2=$(now); rsync_copy; t3=$(now)
  local p r
  p=$(seconds "$t0" "$t1"); r=$(seconds "$t2" "$t3")
  printf '%-16s publish %7.2f s   rsync -a %7.2f s   ratio %6.2f\n' "$name" "$p" "$r" \
    "$(awk -v a="$p" -v b="$r" 'BEGIN { printf "%.3f", a / b }')"
  sed 's/^/                 /' "$work/publish.txt"
}

echo "$(wc -l <"$work/files.txt") files, $(du -sh "$work/shop" | cut -f1) in the output folder"
# The first publish also accepts the host key; rsync reads it from known_hosts afterwards.
round "first publish"
round "unchanged"
cmp -s <(cd "$work/shop" && sort "$work/files.txt" | xargs sha256sum) <(cd "$work/web" && sort "$work/files.txt" | xargs sha256sum) \
  && echo "the server holds the shop byte for byte" || { echo "the server's copy differs" >&2; exit 1; }
