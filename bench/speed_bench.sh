#!/usr/bin/env bash
# Where a trader waits, each figure a ratio of two runs side by side in this
# one run:
#  - the large shop (10,000 products): first build, unchanged rebuild and
#    one-price rebuild against `cp -r` of the output; the bytes each build
#    writes; the output's size and one product page's weight;
#  - publishing a shop of PUBLISH_CATEGORIES x 100 products (default 10) over
#    SFTP and over FTPS (Debian's vsftpd, when this runs as root) against
#    `rsync -a` over ssh, first, unchanged and after one price, on the
#    loopback and through bench/delay_relay.py (RTT_MS round trip, default
#    20); FTPS's data connections go through the relay too. Then FTPS
#    against SFTP.
# Usage: bench/speed_bench.sh [BUILD_DIR]   (default build-bench)
#   PUBLISH_ONLY=1 measures the publish only; BUILD_ONLY=1 the large shop only.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sshd_support.sh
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
[ -z "${BUILD_ONLY:-}" ] || exit 0

echo "== publishing $((publish_categories * 100)) products over SFTP and FTPS against rsync -a over ssh"
bench/make_large_project "$build" "$work/small" "$publish_categories" >/dev/null
"$build/marlevo" --create-shop "$work/small/large.shp" --output "$work/pshop" --templates "$templates" >/dev/null

start_sshd "$work"
pids+=("$sshd_pid")
coproc RELAY { exec python3 bench/delay_relay.py "$port" "$((rtt / 2))"; }
pids+=("$RELAY_PID")
read -r relay <&"${RELAY[0]}"
# Both ports name the same server: one known_hosts line for each.
for p in "$port" "$relay"; do echo "[127.0.0.1]:$p $(cut -d' ' -f1,2 "$work/sshd/host_ed25519.pub")"; done \
  >"$work/home/.ssh/known_hosts"

# FTPS: vsftpd with its stock TLS settings for the anonymous user, set up
# as the publish tests set it up (tests/publish/publish_servers_support.cpp).
# It listens on 127.0.0.2, so that the relay can take its passive data
# ports on 127.0.0.1 under the same numbers: the client opens the data
# connections to the control connection's address, and through the relay
# they meet the same delay. The certificate's key is pinned beforehand, as
# the host key is in known_hosts.
vias="direct relay"
free_ports() {  # the first of COUNT ports in a row free on both loopback addresses
  python3 - "$1" <<'PY'
import random, socket, sys
count = int(sys.argv[1])
while True:
    first = random.randint(20000, 60000 - count)
    held = []
    try:
        for address in ("127.0.0.1", "127.0.0.2"):
            for p in range(first, first + count):
                s = socket.socket()
                s.bind((address, p))
                held.append(s)
        print(first)
        break
    except OSError:
        pass
    finally:
        for s in held:
            s.close()
PY
}
if [ "$(id -u)" -eq 0 ] && [ -x /usr/sbin/vsftpd ] && getent passwd ftp >/dev/null && [ -d /var/run/vsftpd/empty ]; then
  vias="$vias ftps-direct ftps-relay"
  mkdir -p "$work/ftp/root/web" "$work/xdg/marlevo"
  chown root:root "$work/ftp/root"
  chmod 755 "$work/ftp/root"
  chown ftp:ftp "$work/ftp/root/web"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/ftp/cert.pem" -out "$work/ftp/cert.crt" -days 2 \
    -subj /CN=localhost 2>/dev/null
  cat "$work/ftp/cert.crt" >>"$work/ftp/cert.pem"
  ftp_key=SHA256:$(openssl x509 -in "$work/ftp/cert.pem" -pubkey -noout | openssl pkey -pubin -outform der |
    openssl dgst -sha256 -binary | base64 -w0 | tr -d '=')
  ftp_port=$(free_ports 1)
  passive=$(free_ports 64)
  cat >"$work/ftp/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
background=NO
listen_address=127.0.0.2
listen_port=$ftp_port
pasv_min_port=$passive
pasv_max_port=$((passive + 63))
anonymous_enable=YES
local_enable=NO
no_anon_password=YES
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_umask=022
anon_root=$work/ftp/root
ssl_enable=YES
allow_anon_ssl=YES
force_anon_logins_ssl=YES
force_anon_data_ssl=YES
rsa_cert_file=$work/ftp/cert.pem
rsa_private_key_file=$work/ftp/cert.pem
CONF
  /usr/sbin/vsftpd "$work/ftp/vsftpd.conf" 2>"$work/ftp/log" &
  pids+=($!)
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.2/$ftp_port") 2>/dev/null && break
    sleep 0.05
  done
  python3 bench/delay_relay.py "$ftp_port" "$((rtt / 2))" --to 127.0.0.2 --ports "$passive-$((passive + 63))" \
    >"$work/ftp/relay-port" &
  pids+=($!)
  for _ in $(seq 100); do
    [ -s "$work/ftp/relay-port" ] && break
    sleep 0.05
  done
  ftp_relay=$(head -n 1 "$work/ftp/relay-port")
  printf '# marlevo ftps certificates 1\n127.0.0.2:%s %s\n127.0.0.1:%s %s\n' "$ftp_port" "$ftp_key" "$ftp_relay" \
    "$ftp_key" >"$work/xdg/marlevo/ftps-certificates"
  chmod 600 "$work/xdg/marlevo/ftps-certificates"
