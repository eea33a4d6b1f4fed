#include "generator/FileCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "imagelib/ImageRecord.h"
#include "platform/FileTimes.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace marlevo {
namespace {

// The copy reports progress and lets the window repaint once per block of
// this size, however large the reads are.
constexpr size_t kProgressBlock = 2048;
constexpr size_t kIoBuffer = 64 * 1024;

int OpenSeen(const std::string& path, bool found, const struct stat& st, struct stat& before);

// Creates `path` as a new, empty file; -1 with errno EEXIST when the name is
// taken (by anything: a link is not followed). `before` then describes the
// empty file without asking the kernel again.
int CreateNew(const std::string& path, struct stat& before) {
  before = {};
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd >= 0) before.st_mode = S_IFREG;
  return fd;
}

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Takes `fd` in place of the one held, which is closed.
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now; false when the close reported an error.
  bool Close() {
    if (fd_ < 0) return true;
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0;
  }

 private:
  int fd_;
};

ssize_t ReadSome(int fd, char* buf, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buf, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

// Writes all bytes; returns how many were written.
size_t WriteAll(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

std::string BareName(const std::string& path) { return path.substr(FolderOf(path).size()); }

// Moves the progress of a copy on by `bytes`: one report and one repaint
// per block, as a block-by-block copy gives them. `copied` counts on.
void AdvanceCopyProgress(ProgressSink* progress, uint64_t& copied, size_t bytes, uint64_t total) {
  for (size_t done = 0; done < bytes;) {
    const size_t step = std::min(kProgressBlock, bytes - done);
    done += step;
    copied += step;
    if (total > 0) Report(progress, static_cast<int>(copied * 100 / total));
    Pump(progress);
  }
}

struct CopyResult {
  bool failed = false;
  bool untouched = false;  // the target already was this copy; nothing was written
  bool opened = false;     // source opened and target created
  bool sumKnown = false;   // length and sum of the target are those copied
  uint64_t length = 0;
  uint32_t sum = 0;
  uint64_t sourceSize = 0;  // the progress of the copy: bytes copied of this many
  uint64_t progressed = 0;
  TargetSnapshot before;    // the target before the copy, taken when changes are tracked
};

// Whether the file starts as a picture that the image library reads does.
bool StartsAsPicture(int fd) {
  uint8_t head[8];
  ssize_t n;
  do n = ::pread(fd, head, sizeof head, 0);
  while (n < 0 && errno == EINTR);
  return n > 0 && KnownPictureSignature(head, static_cast<size_t>(n));
}

// Copies with progress reports to `progress` (none: null). With
// `snapshot`, the target's state before the copy is taken into r.before.
// With `fresh`, the target is most likely new: it is created at once, and
// only a name already taken goes the way of an existing target.
CopyResult CopyBytes(ProgressSink* progress, const std::string& source, const std::string& target, bool snapshot,
                     bool picture, bool fresh) {
  CopyResult r;
  // Only a regular file is a picture: a pipe would block the open, and a
  // device such as /dev/zero named in a project would never end the copy.
  // A product picture must also be one by its content, so that a project
  // from elsewhere cannot put /etc/passwd into the folder that is uploaded.
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat st {};
  if (!in.ok() || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    r.failed = true;
    return r;
  }
  // The first block is read before the target is touched: it holds the
  // picture's signature, and a small file is all in it.
  char buf[kIoBuffer];
  ssize_t n = ReadSome(in.get(), buf, sizeof buf);
  if (n < 0 || (picture && !KnownPictureSignature(reinterpret_cast<const uint8_t*>(buf), static_cast<size_t>(n)))) {
    r.failed = true;
    return r;
  }
  struct stat old {};
  struct stat before {};
  bool found = false, plain = false;
  Fd out(fresh ? CreateNew(target, before) : -1);
  if (!out.ok()) {
    if (fresh && errno != EEXIST) {
      r.failed = true;
      return r;
    }
    // The state of the target before the copy decides its times afterwards.
    // A target with the source's length and modification time is what an
    // earlier copy made of this source, so it is not read again; any other
    // existing target is summed to see whether the copy changes it.
    // A link or a file with other names is replaced by a new file.
    found = ::lstat(target.c_str(), &old) == 0;
    plain = found && S_ISREG(old.st_mode) && old.st_nlink == 1;
    const bool sameAsSource = plain && old.st_size == st.st_size && old.st_mtim.tv_sec == st.st_mtim.tv_sec &&
                              old.st_mtim.tv_nsec == st.st_mtim.tv_nsec;
    if (sameAsSource) {
      // Its bytes are taken as the same, so the file, its inode and its
      // times stay as they are.
      r.untouched = true;
      r.opened = true;
      return r;
    }
    if (snapshot || plain) r.before = TakeSnapshot(target);
    out.Reset(OpenSeen(target, found, old, before));
    if (!out.ok()) {
      r.failed = true;
      return r;
    }
  }
  const TargetSnapshot& was = r.before;
  // A target that is the source itself already holds what the copy would
  // write. Opening does not truncate, so nothing is lost.
  if (before.st_dev == st.st_dev && before.st_ino == st.st_ino) {
    r.opened = true;
    r.sumKnown = was.existed;
    r.length = was.length;
    r.sum = was.sum;
    return r;
  }
  r.opened = true;
  const uint64_t total = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  r.sourceSize = total;
  bool ioError = false;
  uint64_t copied = 0;
  while (n > 0) {
    const size_t written = WriteAll(out.get(), buf, static_cast<size_t>(n));
    r.sum = ByteSumOf(std::string_view(buf, written), r.sum);
    AdvanceCopyProgress(progress, copied, written, total);
    if (written < static_cast<size_t>(n)) {
      ioError = true;
      break;
    }
    // A short read that reached the size the file had is its end: a
    // further read would only say so.
    if (static_cast<size_t>(n) < sizeof buf && copied >= total) break;
    n = ReadSome(in.get(), buf, sizeof buf);
    if (n < 0) ioError = true;
  }
  r.length = copied;
  r.progressed = copied;
  if (!FinishReplacing(out.get(), copied, before)) ioError = true;
  // The source's times as they were before this copy read it.
  FileTimes times;
  times.access = st.st_atim;
  times.modification = st.st_mtim;
  const bool existed = plain && was.existed;
  const bool unchanged = was.existed && was.length == copied && was.sum == r.sum;
  SetWrittenFileTimes(out.get(), existed, unchanged, before, &times);
  const bool inClosed = in.Close();
  const bool outClosed = out.Close();
  if (ioError || !inClosed || !outClosed) r.failed = true;
  r.sumKnown = !r.failed;
  return r;
}

}  // namespace

namespace {

// OpenForReplacing with what lstat found at the name (`found` false: nothing).
int OpenSeen(const std::string& path, bool found, const struct stat& st, struct stat& before) {
  before = {};
  if (found) {
    if (S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink > 1)) {
      // A link is replaced, never followed; a file that has other names
      // gets a new one here, so that what those names show stays as it is.
      if (::unlink(path.c_str()) != 0) return -1;
    } else if (!S_ISREG(st.st_mode)) {
      // A pipe would block, a device would take the bytes, a folder is not ours.
      errno = S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
      return -1;
    }
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return -1;
  // Whatever raced into the name since the look above is left alone too.
  if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode)) {
    ::close(fd);
    before = {};
    errno = EEXIST;
    return -1;
  }
  return fd;
}

}  // namespace

