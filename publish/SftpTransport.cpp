// SFTP through libssh: host keys checked against the user's known_hosts,
// login by the SSH agent, the user's keys, then the password.
#include <fcntl.h>
#include <libssh/libssh.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "publish/SftpPipe.h"
#include "publish/Transport.h"

namespace marlevo {
namespace {

class SftpTransport : public Transport {
 public:
  SftpTransport(const PublishTarget& t, ConnectOptions o) : target_(t), options_(std::move(o)) {}
  ~SftpTransport() override {
    pipe_.reset();
    if (session_) {
      if (ssh_is_connected(session_)) ssh_disconnect(session_);
      ssh_free(session_);
    }
  }

  Status Connect() override;
  Status Put(const std::string& localPath, const std::string& name,
             const std::function<void(uint64_t)>& sent) override;
  Status Remove(const std::string& name) override;
  Status List(const std::string& folder, std::vector<std::string>& names, bool& missing) override;
  Status Get(const std::string& path, size_t limit, std::string& bytes) override;
  bool CanStage() const override { return pipe_ != nullptr; }
  Status Stage(const std::string& localPath, const std::string& name,
               const std::function<void(uint64_t)>& sent) override {
    return pipe_->Write(localPath, folder_ + TemporaryRemoteName(name), sent);
  }
  Status Place(const std::string& name) override {
    return pipe_->Rename(folder_ + TemporaryRemoteName(name), folder_ + name);
  }
  std::unique_ptr<Transport> Lane() override;
  bool HasLanes() const override { return pipe_ != nullptr; }

 private:
  friend class SftpLane;
  // Checks the server's key against known_hosts; `asked` tells whether the
  // trader was asked about an unknown key (and accepted it).
  Status CheckHostKey(bool& asked);
  Status Login();
  Status MakeFolder();
  // Makes `path` and every missing folder above it.
  Status MakeFolders(const std::string& path);

  PublishTarget target_;
  ConnectOptions options_;
  std::string sshFolder_;
  std::string folder_;  // the target folder on the server, with a trailing '/'
  ssh_session session_ = nullptr;
  // The one SFTP channel, with many requests in flight, shared by the lanes.
  std::unique_ptr<SftpPipe> pipe_;
  std::atomic<int> lanes_{1};  // handles onto the pipe, this one included
};

// One more uploader on the transport's pipe: each lane keeps one file open
// on the server at a time, so the lanes never hold more files open than the
// server announces it takes.
class SftpLane : public Transport {
 public:
  explicit SftpLane(SftpTransport& owner) : owner_(owner) {}
  ~SftpLane() override { --owner_.lanes_; }
  Status Connect() override { return Status::Ok(); }
  Status Put(const std::string& localPath, const std::string& name,
             const std::function<void(uint64_t)>& sent) override {
    return owner_.Put(localPath, name, sent);
  }
  Status Remove(const std::string& name) override { return owner_.pipe_->Remove(owner_.folder_ + name); }
  bool CanStage() const override { return owner_.CanStage(); }
  Status Stage(const std::string& localPath, const std::string& name,
               const std::function<void(uint64_t)>& sent) override {
    return owner_.Stage(localPath, name, sent);
  }
  Status Place(const std::string& name) override { return owner_.Place(name); }

