// SFTP requests with many in flight at once over one channel of an SSH
// connection: each request carries its id, the server answers each, and a
// caller waits only for the answers it needs. Several threads may use one
// pipe at once (each uploading its own file); the pipe serialises their use
// of the SSH session, and whichever thread waits reads the channel for all.
//
// Only the requests a publish needs: open, write, read, close, rename
// (atomic replacement where the server offers it), remove, and stat,
// mkdir, realpath and the reading of a folder.
#pragma once

#include <libssh/libssh.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/Status.h"

namespace marlevo {

// The words for an SFTP status code.
std::string SftpStatusText(uint32_t code);

class SftpPipe {
 public:
  explicit SftpPipe(ssh_session session) : session_(session) {}
  ~SftpPipe();
  SftpPipe(const SftpPipe&) = delete;
  SftpPipe& operator=(const SftpPipe&) = delete;

  // Opens the channel and agrees on the protocol version with the server.
  Status Open();
  // How many files may be open on the server at once through this pipe:
  // what the server announces, else a number every server takes.
  int MaxOpenFiles() const { return maxOpenFiles_; }
  // The largest write the server takes.
  size_t MaxWrite() const { return maxWrite_; }

  // Uploads a local file to `temp` on the server with its writes in flight
  // together, then renames it to `final`, replacing a file of that name.
  // `sent` is called with the bytes sent so far. On failure the temporary
  // file is removed where the connection allows.
  Status Upload(const std::string& localPath, const std::string& temp, const std::string& final,
                const std::function<void(uint64_t)>& sent);
  // The two halves of Upload: the file written to `temp` (removed again on
  // failure), then renamed to `final` (on failure `temp` is removed).
  Status Write(const std::string& localPath, const std::string& temp, const std::function<void(uint64_t)>& sent);
  Status Rename(const std::string& temp, const std::string& final);
  // Removes a file; one that is not there is no error.
  Status Remove(const std::string& path);
  // What `path` is on the server: `exists` and `isFolder`; a path that is
  // not there is no error.
  Status Stat(const std::string& path, bool& exists, bool& isFolder);
  // Makes a folder.
  Status MakeFolder(const std::string& path);
  // The server's absolute form of `path` ("." is the login folder).
  Status RealPath(const std::string& path, std::string& absolute);
  // The names of the regular files in a folder, read with several requests
  // in flight; `missing` tells that there is no such folder.
  Status List(const std::string& path, std::vector<std::string>& names, bool& missing);
  // Downloads a file of at most `limit` bytes with its reads in flight together.
  Status Get(const std::string& path, size_t limit, std::string& bytes);

 private:
  struct Reply {
    uint8_t type = 0;
    std::string body;  // what follows the request id
  };
  // Sends a request and returns its id.
  Status Send(uint8_t type, const std::string& payload, uint32_t& id);
  // Waits for the answer to `id`.
  Status Wait(uint32_t id, Reply& reply);
  // Sends and waits for a status answer; `code` receives the server's code.
  Status Call(uint8_t type, const std::string& payload, uint32_t& code);
  // Sends and waits for an answer of any type.
  Status Ask(uint8_t type, const std::string& payload, Reply& reply);
  // Opens a file or folder for reading; `code` is the server's status when it refuses.
  Status OpenHandle(uint8_t type, const std::string& payload, std::string& handle, uint32_t& code);
  // Closes a handle without waiting: its answer is dropped when it comes.
  void Release(const std::string& handle);
  // Reads what the channel holds and files complete answers (mutex held).
  bool ReadSome(std::unique_lock<std::mutex>& lock);
  Status Broken() const;

  ssh_session session_;
  ssh_channel channel_ = nullptr;
  std::mutex mutex_;
  // The threads waiting for an answer, by request id: the reading thread
  // wakes exactly the ones whose answers came, and hands its role to one
  // of the others when its own answer is in.
  std::map<uint32_t, std::condition_variable*> waiting_;
  bool reading_ = false;
  bool broken_ = false;
  // When the server last sent something, or a request last went out.
  std::chrono::steady_clock::time_point lastHeard_ = std::chrono::steady_clock::now();
  std::string brokenReason_;
  uint32_t nextId_ = 1;
  std::string input_;
  std::map<uint32_t, Reply> replies_;
  std::set<uint32_t> unwanted_;  // requests whose answers nobody waits for
  int wake_[2] = {-1, -1};  // a send wakes the thread that waits on the socket
  bool posixRename_ = false;
  int maxOpenFiles_ = 16;
  size_t maxWrite_ = 32 * 1024;
  size_t maxRead_ = 32 * 1024;
};

}  // namespace marlevo