int OpenForReplacing(const std::string& path, struct stat& before) {
  struct stat st {};
  const bool found = ::lstat(path.c_str(), &st) == 0;
  return OpenSeen(path, found, st, before);
}

void DropLink(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(path.c_str());
}

bool FinishReplacing(int fd, uint64_t length, const struct stat& before) {
  if (S_ISREG(before.st_mode) && static_cast<uint64_t>(before.st_size) <= length) return true;
  return ::ftruncate(fd, static_cast<off_t>(length)) == 0;
}

bool HoldsExactly(const std::string& path, std::string_view bytes) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
  struct stat st {};
  if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (static_cast<uint64_t>(st.st_size) != bytes.size()) return false;
  char buf[kIoBuffer];
  size_t at = 0;
  for (;;) {
    const ssize_t n = ReadSome(fd.get(), buf, sizeof buf);
    if (n < 0) return false;
    if (n == 0) return at == bytes.size();
    const size_t got = static_cast<size_t>(n);
    if (got > bytes.size() - at || bytes.compare(at, got, std::string_view(buf, got)) != 0) return false;
    at += got;
  }
}

void SetWrittenFileTimes(int fd, bool existed, bool unchanged, const struct stat& before,
                         const FileTimes* source) {
  if (!existed) {
    if (source) SetFileTimes(fd, *source);
    return;
  }
  if (!unchanged) return;
  FileTimes own;
  own.access = before.st_atim;
  own.modification = before.st_mtim;
  SetFileTimes(fd, own);
}