 private:
  SftpTransport& owner_;
};

std::unique_ptr<Transport> SftpTransport::Lane() {
  if (!pipe_) return nullptr;
  if (++lanes_ > pipe_->MaxOpenFiles()) {
    --lanes_;
    return nullptr;
  }
  return std::make_unique<SftpLane>(*this);
}

Status SftpTransport::Connect() {
  sshFolder_ = options_.sshFolder;
  if (sshFolder_.empty()) {
    const char* home = std::getenv("HOME");
    sshFolder_ = JoinPath(home && *home ? home : "/", ".ssh");
  }
  session_ = ssh_new();
  if (!session_) return Status::Error("the SSH library could not start.");
  const std::string knownHosts = JoinPath(sshFolder_, "known_hosts");
  const int port = target_.port;
  const long timeout = 30;
  ssh_options_set(session_, SSH_OPTIONS_HOST, target_.host.c_str());
  ssh_options_set(session_, SSH_OPTIONS_PORT, &port);
  if (!target_.user.empty()) ssh_options_set(session_, SSH_OPTIONS_USER, target_.user.c_str());
  // Keys, known_hosts and config under $HOME/.ssh, not under the password
  // database's home folder, so that HOME means what it says.
  ssh_options_set(session_, SSH_OPTIONS_SSH_DIR, sshFolder_.c_str());
  ssh_options_set(session_, SSH_OPTIONS_KNOWNHOSTS, knownHosts.c_str());
  ssh_options_set(session_, SSH_OPTIONS_TIMEOUT, &timeout);
  // Each SFTP request waits for its answer: without TCP_NODELAY a request
  // can wait for the delayed acknowledgement of the one before (tens of
  // milliseconds each).
  const int nodelay = 1;
  ssh_options_set(session_, SSH_OPTIONS_NODELAY, &nodelay);
  if (ssh_connect(session_) != SSH_OK)
    return Status::Error("could not connect to " + target_.HostAndPort() + ": " + ssh_get_error(session_));
  bool asked = false;
  if (Status st = CheckHostKey(asked); !st) return st;
  if (asked) {
    // The trader may take longer over the question than the server waits
    // for a login: a new connection, to the key now known, starts afresh.
    ssh_disconnect(session_);
    ssh_free(session_);
    session_ = nullptr;
    // Known now: a second question could only be about another key.
    options_.acceptUnknownKey = nullptr;
    return Connect();
  }
  if (Status st = Login(); !st) return st;
  // Everything goes through one channel, where the requests of many files
  // and writes are in flight at once instead of one round trip each.
  pipe_ = std::make_unique<SftpPipe>(session_);
  if (Status st = pipe_->Open(); !st) {
    pipe_.reset();
    return Status::Error(st.message());
  }
  return MakeFolder();
}

Status SftpTransport::CheckHostKey(bool& asked) {
  ssh_key key = nullptr;
  if (ssh_get_server_publickey(session_, &key) != SSH_OK)
    return Status::Error("the server " + target_.HostAndPort() + " showed no host key.");
  unsigned char* hash = nullptr;
  size_t hashLen = 0;
  std::string fingerprint;
  if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &hashLen) == SSH_OK) {
    if (char* fp = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, hashLen)) {
      fingerprint = fp;
      ssh_string_free_char(fp);
    }
    ssh_clean_pubkey_hash(&hash);
  }
  ssh_key_free(key);
  const std::string server = target_.HostAndPort();
  switch (ssh_session_is_known_server(session_)) {
    case SSH_KNOWN_HOSTS_OK:
      return Status::Ok();
    case SSH_KNOWN_HOSTS_CHANGED:
      return Status::Error("the host key of " + server + " has CHANGED (it is now " + fingerprint +
                           "). Someone may be listening in, or the server was set up again. Publishing is refused; "
                           "if the key was really replaced, remove the old entry of " + server + " from " +
                           JoinPath(sshFolder_, "known_hosts") + ".");
    case SSH_KNOWN_HOSTS_OTHER:
      return Status::Error("the server " + server + " shows a key of another type (" + fingerprint +
                           ") than the one known for it in " + JoinPath(sshFolder_, "known_hosts") +
                           ". Publishing is refused.");
    case SSH_KNOWN_HOSTS_UNKNOWN:
    case SSH_KNOWN_HOSTS_NOT_FOUND:
      break;
    case SSH_KNOWN_HOSTS_ERROR:
    default:
      return Status::Error("the known hosts of " + sshFolder_ + " could not be read: " + ssh_get_error(session_));
  }
  if (!options_.acceptUnknownKey || !options_.acceptUnknownKey("host key", server, fingerprint))
    return Status::Error("the host key of " + server + " is not known; its fingerprint is " + fingerprint + ".");
  asked = true;
  ::mkdir(sshFolder_.c_str(), 0700);
  if (ssh_session_update_known_hosts(session_) != SSH_OK)
    return Status::Error("the host key of " + server + " could not be added to " +
                         JoinPath(sshFolder_, "known_hosts") + ": " + ssh_get_error(session_));
  return Status::Ok();
}