else
  echo "FTPS left out: vsftpd needs root (it starts its sessions as root), /usr/sbin/vsftpd, the user ftp and /var/run/vsftpd/empty"
fi
# Where each way of publishing puts the shop on the server.
remote() {
  case $1 in
    ftps-*) echo "$work/ftp/root/web/${1#ftps-}" ;;
    *) echo "$work/web-$1" ;;
  esac
}

for via in $vias; do
  # rsync goes over ssh the same way: on the loopback or through the relay.
  p=$port
  [ "${via#ftps-}" = relay ] && p=$relay
  case $via in
    ftps-direct) url="ftps://127.0.0.2:$ftp_port/web/direct/" ;;
    ftps-relay) url="ftps://127.0.0.1:$ftp_relay/web/relay/" ;;
    *) url="sftp://$user@127.0.0.1:$p$(remote "$via")/" ;;
  esac
  cat >"$work/publish-$via.sh" <<EOF
#!/bin/sh
exec env -u SSH_AUTH_SOCK HOME="$work/home" XDG_DATA_HOME="$work/xdg" "$build/marlevo" --publish "$work/small/large.shp" --output "$work/pshop" --to "$url"
EOF
  cat >"$work/rsync-$via.sh" <<EOF
#!/bin/sh
grep -v '^#' "$work/pshop/.marlevo-shop-files" >"$work/files.txt"
exec rsync -a --files-from="$work/files.txt" -e "ssh -F /dev/null -p $p -i $work/home/.ssh/id_ed25519 -o UserKnownHostsFile=$work/home/.ssh/known_hosts -o StrictHostKeyChecking=yes -o BatchMode=yes" "$work/pshop/" "$user@127.0.0.1:$work/rsync-$via/"
EOF
  chmod +x "$work/publish-$via.sh" "$work/rsync-$via.sh"
done
declare -A took
publish_round() {
  local name=$1 via=$2
  measure "$work/publish-$via.sh"
  local pw=$wall
  took["$name/$via"]=$pw
  measure "$work/rsync-$via.sh"
  printf '%-30s publish %7.2f s   rsync -a %7.2f s   ratio %6.2f\n' "$name ($via)" "$pw" "$wall" "$(ratio "$pw" "$wall")"
}
echo "$(grep -vc '^#' "$work/pshop/.marlevo-shop-files") files, round trip through the relay ${rtt} ms"
for via in $vias; do
  publish_round "first publish" "$via"
  publish_round "unchanged" "$via"
done
"$build/bench/create_shop_bench" --bump-price "$work/small/large.shp"
"$build/marlevo" --create-shop "$work/small/large.shp" --output "$work/pshop" --templates "$templates" >/dev/null
for via in $vias; do publish_round "after one price" "$via"; done
if [[ " $vias " == *" ftps-relay "* ]]; then
  for name in "first publish" "unchanged" "after one price"; do
    for via in direct relay; do
      printf '%-30s FTPS %7.2f s   SFTP %7.2f s   ratio %6.2f\n' "$name ($via)" "${took[$name/ftps-$via]}" \
        "${took[$name/$via]}" "$(ratio "${took[$name/ftps-$via]}" "${took[$name/$via]}")"
    done
  done
fi
# An unchanged publish after an unchanged rebuild against one without a rebuild.
measure "$work/publish-direct.sh"
plain=$wall
"$build/marlevo" --create-shop "$work/small/large.shp" --output "$work/pshop" --templates "$templates" >/dev/null
measure "$work/publish-direct.sh"
printf '%-30s %.2f s against %.2f s without the rebuild, ratio %.2f\n' "unchanged after a rebuild" "$wall" "$plain" \
  "$(ratio "$wall" "$plain")"
for via in $vias; do
  cmp -s <(cd "$work/pshop" && sort "$work/files.txt" | xargs sha256sum) \
    <(cd "$(remote "$via")" && sort "$work/files.txt" | xargs sha256sum) \
    && echo "the server ($via) holds the shop byte for byte" || { echo "the server's copy ($via) differs" >&2; exit 1; }
done