ShopFileWrite WriteShopBytes(const std::string& path, std::string_view bytes, const FileTimes* source, bool track,
                             bool fresh) {
  ShopFileWrite w;
  WriteOutcome& r = w.outcome;
  struct stat old {};
  bool existed = false;
  Fd fd(fresh ? CreateNew(path, old) : -1);
  if (!fd.ok()) {
    if (fresh && errno != EEXIST) return w;
    // A link or a file with other names is replaced by a new file (see
    // OpenForReplacing), so only a plain file of ours counts as existing.
    struct stat pre {};
    const bool found = ::lstat(path.c_str(), &pre) == 0;
    existed = found && S_ISREG(pre.st_mode) && pre.st_nlink == 1;
    if (existed && HoldsExactly(path, bytes)) {
      // The same bytes: the file, its inode and its times stay as they are,
      // and nothing of it is new for the changed-files folder.
      r.created = r.written = r.closed = true;
      w.same = true;
      return w;
    }
    if (track) w.before = TakeSnapshot(path);
    fd.Reset(OpenSeen(path, found, pre, old));
    if (!fd.ok()) return w;
  }
  r.created = true;
  r.written = WriteAll(fd.get(), bytes.data(), bytes.size()) == bytes.size() &&
              FinishReplacing(fd.get(), bytes.size(), old);
  SetWrittenFileTimes(fd.get(), existed, false, old, source);
  r.closed = fd.Close();
  w.length = bytes.size();
  if (track && r.written && r.closed) w.sum = ByteSumOf(bytes);
  return w;
}

WriteOutcome RecordShopFile(OutputContext& ctx, const std::string& path, const ShopFileWrite& w) {
  const WriteOutcome& r = w.outcome;
  if (w.same) {
    ctx.written.push_back(path);
    return r;
  }
  if (!r.created) return r;
  if (r.written && r.closed) ctx.written.push_back(path);
  if (ctx.TrackChanges) {
    if (r.written && r.closed)
      CheckChanged(ctx, path, w.before, w.length, w.sum);
    else
      CheckChanged(ctx, path, w.before);
  }
  return r;
}

WriteOutcome WriteShopFile(OutputContext& ctx, const std::string& path, std::string_view bytes,
                           const FileTimes* source) {
  return RecordShopFile(ctx, path, WriteShopBytes(path, bytes, source, ctx.TrackChanges, ctx.FreshFolder));
}

uint32_t ByteSumOf(std::string_view bytes, uint32_t sum) {
  for (unsigned char c : bytes) sum += c;
  return sum;
}

uint32_t ByteSum(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat st {};
  if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  uint32_t sum = 0;
  char buf[kIoBuffer];
  for (;;) {
    const ssize_t n = ReadSome(fd.get(), buf, sizeof buf);
    if (n <= 0) break;
    sum = ByteSumOf(std::string_view(buf, static_cast<size_t>(n)), sum);
  }
  return sum;
}

TargetSnapshot TakeSnapshot(const std::string& path) {
  TargetSnapshot s;
  // A link or a non-file at the target is no earlier version of it.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (!fd.ok()) return s;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
  s.existed = true;
  char buf[kIoBuffer];
  for (;;) {
    const ssize_t n = ReadSome(fd.get(), buf, sizeof buf);
    if (n <= 0) break;
    s.length += static_cast<uint64_t>(n);
    s.sum = ByteSumOf(std::string_view(buf, static_cast<size_t>(n)), s.sum);
  }
  return s;
}