Status SftpTransport::Login() {
  int rc = ssh_userauth_none(session_, nullptr);
  if (rc == SSH_AUTH_SUCCESS) return Status::Ok();
  // The agent and the keys in the SSH folder (keys without a passphrase).
  rc = ssh_userauth_publickey_auto(session_, nullptr, nullptr);
  if (rc == SSH_AUTH_SUCCESS) return Status::Ok();
  if (rc == SSH_AUTH_ERROR) return Status::Error("the login failed: " + std::string(ssh_get_error(session_)));
  if (!options_.password)
    return Status::Error("the server " + target_.HostAndPort() +
                         " accepted none of the keys of the SSH agent and in " + sshFolder_ +
                         ", and no password was given.");
  const int methods = ssh_userauth_list(session_, nullptr);
  if (methods & SSH_AUTH_METHOD_PASSWORD) {
    rc = ssh_userauth_password(session_, nullptr, options_.password->c_str());
    if (rc == SSH_AUTH_SUCCESS) return Status::Ok();
  }
  if (methods & SSH_AUTH_METHOD_INTERACTIVE) {
    // Keyboard-interactive: the password answers every question the server asks.
    rc = ssh_userauth_kbdint(session_, nullptr, nullptr);
    for (int round = 0; rc == SSH_AUTH_INFO && round < 5; ++round) {
      const int prompts = ssh_userauth_kbdint_getnprompts(session_);
      for (int i = 0; i < prompts; ++i) ssh_userauth_kbdint_setanswer(session_, i, options_.password->c_str());
      rc = ssh_userauth_kbdint(session_, nullptr, nullptr);
    }
    if (rc == SSH_AUTH_SUCCESS) return Status::Ok();
  }
  if (rc == SSH_AUTH_ERROR) return Status::Error("the login failed: " + std::string(ssh_get_error(session_)));
  return Status::Error("the server " + target_.HostAndPort() + " refused the user name or the password.");
}

Status SftpTransport::MakeFolder() {
  std::string folder = target_.folder;
  if (folder.compare(0, 3, "/~/") == 0 || folder == "/~/") {
    std::string home;
    if (Status st = pipe_->RealPath(".", home); !st)
      return Status::Error("the login folder on the server could not be found: " + st.message() + ".");
    folder = WithTrailingSlash(home) + folder.substr(3);
  }
  folder_ = WithTrailingSlash(folder);
  if (folder_.size() <= 1) return Status::Ok();
  return MakeFolders(folder_.substr(0, folder_.size() - 1));
}

Status SftpTransport::MakeFolders(const std::string& path) {
  // A folder that is there takes one question, a missing one below a folder
  // that is there two; only then are the folders further up looked at.
  bool exists = false, isFolder = false;
  if (Status st = pipe_->Stat(path, exists, isFolder); !st)
    return Status::Error("the target " + path + " on the server could not be looked at: " + st.message() + ".");
  if (isFolder) return Status::Ok();
  if (exists) return Status::Error("the target " + path + " on the server is not a folder.");
  Status made = pipe_->MakeFolder(path);
  if (made) return Status::Ok();
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    if (Status st = MakeFolders(path.substr(0, slash)); !st) return st;
    made = pipe_->MakeFolder(path);
    if (made) return Status::Ok();
  }
  return Status::Error("the folder " + path + " could not be made on the server: " + made.message() + ".");
}

Status SftpTransport::Put(const std::string& localPath, const std::string& name,
                          const std::function<void(uint64_t)>& sent) {
  return pipe_->Upload(localPath, folder_ + TemporaryRemoteName(name), folder_ + name, sent);
}

Status SftpTransport::Remove(const std::string& name) {
  if (Status st = pipe_->Remove(folder_ + name); !st) return Status::Error(st.message() + ".");
  return Status::Ok();
}

Status SftpTransport::List(const std::string& folder, std::vector<std::string>& names, bool& missing) {
  if (Status st = pipe_->List(folder_ + folder, names, missing); !st) return Status::Error(st.message() + ".");
  return Status::Ok();
}

Status SftpTransport::Get(const std::string& name, size_t limit, std::string& bytes) {
  if (Status st = pipe_->Get(folder_ + name, limit, bytes); !st) {
    const std::string text = st.message();
    return Status::Error(text.empty() || text.back() == '.' ? text : text + ".");
  }
  return Status::Ok();
}

}  // namespace

std::unique_ptr<Transport> MakeSftpTransport(const PublishTarget& target, ConnectOptions options) {
  return std::make_unique<SftpTransport>(target, std::move(options));
}

}  // namespace marlevo
