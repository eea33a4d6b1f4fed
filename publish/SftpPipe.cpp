#include "publish/SftpPipe.h"

#include <fcntl.h>
#include <libssh/sftp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/Files.h"
#include "publish/Transport.h"

namespace marlevo {
namespace {

// Packet types of the protocol (version 3).
constexpr uint8_t kInit = 1, kVersion = 2, kOpen = 3, kClose = 4, kRead = 5, kWrite = 6, kOpenDir = 11,
                  kReadDir = 12, kRemove = 13, kMkdir = 14, kRealPath = 16, kStat = 17, kRename = 18, kStatus = 101,
                  kHandle = 102, kData = 103, kName = 104, kAttrs = 105, kExtended = 200, kExtendedReply = 201;
constexpr uint32_t kOpenRead = 0x01, kOpenWrite = 0x02, kOpenCreate = 0x08, kOpenTruncate = 0x10;
constexpr uint32_t kAttrSize = 0x01, kAttrUidGid = 0x02, kAttrPermissions = 0x04, kAttrTimes = 0x08,
                   kAttrExtended = 0x80000000;
constexpr uint32_t kTypeMask = 0170000, kTypeFolder = 0040000, kTypeRegular = 0100000;
// Requests for a file's bytes in flight at once, and for a folder's names
// (a server answers each with about a hundred).
constexpr size_t kReadsInFlight = 16, kNameReadsInFlight = 64;
// Writes of one file in flight at once.
constexpr size_t kWritesInFlight = 8;
// A server's answer is never larger than this; a larger length means the
// stream is out of step.
constexpr uint32_t kLongestAnswer = 1 << 20;
// A server that sends nothing for this long while answers are due is gone.
constexpr std::chrono::seconds kSilenceLimit{60};

void PutU32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}
void PutU64(std::string& out, uint64_t v) {
  PutU32(out, static_cast<uint32_t>(v >> 32));
  PutU32(out, static_cast<uint32_t>(v));
}
void PutString(std::string& out, const std::string& s) {
  PutU32(out, static_cast<uint32_t>(s.size()));
  out += s;
}

// Reads from the front of an answer's bytes; false once they run out.
class Reader {
 public:
  explicit Reader(const std::string& s) : s_(s) {}
  bool U32(uint32_t& v) {
    if (s_.size() - at_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(s_[at_ + i]);
    at_ += 4;
    return true;
  }
  bool U64(uint64_t& v) {
    uint32_t hi, lo;
    if (!U32(hi) || !U32(lo)) return false;
    v = (uint64_t{hi} << 32) | lo;
    return true;
  }
  bool String(std::string& v) {
    uint32_t n;
    if (!U32(n) || s_.size() - at_ < n) return false;
    v = s_.substr(at_, n);
    at_ += n;
    return true;
  }
  // File attributes; `permissions` is 0 when the server sent none.
  bool Attrs(uint32_t& permissions) {
    uint32_t flags = 0, a, b;
    uint64_t size;
    permissions = 0;
    if (!U32(flags)) return false;
    if ((flags & kAttrSize) && !U64(size)) return false;
    if ((flags & kAttrUidGid) && (!U32(a) || !U32(b))) return false;
    if ((flags & kAttrPermissions) && !U32(permissions)) return false;
    if ((flags & kAttrTimes) && (!U32(a) || !U32(b))) return false;
    if (flags & kAttrExtended) {
      uint32_t count = 0;
      std::string name, data;
      if (!U32(count)) return false;
      for (uint32_t i = 0; i < count; ++i)
        if (!String(name) || !String(data)) return false;
    }
    return true;
  }
  bool done() const { return at_ >= s_.size(); }

 private:
  const std::string& s_;
  size_t at_ = 0;
};

bool WriteAllTo(ssh_channel channel, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const int n = ssh_channel_write(channel, bytes.data() + done, static_cast<uint32_t>(bytes.size() - done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The server's words for a status answer.
Status FromStatus(uint32_t code, const char* what) {
  if (code == SSH_FX_OK) return Status::Ok();
  return Status::Error(std::string(what) + SftpStatusText(code));
}

}  // namespace

std::string SftpStatusText(uint32_t code) {
  switch (code) {
    case SSH_FX_NO_SUCH_FILE: return "no such file or folder";
    case SSH_FX_PERMISSION_DENIED: return "permission denied";
    case SSH_FX_FAILURE: return "the server reported a failure";
    case SSH_FX_NO_CONNECTION:
    case SSH_FX_CONNECTION_LOST: return "the connection was lost";
    case SSH_FX_OP_UNSUPPORTED: return "the server does not support this";
    case SSH_FX_NO_SUCH_PATH: return "no such folder";
    case SSH_FX_FILE_ALREADY_EXISTS: return "the file exists";
    case SSH_FX_WRITE_PROTECT: return "the server's disk is write-protected";
    case SSH_FX_NO_MEDIA: return "the server has no medium";
    default: return "error " + std::to_string(code);
  }
}

SftpPipe::~SftpPipe() {
  if (channel_) {
    if (!broken_) ssh_channel_close(channel_);
    ssh_channel_free(channel_);
  }
  for (int fd : wake_)
    if (fd >= 0) ::close(fd);
}

Status SftpPipe::Broken() const { return Status::Error("the connection was lost (" + brokenReason_ + ")"); }

Status SftpPipe::Open() {
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return Status::Error(SystemErrorText(errno));
  channel_ = ssh_channel_new(session_);
  if (!channel_ || ssh_channel_open_session(channel_) != SSH_OK ||
      ssh_channel_request_subsystem(channel_, "sftp") != SSH_OK)
    return Status::Error(std::string("the server offers no SFTP: ") + ssh_get_error(session_));
  std::string init;
  PutU32(init, 5);
  init += static_cast<char>(kInit);
  PutU32(init, 3);
  if (!WriteAllTo(channel_, init)) return Status::Error(std::string("the server offers no SFTP: ") + ssh_get_error(session_));
  // The version answer has no request id; it is filed under id 0.
  Reply version;
  if (Status st = Wait(0, version); !st) return st;
  if (version.type != kVersion) return Status::Error("the server's SFTP answered out of order.");
  Reader r(version.body);
  uint32_t number = 0;
  if (!r.U32(number) || number < 3) return Status::Error("the server's SFTP is too old (version 3 or later is needed).");
  std::string name, data;
  bool limits = false;
  while (r.String(name) && r.String(data)) {
    if (name == "posix-rename@openssh.com") posixRename_ = true;
    if (name == "limits@openssh.com") limits = true;
  }
  if (limits) {
    std::string payload;
    PutString(payload, "limits@openssh.com");
    uint32_t id;
    Reply reply;
    if (Status st = Send(kExtended, payload, id); !st) return st;
    if (Status st = Wait(id, reply); !st) return st;
    Reader lr(reply.body);
    uint64_t packet = 0, read = 0, write = 0, handles = 0;
    if (reply.type == kExtendedReply && lr.U64(packet) && lr.U64(read) && lr.U64(write) && lr.U64(handles)) {
      // What the server announces, with room for the request's own fields.
      if (write > 1024) maxWrite_ = static_cast<size_t>(std::min<uint64_t>(write, 128 * 1024));
      if (read > 1024) maxRead_ = static_cast<size_t>(std::min<uint64_t>(read, 128 * 1024));
      // Some handles stay for the server's other users of this login.
      if (handles > 0) maxOpenFiles_ = static_cast<int>(std::min<uint64_t>(handles / 2, kMostLanes));
      else maxOpenFiles_ = kMostLanes;
    }
  }
  if (maxOpenFiles_ < 1) maxOpenFiles_ = 1;
  return Status::Ok();
}

Status SftpPipe::Send(uint8_t type, const std::string& payload, uint32_t& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (broken_) return Broken();
  id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  std::string packet;
  packet.reserve(payload.size() + 9);
  PutU32(packet, static_cast<uint32_t>(payload.size() + 5));
  packet += static_cast<char>(type);
  PutU32(packet, id);
  packet += payload;
  if (!WriteAllTo(channel_, packet)) {
    broken_ = true;
    brokenReason_ = ssh_get_error(session_);
    for (auto& [other, cv] : waiting_) cv->notify_one();
    return Broken();
  }
  lastHeard_ = std::chrono::steady_clock::now();
  const char byte = 1;
  (void)!::write(wake_[1], &byte, 1);
  return Status::Ok();
}

bool SftpPipe::ReadSome(std::unique_lock<std::mutex>& lock) {
  char buf[64 * 1024];
  const int n = ssh_channel_read_nonblocking(channel_, buf, sizeof buf, 0);
  if (n == SSH_ERROR || (n == 0 && (ssh_channel_is_eof(channel_) || !ssh_is_connected(session_)))) {
    broken_ = true;
    brokenReason_ = n == SSH_ERROR ? ssh_get_error(session_) : "the server closed SFTP";
    return false;
  }
  if (n > 0) {
    lastHeard_ = std::chrono::steady_clock::now();
    input_.append(buf, static_cast<size_t>(n));
    // File every complete answer by its id.
    size_t at = 0;
    while (input_.size() - at >= 5) {
      uint32_t length = 0;
      for (int i = 0; i < 4; ++i) length = (length << 8) | static_cast<unsigned char>(input_[at + i]);
      if (length < 1 || length > kLongestAnswer) {
        broken_ = true;
        brokenReason_ = "the server's SFTP answers are out of step";
        return false;
      }
      if (input_.size() - at - 4 < length) break;
      Reply reply;
      reply.type = static_cast<uint8_t>(input_[at + 4]);
      uint32_t id = 0;
      size_t bodyAt = at + 5;
      if (reply.type != kVersion) {
        if (length < 5) {
          broken_ = true;
          brokenReason_ = "the server's SFTP answers are out of step";
          return false;
        }
        for (int i = 0; i < 4; ++i) id = (id << 8) | static_cast<unsigned char>(input_[at + 5 + i]);
        bodyAt += 4;
      }
      at += 4 + length;
      if (unwanted_.erase(id)) continue;
      reply.body = input_.substr(bodyAt, at - bodyAt);
      replies_[id] = std::move(reply);
      if (auto w = waiting_.find(id); w != waiting_.end()) w->second->notify_one();
    }
    input_.erase(0, at);
    return true;
  }
  // Nothing yet: wait on the socket without holding the others up. A send
  // of another thread wakes the wait, since its library call may have read
  // what arrived.
  const auto now = std::chrono::steady_clock::now();
  if (now - lastHeard_ > kSilenceLimit) {
    broken_ = true;
    brokenReason_ = "the server did not answer for " +
                    std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kSilenceLimit).count()) + " seconds";
    return false;
  }
  const int fd = ssh_get_fd(session_);
  pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  lock.unlock();
  ::poll(fds, 2, 200);
  char drain[64];
  while (::read(wake_[0], drain, sizeof drain) > 0) {
  }
  lock.lock();
  // When the server's end of the connection closes while the channel is
  // open, the library reports neither an error nor the end of the channel:
  // a socket that polls readable and holds nothing is a closed one.
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
    broken_ = true;
    brokenReason_ = "the server closed the connection";
  } else if (fds[0].revents & POLLIN) {
    char peek;
    const ssize_t got = ::recv(fd, &peek, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      broken_ = true;
      brokenReason_ = "the server closed the connection";
    }
  }
  return false;
}

Status SftpPipe::Wait(uint32_t id, Reply& reply) {
  std::unique_lock<std::mutex> lock(mutex_);
  std::condition_variable mine;
  waiting_[id] = &mine;
  Status result = Status::Ok();
  for (;;) {
    if (auto it = replies_.find(id); it != replies_.end()) {
      reply = std::move(it->second);
      replies_.erase(it);
      break;
    }
    if (broken_) {
      result = Broken();
      break;
    }
    if (reading_) {
      // Woken when the answer is in or the reading is handed over; the
      // bound makes sure a wait never outlasts a reader that is gone.
      mine.wait_for(lock, std::chrono::milliseconds(100));
      continue;
    }
    // This thread reads for all waiting ones until its own answer is in.
    reading_ = true;
    ReadSome(lock);
    reading_ = false;
  }
  waiting_.erase(id);
  // Another waiting thread takes over the reading; a broken pipe wakes all.
  for (auto& [other, cv] : waiting_) {
    cv->notify_one();
    if (!broken_) break;
  }
  return result;
}

Status SftpPipe::Call(uint8_t type, const std::string& payload, uint32_t& code) {
  uint32_t id;
  Reply reply;
  if (Status st = Send(type, payload, id); !st) return st;
  if (Status st = Wait(id, reply); !st) return st;
  Reader r(reply.body);
  if (reply.type != kStatus || !r.U32(code)) return Status::Error("the server's SFTP answered out of order");
  return Status::Ok();
}

Status SftpPipe::Ask(uint8_t type, const std::string& payload, Reply& reply) {
  uint32_t id;
  if (Status st = Send(type, payload, id); !st) return st;
  return Wait(id, reply);
}

Status SftpPipe::OpenHandle(uint8_t type, const std::string& payload, std::string& handle, uint32_t& code) {
  Reply reply;
  code = SSH_FX_OK;
  if (Status st = Ask(type, payload, reply); !st) return st;
  Reader r(reply.body);
  if (reply.type == kHandle && r.String(handle)) return Status::Ok();
  if (reply.type == kStatus && r.U32(code)) {
    if (code == SSH_FX_OK) code = SSH_FX_FAILURE;
    return FromStatus(code, "");
  }
  return Status::Error("the server's SFTP answered out of order");
}

void SftpPipe::Release(const std::string& handle) {
  std::string payload;
  PutString(payload, handle);
  uint32_t id;
  if (!Send(kClose, payload, id)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // The answer may be in already.
  if (!replies_.erase(id)) unwanted_.insert(id);
}

Status SftpPipe::Stat(const std::string& path, bool& exists, bool& isFolder) {
  exists = isFolder = false;
  std::string payload;
  PutString(payload, path);
  Reply reply;
  if (Status st = Ask(kStat, payload, reply); !st) return st;
  Reader r(reply.body);
  uint32_t value = 0;
  if (reply.type == kAttrs && r.Attrs(value)) {
    exists = true;
    isFolder = (value & kTypeMask) == kTypeFolder;
    return Status::Ok();
  }
  if (reply.type == kStatus && r.U32(value)) {
    if (value == SSH_FX_NO_SUCH_FILE || value == SSH_FX_NO_SUCH_PATH) return Status::Ok();
    return FromStatus(value == SSH_FX_OK ? SSH_FX_FAILURE : value, "");
  }
  return Status::Error("the server's SFTP answered out of order");
}

Status SftpPipe::MakeFolder(const std::string& path) {
  std::string payload;
  PutString(payload, path);
  PutU32(payload, kAttrPermissions);
  PutU32(payload, 0755);
  uint32_t code = 0;
  if (Status st = Call(kMkdir, payload, code); !st) return st;
  return FromStatus(code, "");
}

Status SftpPipe::RealPath(const std::string& path, std::string& absolute) {
  std::string payload;
  PutString(payload, path);
  Reply reply;
  if (Status st = Ask(kRealPath, payload, reply); !st) return st;
  Reader r(reply.body);
  uint32_t value = 0;
  if (reply.type == kName && r.U32(value) && value >= 1 && r.String(absolute)) return Status::Ok();
  if (reply.type == kStatus && r.U32(value)) return FromStatus(value == SSH_FX_OK ? SSH_FX_FAILURE : value, "");
  return Status::Error("the server's SFTP answered out of order");
}

Status SftpPipe::List(const std::string& path, std::vector<std::string>& names, bool& missing) {
  names.clear();
  missing = false;
  std::string payload;
  PutString(payload, path);
  std::string handle;
  uint32_t code = 0;
  if (Status st = OpenHandle(kOpenDir, payload, handle, code); !st) {
    if (code == SSH_FX_NO_SUCH_FILE || code == SSH_FX_NO_SUCH_PATH) {
      missing = true;
      return Status::Ok();
    }
    return st;
  }
  // Each request on the handle brings the next names, whichever order the
  // answers come in, until one says the folder is at its end; the ones
  // sent after it say so too.
  std::string request;
  PutString(request, handle);
  std::deque<uint32_t> inFlight;
  bool end = false;
  Status status;
  while (status) {
    while (!end && inFlight.size() < kNameReadsInFlight) {
      uint32_t id;
      if (Status st = Send(kReadDir, request, id); !st) return st;
      inFlight.push_back(id);
    }
    if (inFlight.empty()) break;
    Reply reply;
    if (Status st = Wait(inFlight.front(), reply); !st) return st;
    inFlight.pop_front();
    Reader r(reply.body);
    uint32_t count = 0;
    if (reply.type == kName && r.U32(count)) {
      for (uint32_t i = 0; i < count && status; ++i) {
        std::string name, longName;
        uint32_t permissions = 0;
        if (!r.String(name) || !r.String(longName) || !r.Attrs(permissions))
          status = Status::Error("the server's SFTP answered out of order");
        else if ((permissions & kTypeMask) == kTypeRegular)
          names.push_back(std::move(name));
      }
    } else if (reply.type == kStatus && r.U32(code)) {
      if (code != SSH_FX_EOF) status = FromStatus(code == SSH_FX_OK ? SSH_FX_FAILURE : code, "");
      end = true;
    } else {
      status = Status::Error("the server's SFTP answered out of order");
    }
  }
  // The answers still due are dropped with the handle's.
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (uint32_t id : inFlight)
      if (!replies_.erase(id)) unwanted_.insert(id);
  }
  Release(handle);
  return status;
}

Status SftpPipe::Get(const std::string& path, size_t limit, std::string& bytes) {
  bytes.clear();
  std::string payload;
  PutString(payload, path);
  PutU32(payload, kOpenRead);
  PutU32(payload, 0);
  std::string handle;
  uint32_t code = 0;
  if (Status st = OpenHandle(kOpen, payload, handle, code); !st) return st;
  // Reads of the next pieces go out together; a short answer has the rest
  // of its piece asked for again, and an end-of-file answer marks where
  // the file ends. The bytes are put together once all have answered.
  struct Piece {
    uint64_t offset;
    uint32_t length;
    uint32_t id;
  };
  std::deque<Piece> inFlight;
  std::map<uint64_t, std::string> pieces;
  uint64_t next = 0, end = UINT64_MAX;
  Status status;
  auto ask = [&](uint64_t offset, uint32_t length) {
    std::string read;
    PutString(read, handle);
    PutU64(read, offset);
    PutU32(read, length);
    uint32_t id;
    if (Status st = Send(kRead, read, id); !st) return st;
    inFlight.push_back({offset, length, id});
    return Status::Ok();
  };
  const uint32_t chunk = static_cast<uint32_t>(maxRead_);
  while (status) {
    // Nothing beyond the limit is asked for but its first byte.
    while (status && next < end && next <= limit && inFlight.size() < kReadsInFlight) {
      status = ask(next, chunk);
      next += chunk;
    }
    if (!status || inFlight.empty()) break;
    const Piece p = inFlight.front();
    inFlight.pop_front();
    Reply reply;
    if (Status st = Wait(p.id, reply); !st) {
      status = st;
      break;
    }
    Reader r(reply.body);
    std::string data;
    if (reply.type == kData && r.String(data) && data.size() <= p.length) {
      if (!data.empty() && data.size() < p.length) status = ask(p.offset + data.size(), p.length - static_cast<uint32_t>(data.size()));
      if (data.empty()) end = std::min(end, p.offset);
      else pieces[p.offset] = std::move(data);
    } else if (reply.type == kStatus && r.U32(code)) {
      if (code == SSH_FX_EOF) end = std::min(end, p.offset);
      else status = FromStatus(code == SSH_FX_OK ? SSH_FX_FAILURE : code, "");
    } else {
      status = Status::Error("the server's SFTP answered out of order");
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Piece& p : inFlight)
      if (!replies_.erase(p.id)) unwanted_.insert(p.id);
  }
  Release(handle);
  if (!status) return status;
  for (auto& [offset, data] : pieces) {
    if (offset >= end) break;
    if (offset != bytes.size()) return Status::Error("the server's SFTP answered out of order");
    if (bytes.size() + data.size() > limit) {
      bytes.clear();
      return Status::Error("it is larger than " + std::to_string(limit) + " bytes.");
    }
    bytes += data;
  }
  if (end == UINT64_MAX) {
    // The reads stopped at the limit without reaching the end.
    bytes.clear();
    return Status::Error("it is larger than " + std::to_string(limit) + " bytes.");
  }
  if (bytes.size() != end) return Status::Error("the server's SFTP answered out of order");
  return Status::Ok();
}

Status SftpPipe::Remove(const std::string& path) {
  std::string payload;
  PutString(payload, path);
  uint32_t code = 0;
  if (Status st = Call(kRemove, payload, code); !st) return st;
  if (code == SSH_FX_NO_SUCH_FILE) return Status::Ok();
  return FromStatus(code, "");
}

Status SftpPipe::Upload(const std::string& localPath, const std::string& temp, const std::string& final,
                        const std::function<void(uint64_t)>& sent) {
  if (Status st = Write(localPath, temp, sent); !st) return st;
  return Rename(temp, final);
}

Status SftpPipe::Write(const std::string& localPath, const std::string& temp, const std::function<void(uint64_t)>& sent) {
  const int fd = ::open(localPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return Status::Error("it could not be read here: " + SystemErrorText(errno));
  std::string payload;
  PutString(payload, temp);
  PutU32(payload, kOpenWrite | kOpenCreate | kOpenTruncate);
  PutU32(payload, kAttrPermissions);
  PutU32(payload, 0644);
  uint32_t id;
  Reply reply;
  Status status = Send(kOpen, payload, id);
  if (status) status = Wait(id, reply);
  std::string handle;
  if (status) {
    Reader r(reply.body);
    uint32_t code = 0;
    if (reply.type == kHandle && r.String(handle)) {
    } else if (reply.type == kStatus && r.U32(code)) {
      status = FromStatus(code == SSH_FX_OK ? SSH_FX_FAILURE : code, "");
    } else {
      status = Status::Error("the server's SFTP answered out of order");
    }
  }
  if (!status) {
    ::close(fd);
    return Status::Error(status.message() + ".");
  }

  // The writes go out one behind the other; only the oldest is waited for
  // once enough are on their way.
  std::deque<uint32_t> writes;
  auto settle = [&](uint32_t wid) {
    Reply w;
    Status st = Wait(wid, w);
    uint32_t code = 0;
    Reader r(w.body);
    if (st && (w.type != kStatus || !r.U32(code))) st = Status::Error("the server's SFTP answered out of order");
    if (st) st = FromStatus(code, "");
    if (!st && status) status = st;
  };
  // Each write request is read into directly, no larger than the file
  // needs: most shop files are a few kilobytes.
  struct stat info {};
  const size_t chunk = ::fstat(fd, &info) == 0 && info.st_size >= 0
                           ? std::max<size_t>(1, std::min<uint64_t>(maxWrite_, static_cast<uint64_t>(info.st_size)))
                           : maxWrite_;
  uint64_t offset = 0;
  for (;;) {
    std::string w;
    PutString(w, handle);
    PutU64(w, offset);
    const size_t head = w.size();
    w.resize(head + 4 + chunk);
    const ssize_t n = ::read(fd, w.data() + head + 4, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      status = Status::Error("it could not be read here: " + SystemErrorText(errno));
      break;
    }
    if (n == 0) break;
    w.resize(head + 4 + static_cast<size_t>(n));
    for (int i = 0; i < 4; ++i) w[head + i] = static_cast<char>((static_cast<uint32_t>(n) >> (24 - 8 * i)) & 0xFF);
    uint32_t wid;
    if (Status st = Send(kWrite, w, wid); !st) {
      status = st;
      break;
    }
    writes.push_back(wid);
    offset += static_cast<uint64_t>(n);
    sent(offset);
    while (writes.size() >= kWritesInFlight) {
      settle(writes.front());
      writes.pop_front();
    }
    if (!status) break;
  }
  ::close(fd);
  // The close goes out behind the last writes without waiting for them: the
  // server takes the requests on one handle in order, and the rename below
  // waits for every write's answer and the close's, so a file goes into
  // place only when all of it was written.
  std::string closing;
  PutString(closing, handle);
  uint32_t closeId = 0;
  const Status closeSent = Send(kClose, closing, closeId);
  while (!writes.empty()) {
    settle(writes.front());
    writes.pop_front();
  }
  uint32_t code = 0;
  {
    Reply closed;
    Status st = closeSent;
    if (st) st = Wait(closeId, closed);
    Reader r(closed.body);
    if (st && (closed.type != kStatus || !r.U32(code))) st = Status::Error("the server's SFTP answered out of order");
    if (st) st = FromStatus(code, "");
    if (!st && status) status = st;
  }
  if (status) return Status::Ok();
  (void)Remove(temp);
  return Status::Error(status.message() + ".");
}

Status SftpPipe::Rename(const std::string& temp, const std::string& final) {
  std::string names;
  PutString(names, temp);
  PutString(names, final);
  uint32_t code = 0;
  if (posixRename_) {
    std::string ext;
    PutString(ext, "posix-rename@openssh.com");
    ext += names;
    if (Status st = Call(kExtended, ext, code); !st) return Status::Error(st.message() + ".");
  } else {
    if (Status st = Call(kRename, names, code); !st) return Status::Error(st.message() + ".");
    // A plain rename does not replace a file: the old one goes first, for
    // as short a moment as the server takes between the two requests.
    if (code != SSH_FX_OK && Remove(final) && Call(kRename, names, code) && code == SSH_FX_OK)
      return Status::Ok();
  }
  if (code == SSH_FX_OK) return Status::Ok();
  (void)Remove(temp);
  return Status::Error("it could not be renamed into place: " + SftpStatusText(code) + ".");
}

}  // namespace marlevo