void CheckChanged(OutputContext& ctx, const std::string& target, const TargetSnapshot& before,
                  uint64_t length, uint32_t sum) {
  if (!ctx.TrackChanges) return;
  if (before.existed && before.length == length && before.sum == sum) return;
  // Named in the list before the copy exists: a later build may remove it.
  ctx.changedNames.push_back(BareName(target));
  if (CopyPlain(ctx, target, ctx.ChangedFolder + BareName(target))) ++ctx.counts.changed;
}

void CheckChanged(OutputContext& ctx, const std::string& target, const TargetSnapshot& before) {
  if (!ctx.TrackChanges) return;
  const TargetSnapshot now = TakeSnapshot(target);
  if (!now.existed) return;
  CheckChanged(ctx, target, before, now.length, now.sum);
}

bool CopyPlain(OutputContext& ctx, const std::string& source, const std::string& target) {
  const CopyResult r = CopyBytes(ctx.progress, source, target, false, false, false);
  if (r.failed) ctx.ReportFailure("Could not copy file!");
  Report(ctx.progress, 0);
  return !r.failed;
}

namespace {

// How many failed pictures the message names.
constexpr size_t kNamedPictures = 5;

// Why a product picture could not be copied, as the message shows it after
// the picture's name; "" when the copy itself failed.
std::string WhyNotCopied(const std::string& source) {
  struct stat st {};
  if (::stat(source.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? "missing" : SystemErrorText(errno);
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISFIFO(st.st_mode)) return "a FIFO, not a file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device, not a file";
  if (S_ISSOCK(st.st_mode)) return "a socket, not a file";
  if (!S_ISREG(st.st_mode)) return "not a file";
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!in.ok()) return SystemErrorText(errno);
  if (!StartsAsPicture(in.get())) return "no JPEG, PNG, GIF or BMP picture";
  return "";
}

// What follows a copy of CopyTracked or CopyPicture: the change check, the
// counts and the failure, kept or shown.
bool RecordCopy(OutputContext& ctx, const std::string& source, const std::string& target, bool picture,
                const CopyResult& r) {
  if (ctx.TrackChanges && r.opened && !r.untouched) {
    if (r.sumKnown)
      CheckChanged(ctx, target, r.before, r.length, r.sum);
    else
      CheckChanged(ctx, target, r.before);
  }
  if (r.failed && picture) {
    if (ctx.failedPictureSet.insert(source).second && ctx.failedPictures.size() < kNamedPictures) {
      const std::string why = WhyNotCopied(source);
      ctx.failedPictures.push_back(why.empty() ? source : source + " (" + why + ")");
    }
  } else if (r.failed) {
    ctx.ReportFailure("Could not copy file!");
  } else {
    ++ctx.counts.files;
    ctx.written.push_back(target);
  }
  Report(ctx.progress, 0);
  return !r.failed;
}

bool CopyChecked(OutputContext& ctx, const std::string& source, const std::string& target, bool picture) {
  const CopyResult r = CopyBytes(ctx.progress, source, target, ctx.TrackChanges, picture, ctx.FreshFolder);
  return RecordCopy(ctx, source, target, picture, r);
}

}  // namespace

bool CopyTracked(OutputContext& ctx, const std::string& source, const std::string& target) {
  return CopyChecked(ctx, source, target, false);
}

bool CopyPicture(OutputContext& ctx, const std::string& source, const std::string& target) {
  return CopyChecked(ctx, source, target, true);
}

void ReportFailedPictures(OutputContext& ctx) {
  if (ctx.failedPictureSet.empty()) return;
  std::string names;
  for (const std::string& source : ctx.failedPictures) names += (names.empty() ? "" : ", ") + source;
  const size_t n = ctx.failedPictureSet.size();
  std::string text = "Could not copy file! ";
  if (n == 1)
    text += "The picture " + names + " is not in the shop.";
  else if (n <= ctx.failedPictures.size())
    text += std::to_string(n) + " pictures are not in the shop: " + names + ".";
  else
    text += std::to_string(n) + " pictures are not in the shop, among them " + names + ".";
  ctx.failedPictures.clear();
  ctx.failedPictureSet.clear();
  ctx.ReportFailure(text);
}

bool WriteGeneratedFile(OutputContext& ctx, const std::string& target, std::string_view bytes) {
  const WriteOutcome w = WriteShopFile(ctx, target, bytes, nullptr);
  const bool ok = w.written && w.closed;
  if (ok)
    ++ctx.counts.files;
  else
    ctx.ReportFailure("The file " + target + " could not be written!");
  return ok;
}

