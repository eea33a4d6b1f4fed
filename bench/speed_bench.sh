#!/usr/bin/env bash
# Where a trader waits, each figure a ratio of two runs side by side in this
# one run:
#  - the large shop (10,000 products): first build, unchanged rebuild and
#    one-price rebuild against `cp -r` of the output; the bytes each build
#    writes; the output's size and one product page's weight;
#  - publishing a shop of PUBLISH_CATEGORIES x 100 products (default 10) over
#    SFTP against `rsync -a` over ssh, first, unchanged and after one price,
#    on 127.0.0.1 and through bench/delay_relay.py (RTT_MS round trip,
#    default 20).
# Usage: bench/speed_bench.sh [BUILD_DIR]   (default build-bench)
#   PUBLISH_ONLY=1 measures the publish only.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
rtt=${RTT_MS:-20}
publish_categories=${PUBLISH_CATEGORIES:-10}
# A folder already configured keeps its own settings (its tests stay on); only the benchmarks are switched on.
if [ -f "$build/CMakeCache.txt" ]; then cmake -S . -B "$build" -DMARLEVO_BENCH=ON >/dev/null; else cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARLEVO_BENCH=ON -DMARLEVO_TESTS=OFF >/dev/null; fi
ninja -C "$build" -j4 marlevo create_shop_bench >/dev/null
templates="$build/template"

