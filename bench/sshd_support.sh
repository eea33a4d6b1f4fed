# Sourced by the publish benchmarks: an sshd of their own on a free port of
# 127.0.0.1, with its own host key and a client key that it accepts.
# start_sshd WORK makes WORK/sshd (config, keys, log) and WORK/home/.ssh
# (the client key) and sets port, sshd_pid, fingerprint (the host key's
# SHA256) and user; stop_sshd ends it (and its sessions) again.
sshd_pid=""
start_sshd() {
  local work=$1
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
  sshd_pid=$!
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.05
  done
  fingerprint=$(ssh-keygen -l -E sha256 -f "$work/sshd/host_ed25519.pub" | awk '{print $2}')
  user=$(id -un)
}

stop_sshd() {
  if [ -n "$sshd_pid" ]; then
    pkill -KILL -P "$sshd_pid" 2>/dev/null || true
    kill -KILL "$sshd_pid" 2>/dev/null || true
  fi
}