struct StartedCopy {
  bool picture = false, track = false, fresh = false;
  CopyResult result;
};

std::shared_ptr<StartedCopy> PrepareCopy(CopyMode mode, bool picture) {
  auto copy = std::make_shared<StartedCopy>();
  copy->picture = picture;
  copy->track = mode.track;
  copy->fresh = mode.fresh;
  return copy;
}

void RunCopy(StartedCopy& copy, const std::string& source, const std::string& target) {
  copy.result = CopyBytes(nullptr, source, target, copy.track, copy.picture, copy.fresh);
}

namespace {

void RecordStarted(OutputContext& ctx, const StartedCopy& copy, const std::string& source, const std::string& target) {
  uint64_t copied = 0;
  AdvanceCopyProgress(ctx.progress, copied, copy.result.progressed, copy.result.sourceSize);
  RecordCopy(ctx, source, target, copy.picture, copy.result);
}

}  // namespace

void QueueRecord(OutputContext& ctx, OrderedJobs& jobs, std::shared_ptr<StartedCopy> copy, const std::string& source,
                 const std::string& target) {
  jobs.Add(nullptr, [&ctx, copy, source, target] { RecordStarted(ctx, *copy, source, target); });
}

void QueueCopy(OutputContext& ctx, OrderedJobs& jobs, WrittenFolders& written, const std::string& source,
               const std::string& target, bool picture) {
  if (written.MayHold(source)) {
    // After every write before it, and before any after it.
    jobs.Drain([&ctx] { Pump(ctx.progress); });
    CopyChecked(ctx, source, target, picture);
    return;
  }
  std::shared_ptr<StartedCopy> copy = PrepareCopy(CopyModeOf(ctx), picture);
  jobs.Add([copy, source, target] { RunCopy(*copy, source, target); },
           [&ctx, copy, source, target] { RecordStarted(ctx, *copy, source, target); });
}

WrittenFolders::WrittenFolders(const OutputContext& ctx, const std::string& outputFolder) {
  std::vector<std::string> folders{outputFolder};
  if (ctx.TrackChanges) folders.push_back(ctx.ChangedFolder);
  for (const std::string& folder : folders) {
    struct stat st {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &st) == 0) written_.emplace_back(st.st_dev, st.st_ino);
  }
}

bool WrittenFolders::IsWritten(const std::string& folder) {
  const auto [it, added] = folders_.try_emplace(folder, false);
  if (added) {
    struct stat st {};
    // A folder that is not there holds no file of this build either.
    if (::stat(folder.empty() ? "." : folder.c_str(), &st) == 0)
      for (const auto& [dev, ino] : written_) it->second = it->second || (st.st_dev == dev && st.st_ino == ino);
  }
  return it->second;
}

bool WrittenFolders::MayHold(const std::string& source) {
  const auto [it, added] = sources_.try_emplace(source, false);
  if (!added) return it->second;
  // A name in such a folder may be replaced by the build, a link there too.
  if (IsWritten(FolderOf(source))) return it->second = true;
  struct stat st {};
  if (::lstat(source.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return it->second = false;
  char* real = ::realpath(source.c_str(), nullptr);
  // A link to nothing may come to point at a file this build makes.
  if (!real) return it->second = true;
  const std::string path = real;
  std::free(real);
  return it->second = IsWritten(FolderOf(path));
}

void QueueGeneratedFile(OutputContext& ctx, OrderedJobs& jobs, const std::string& target, std::string bytes) {
  auto w = std::make_shared<ShopFileWrite>();
  const bool track = ctx.TrackChanges, fresh = ctx.FreshFolder;
  const size_t weight = bytes.size();
  jobs.Add([w, target, bytes = std::move(bytes), track, fresh] { *w = WriteShopBytes(target, bytes, nullptr, track, fresh); },
           [&ctx, w, target] {
             const WriteOutcome r = RecordShopFile(ctx, target, *w);
             if (r.written && r.closed)
               ++ctx.counts.files;
             else
               ctx.ReportFailure("The file " + target + " could not be written!");
           },
           weight);
}

}  // namespace marlevo