work=$(mktemp -d "${TMPDIR:-/tmp}/marlevo-speed-bench-XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do
    pkill -KILL -P "$p" 2>/dev/null || true
    kill -KILL "$p" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Runs a command under bench/measured.py; sets wall, cpu, written.
measure() {
  sync
  python3 bench/measured.py "$@" 2>"$work/m.txt" >/dev/null || { cat "$work/m.txt" >&2; return 1; }
  local line
  line=$(tail -n 1 "$work/m.txt")
  wall=$(sed 's/.*wall=\([0-9.]*\).*/\1/' <<<"$line")
  cpu=$(sed 's/.*cpu=\([0-9.]*\).*/\1/' <<<"$line")
  written=$(sed 's/.*written=\([0-9]*\).*/\1/' <<<"$line")
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
mb() { awk -v a="$1" 'BEGIN { printf "%.1f MB", a / 1e6 }'; }

if [ -z "${PUBLISH_ONLY:-}" ]; then
echo "== the large shop (10,000 products)"
bench/make_large_project "$build" "$work/large" >/dev/null
# measured.py runs programs, not shell functions.
cat >"$work/build.sh" <<EOF
#!/bin/sh
exec "$build/marlevo" --create-shop "$work/large/large.shp" --output "$work/shop" --templates "$templates"
EOF
chmod +x "$work/build.sh"
round() {
  local name=$1
  measure "$work/build.sh"
  local b=$wall bw=$written
  shop_bytes=$(du -sb --exclude=.picture-cache "$work/shop" | cut -f1)
  rm -rf "$work/copy"
  measure cp -r "$work/shop" "$work/copy"
  printf '%-18s build %6.2f s   cp -r %6.2f s   ratio %5.2f   build wrote %s (%s of the shop)\n' "$name" "$b" "$wall" \
    "$(ratio "$b" "$wall")" "$(mb "$bw")" "$(awk -v a="$bw" -v b="$shop_bytes" 'BEGIN { printf "%.2f %%", 100 * a / b }')"
}
round "first build"
printf '%-18s %s in %d files; a product page (home_1_1.htm) %d bytes, the category page home_1.htm %d bytes\n' "output" \
  "$(mb "$shop_bytes")" "$(find "$work/shop" -path "$work/shop/.picture-cache" -prune -o -type f -print | wc -l)" \
  "$(stat -c %s "$work/shop/home_1_1.htm")" "$(stat -c %s "$work/shop/home_1.htm")"
round "unchanged rebuild"
"$build/bench/create_shop_bench" --bump-price "$work/large/large.shp"
round "one price changed"
fi

echo "== publishing $((publish_categories * 100)) products over SFTP against rsync -a over ssh"
bench/make_large_project "$build" "$work/small" "$publish_categories" >/dev/null
"$build/marlevo" --create-shop "$work/small/large.shp" --output "$work/pshop" --templates "$templates" >/dev/null

mkdir -p "$work/sshd" "$work/home/.ssh"
chmod 700 "$work/home/.ssh"
ssh-keygen -q -t ed25519 -N '' -f "$work/sshd/host_ed25519"
ssh-keygen -q -t ed25519 -N '' -f "$work/home/.ssh/id_ed25519"
cp "$work/home/.ssh/id_ed25519.pub" "$work/sshd/authorized_keys"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/sshd/config" <<CONF
Port $port
ListenAddress 127.0.0.1
HostKey $work/sshd/host_ed25519
PidFile none
UsePAM no
StrictModes no
PermitRootLogin yes
PasswordAuthentication no
KbdInteractiveAuthentication no
AuthorizedKeysFile $work/sshd/authorized_keys
Subsystem sftp internal-sftp
LogLevel ERROR
CONF
if [ "$(id -u)" -eq 0 ] && [ ! -d /run/sshd ]; then mkdir -m 0755 /run/sshd; fi
/usr/sbin/sshd -D -e -f "$work/sshd/config" 2>"$work/sshd/log" &
pids+=($!)
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.05
done
coproc RELAY { exec python3 bench/delay_relay.py "$port" "$((rtt / 2))"; }
pids+=("$RELAY_PID")
read -r relay <&"${RELAY[0]}"
fingerprint=$(ssh-keygen -l -E sha256 -f "$work/sshd/host_ed25519.pub" | awk '{print $2}')
user=$(id -un)
# Both ports name the same server: one known_hosts line for each.
for p in "$port" "$relay"; do echo "[127.0.0.1]:$p $(cut -d' ' -f1,2 "$work/sshd/host_ed25519.pub")"; done \
  >"$work/home/.ssh/known_hosts"

for via in direct relay; do
  p=$port
  [ "$via" = relay ] && p=$relay
  cat >"$work/publish-$via.sh" <<EOF
#!/bin/sh
exec env -u SSH_AUTH_SOCK HOME="$work/home" "$build/marlevo" --publish "$work/small/large.shp" --output "$work/pshop" --to "sftp://$user@127.0.0.1:$p$work/web-$via/"
EOF
  cat >"$work/rsync-$via.sh" <<EOF
#!/bin/sh
grep -v '^#' "$work/pshop/.marlevo-shop-files" >"$work/files.txt"
exec rsync -a --files-from="$work/files.txt" -e "ssh -F /dev/null -p $p -i $work/home/.ssh/id_ed25519 -o UserKnownHostsFile=$work/home/.ssh/known_hosts -o StrictHostKeyChecking=yes -o BatchMode=yes" "$work/pshop/" "$user@127.0.0.1:$work/rsync-$via/"
EOF
  chmod +x "$work/publish-$via.sh" "$work/rsync-$via.sh"
done
publish_round() {
  local name=$1 via=$2
  measure "$work/publish-$via.sh"
  local pw=$wall
  measure "$work/rsync-$via.sh"
  printf '%-28s publish %7.2f s   rsync -a %7.2f s   ratio %6.2f\n' "$name ($via)" "$pw" "$wall" "$(ratio "$pw" "$wall")"
}
echo "$(grep -vc '^#' "$work/pshop/.marlevo-shop-files") files, round trip through the relay ${rtt} ms"
for via in direct relay; do
  publish_round "first publish" "$via"
  publish_round "unchanged" "$via"
done
"$build/bench/create_shop_bench" --bump-price "$work/small/large.shp"
"$build/marlevo" --create-shop "$work/small/large.shp" --output "$work/pshop" --templates "$templates" >/dev/null
for via in direct relay; do publish_round "after one price" "$via"; done
# An unchanged publish after an unchanged rebuild against one without a rebuild.
measure "$work/publish-direct.sh"
plain=$wall
"$build/marlevo" --create-shop "$work/small/large.shp" --output "$work/pshop" --templates "$templates" >/dev/null
measure "$work/publish-direct.sh"
printf '%-28s %.2f s against %.2f s without the rebuild, ratio %.2f\n' "unchanged after a rebuild" "$wall" "$plain" \
  "$(ratio "$wall" "$plain")"
for via in direct relay; do
  cmp -s <(cd "$work/pshop" && sort "$work/files.txt" | xargs sha256sum) \
    <(cd "$work/web-$via" && sort "$work/files.txt" | xargs sha256sum) \
    && echo "the server ($via) holds the shop byte for byte" || { echo "the server's copy ($via) differs" >&2; exit 1; }
done
