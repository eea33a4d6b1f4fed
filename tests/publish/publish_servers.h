// Real servers for the publish tests, each started by the test on
// 127.0.0.1 and stopped again: OpenSSH's sshd in the foreground with a
// host key, a config and authorized keys of its own, Debian's vsftpd with
// its stock TLS settings and a self-signed certificate, and a small FTP
// server (ftp_server.py) for plain FTP and the faults it can stage.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace marlevo::testing {

// A TCP port on 127.0.0.1 that was free a moment ago.
int FreePort();

// Runs a shell command; true when it exits with 0.
bool Shell(const std::string& command);

// The output of a shell command (standard output only).
std::string ShellOutput(const std::string& command);

class SshServer {
 public:
  ~SshServer() { Stop(); }
  // Makes `folder` (host key "host_TYPE" unless it exists, config) and
  // starts sshd on `port` (0: a free one), accepting the public keys in
  // `authorizedKeys`. Empty on success, else why it could not start.
  std::string Start(const std::filesystem::path& folder, const std::string& authorizedKeys, int port = 0);
  // Kills sshd and every session it started.
  void Stop();
  int port() const { return port_; }
  // The host key's fingerprint, "SHA256:...".
  std::string Fingerprint() const;
  // The host key's private file; its public key is beside it with ".pub".
  std::filesystem::path HostKey() const { return folder_ / ("host_" + hostKeyType); }
  // Set before Start: the type of the host key (ssh-keygen's -t).
  std::string hostKeyType = "ed25519";
  // The user the tests log in as: the one running them.
  static std::string User();
  // Set before Start: the SFTP server reads the client's data slowly (about
  // half a megabyte a second), so that stopping it midway is certain.
  bool slowLine = false;
  // Set before Start: seconds the server waits for a login (0: sshd's default).
  int loginGraceSeconds = 0;

 private:
  std::filesystem::path folder_;
  pid_t pid_ = -1;
  int port_ = 0;
};

class FtpServer {
 public:
  ~FtpServer() { Stop(); }
  // Serves `root` to USER "shop" with PASSWORD "secret"; with `certificate`
  // FTP with explicit TLS. `stopAfter` > 0 ends the server when that many
  // uploads have arrived. Empty on success, else why it could not start.
  std::string Start(const std::filesystem::path& root, const std::string& certificate, int stopAfter = 0,
                    int port = 0);
  // With `n` > 0 the n-th upload of the next Start loses its last byte.
  int shortUpload = 0;
  // Set before Start: with > 0, the most connections the server takes from
  // one address at once (it answers more with 421).
  int mostPerAddress = 0;
  // Set before Start: with `n` > 0 the n-th upload command is answered with
  // 421 and its connection closed.
  int dropAt = 0;
  void Stop();
  // Waits for the server to end by itself (after `stopAfter` uploads).
  bool WaitForExit(int seconds);
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// Debian's vsftpd in the foreground with a config of the test's own: FTP
// with explicit TLS in its stock settings (TLS 1.3 allowed, data
// connections must resume the control connection's TLS session), for the
// anonymous user, who may upload, rename and delete below `root`. vsftpd
// starts its sessions as root and runs them as the system user "ftp".
class VsftpdServer {
 public:
  ~VsftpdServer() { Stop(); }
  // Serves `root` (made root's and read-only for the sessions, as vsftpd
  // demands); `root`/`writable` becomes the folder the sessions may write.
  // `certificate` is a PEM file with the key and the certificate. Empty on
  // success; "skip: ..." when this machine cannot run it; else why it failed.
  std::string Start(const std::filesystem::path& root, const std::string& writable, const std::string& certificate,
                    int port = 0);
  void Stop();
  int port() const { return port_; }
  // Set before Start: lines added to the config ("max_per_ip=2\n").
  std::string extraConfig;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// Makes a self-signed certificate with its key in one PEM file; returns the
// fingerprint of its key as the publish shows it ("SHA256:...").
std::string MakeCertificate(const std::filesystem::path& pem);

}  // namespace marlevo::testing
