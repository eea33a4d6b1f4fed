// One connection to a web space, as a publish uses it: log in, put a file
// into place, remove a file. Each protocol is a library's work (libssh for
// SFTP, libcurl for FTP and FTPS); this interface is all the publish sees.
// A transport is used by one thread; every call after a failure may fail too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Status.h"
#include "publish/PublishTarget.h"

namespace marlevo {

struct ConnectOptions {
  // The password, when the user gave one (SFTP tries the SSH agent and the
  // user's keys first). Never stored, never shown.
  std::optional<std::string> password;
  // Asked when the server's key is not known yet, with what it is ("host key"
  // or "certificate"), the server and the key's fingerprint "SHA256:...";
  // returns whether the user accepts it. Not set: unknown keys are refused.
  std::function<bool(const std::string& what, const std::string& server, const std::string& fingerprint)>
      acceptUnknownKey;
  // FTPS: the certificate key accepted at an earlier publish ("SHA256:...").
  std::string pinnedKey;
  // SFTP: the folder of the user's keys and known_hosts ("" = $HOME/.ssh).
  std::string sshFolder;
};

class Transport {
 public:
  virtual ~Transport() = default;
  // Connects, checks the server's key, logs in and makes the target folder
  // when it is missing.
  virtual Status Connect() = 0;
  // Uploads the local file under a temporary name in the target folder and
  // renames it to `name`, so that the old file stays whole until the new one
  // is complete. `sent` is called with the bytes of this file sent so far.
  virtual Status Put(const std::string& localPath, const std::string& name,
                     const std::function<void(uint64_t)>& sent) = 0;
  // Put in two halves, where the transport offers them (CanStage): Stage
  // uploads the file under its temporary name only, Place later renames it
  // to `name` (removing the temporary file when that fails). Files can so
  // travel with others and still go live in an order of their own.
  virtual bool CanStage() const { return false; }
  virtual Status Stage(const std::string& localPath, const std::string& name,
                       const std::function<void(uint64_t)>& sent);
  virtual Status Place(const std::string& name);
  // Removes `name` from the target folder; one that is already gone is no error.
  virtual Status Remove(const std::string& name) = 0;
  // The names of the regular files in `folder`, a folder below the target
  // folder ("orders"); `missing` tells that there is no such folder.
  virtual Status List(const std::string& folder, std::vector<std::string>& names, bool& missing);
  // Downloads `path` (below the target folder) into `bytes`; a file of more
  // than `limit` bytes is refused.
  virtual Status Get(const std::string& path, size_t limit, std::string& bytes);
  // Another handle onto this transport's one connection, for one more file
  // in flight at once, used from another thread; null when the server takes
  // no more. A lane lives no longer than its transport and needs no Connect
  // of its own (it succeeds at once).
  virtual std::unique_ptr<Transport> Lane() { return nullptr; }
  // Whether this transport carries more at once through lanes rather than
  // through further connections.
  virtual bool HasLanes() const { return false; }
  // The server ended this connection during the last call with an answer
  // that it takes no more on it (FTP's 421: too many connections, or
  // going down), or the connection broke: the file may go again over
  // another connection, once.
  virtual bool Dropped() const { return false; }
  // The certificate key the user accepted during Connect (FTPS), to be
  // pinned for the next publish; "" when none was accepted.
  virtual std::string AcceptedKey() const { return ""; }
};

// The most uploads a transport with lanes carries at once (fewer when the
// server announces that it takes fewer open files).
constexpr int kMostLanes = 256;
// The most connections a publish over FTP or FTPS makes at once. A file
// there costs some six round trips, each one waited for, so more
// connections are what shortens a publish over a slow link; a server that
// takes fewer refuses the others (421), and the publish goes on with those
// it has.
constexpr int kMostConnections = 8;

// The temporary name a file is uploaded under before it is renamed into
// place: hidden, and ending in kTemporarySuffix, so that a publish finds
// the leftovers of a cut one by that suffix and removes them first.
inline constexpr const char* kTemporarySuffix = ".marlevo-part";
std::string TemporaryRemoteName(const std::string& name);
bool IsTemporaryRemoteName(const std::string& name);

// A transport for the target's protocol.
std::unique_ptr<Transport> MakeSftpTransport(const PublishTarget& target, ConnectOptions options);
std::unique_ptr<Transport> MakeFtpTransport(const PublishTarget& target, ConnectOptions options);
std::unique_ptr<Transport> MakeTransport(const PublishTarget& target, ConnectOptions options);

}  // namespace marlevo
