#include "tests/publish/publish_servers.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace marlevo::testing {
namespace {

bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

bool WaitUntilAccepting(int port, pid_t pid) {
  for (int i = 0; i < 200; ++i) {
    if (Accepts(port)) return true;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

// Every process whose parent is `pid`, read from /proc.
std::vector<pid_t> Children(pid_t pid) {
  std::vector<pid_t> out;
  DIR* d = ::opendir("/proc");
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    const pid_t p = static_cast<pid_t>(std::atoi(e->d_name));
    if (p <= 0) continue;
    std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == pid) out.push_back(p);
  }
  ::closedir(d);
  return out;
}

void KillTree(pid_t pid) {
  for (pid_t child : Children(pid)) KillTree(child);
  ::kill(pid, SIGKILL);
}

pid_t Spawn(const std::vector<std::string>& argv, int stdoutFd, const std::string& logPath) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (stdoutFd >= 0) ::dup2(stdoutFd, 1);
  const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (log >= 0) {
    ::dup2(log, 2);
    if (stdoutFd < 0) ::dup2(log, 1);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  ::_exit(127);
}

}  // namespace

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string ShellOutput(const std::string& command) {
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

std::string SshServer::User() {
  const passwd* pw = ::getpwuid(::getuid());
  return pw ? pw->pw_name : "root";
}

std::string SshServer::Start(const fs::path& folder, const std::string& authorizedKeys, int port) {
  folder_ = folder;
  fs::create_directories(folder);
  const fs::path hostKey = HostKey();
  if (!fs::exists(hostKey) &&
      !Shell("ssh-keygen -q -t " + hostKeyType + " -N '' -C test-host -f '" + hostKey.string() + "'"))
    return "ssh-keygen could not make a host key";
  std::ofstream(folder / "authorized_keys") << authorizedKeys;
  ::chmod((folder / "authorized_keys").c_str(), 0600);
  // sshd running as root keeps its privilege separation in /run/sshd, which
  // the system's service would make at its start.
  if (::getuid() == 0 && !fs::exists("/run/sshd")) ::mkdir("/run/sshd", 0755);
  port_ = port ? port : FreePort();
  std::ofstream(folder / "sshd_config") << "Port " << port_ << "\n"
                                        << "ListenAddress 127.0.0.1\n"
                                        << "HostKey " << hostKey.string() << "\n"
                                        << "PidFile none\n"
                                        << "UsePAM no\n"
                                        << "StrictModes no\n"
                                        << "PermitRootLogin yes\n"
                                        << "PasswordAuthentication yes\n"
                                        << "KbdInteractiveAuthentication no\n"
                                        << "PubkeyAuthentication yes\n"
                                        << "AuthorizedKeysFile " << (folder / "authorized_keys").string() << "\n"
                                        << "Subsystem sftp "
                                        << (slowLine ? "/usr/bin/python3 " + std::string(MARLEVO_SOURCE_DIR) +
                                                           "/tests/publish/slow_sftp.py"
                                                     : std::string("internal-sftp"))
                                        << "\n"
                                        << "MaxStartups 50\n"
                                        << (loginGraceSeconds > 0
                                                ? "LoginGraceTime " + std::to_string(loginGraceSeconds) + "\n"
                                                : std::string())
                                        << "LogLevel ERROR\n";
  pid_ = Spawn({"/usr/sbin/sshd", "-D", "-e", "-f", (folder / "sshd_config").string()}, -1,
               (folder / "sshd.log").string());
  if (!WaitUntilAccepting(port_, pid_)) {
    std::ifstream log(folder / "sshd.log");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    pid_ = -1;
    return "sshd did not start: " + text;
  }
  return "";
}

void SshServer::Stop() {
  if (pid_ <= 0) return;
  KillTree(pid_);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string SshServer::Fingerprint() const {
  const std::string out = ShellOutput("ssh-keygen -l -E sha256 -f '" + HostKey().string() + ".pub" + "'");
  const size_t start = out.find("SHA256:");
  return start == std::string::npos ? "" : out.substr(start, out.find(' ', start) - start);
}

std::string FtpServer::Start(const fs::path& root, const std::string& certificate, int stopAfter, int port) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  std::vector<std::string> argv = {"/usr/bin/python3", std::string(MARLEVO_SOURCE_DIR) + "/tests/publish/ftp_server.py",
                                   root.string(), "shop", "secret"};
  if (!certificate.empty()) argv.insert(argv.end(), {"--tls", certificate});
  if (stopAfter > 0) argv.insert(argv.end(), {"--stop-after", std::to_string(stopAfter)});
  if (port > 0) argv.insert(argv.end(), {"--port", std::to_string(port)});
  if (shortUpload > 0) argv.insert(argv.end(), {"--short", std::to_string(shortUpload)});
  if (mostPerAddress > 0) argv.insert(argv.end(), {"--most-per-address", std::to_string(mostPerAddress)});
  if (dropAt > 0) argv.insert(argv.end(), {"--drop", std::to_string(dropAt)});
  const std::string log = (root.parent_path() / "ftp-server.log").string();
  pid_ = Spawn(argv, pipeFds[1], log);
  ::close(pipeFds[1]);
  std::string line;
  char c;
  while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(pipeFds[0]);
  if (line.rfind("port ", 0) != 0) {
    Stop();
    std::ifstream in(log);
    return "the FTP server did not start: " + std::string((std::istreambuf_iterator<char>(in)), {});
  }
  port_ = std::atoi(line.c_str() + 5);
  return "";
}

void FtpServer::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

bool FtpServer::WaitForExit(int seconds) {
  for (int i = 0; i < seconds * 100 && pid_ > 0; ++i) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pid_ <= 0;
}

std::string VsftpdServer::Start(const fs::path& root, const std::string& writable, const std::string& certificate,
                                int port) {
  constexpr const char* kVsftpd = "/usr/sbin/vsftpd";
  if (::access(kVsftpd, X_OK) != 0) return "skip: vsftpd is not installed (scripts/install-deps.sh installs it)";
  if (::geteuid() != 0) return "skip: vsftpd starts its sessions as root, and these tests do not run as root";
  const passwd* ftp = ::getpwnam("ftp");
  if (!ftp) return "skip: there is no system user \"ftp\" for vsftpd's anonymous sessions";
  if (!fs::is_directory("/var/run/vsftpd/empty")) return "skip: vsftpd's folder /var/run/vsftpd/empty is missing";
  std::error_code ec;
  fs::create_directories(root / writable, ec);
  if (::chown(root.c_str(), 0, 0) != 0 || ::chmod(root.c_str(), 0755) != 0 ||
      ::chown((root / writable).c_str(), ftp->pw_uid, ftp->pw_gid) != 0)
    return "the folders for vsftpd could not be prepared";
  port_ = port > 0 ? port : FreePort();
  const int passive = FreePort();
  const fs::path config = root.parent_path() / ("vsftpd-" + std::to_string(port_) + ".conf");
  std::ofstream(config) << "listen=YES\nlisten_ipv6=NO\nbackground=NO\nlisten_address=127.0.0.1\n"
                        << "listen_port=" << port_ << "\n"
                        << "pasv_min_port=" << passive << "\npasv_max_port=" << std::min(passive + 50, 65535) << "\n"
                        << "anonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\n"
                        << "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
                        << "anon_other_write_enable=YES\nanon_umask=022\n"
                        << "anon_root=" << root.string() << "\n"
                        // TLS as vsftpd ships it, with the test's certificate.
                        << "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=YES\nforce_anon_data_ssl=YES\n"
                        << "rsa_cert_file=" << certificate << "\nrsa_private_key_file=" << certificate << "\n"
                        << extraConfig;
  const std::string log = (root.parent_path() / "vsftpd.log").string();
  pid_ = Spawn({kVsftpd, config.string()}, -1, log);
  if (!WaitUntilAccepting(port_, pid_)) {
    Stop();
    std::ifstream in(log);
    return "vsftpd did not start: " + std::string((std::istreambuf_iterator<char>(in)), {});
  }
  return "";
}

void VsftpdServer::Stop() {
  if (pid_ <= 0) return;
  KillTree(pid_);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string MakeCertificate(const fs::path& pem) {
  const std::string p = pem.string();
  if (!Shell("openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + p + "' -out '" + p +
             ".crt' -days 2 -subj /CN=localhost 2>/dev/null && cat '" + p + ".crt' >> '" + p + "'"))
    return "";
  const std::string b64 = ShellOutput("openssl x509 -in '" + p + "' -pubkey -noout | openssl pkey -pubin -outform der"
                                      " | openssl dgst -sha256 -binary | base64 -w0");
  std::string fp = b64;
  while (!fp.empty() && (fp.back() == '=' || fp.back() == '\n')) fp.pop_back();
  return "SHA256:" + fp;
}

}  // namespace marlevo::testing
