#include "generator/WebPictures.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <cstdio>
#include <cstring>
#include <thread>

#include <openssl/evp.h>

#include "generator/FileCopy.h"
#include "pictures/PictureMemoryBudget.h"
#include "platform/Processes.h"

namespace marlevo {
namespace {

struct IndexEntry {
  std::string hash;
  unsigned long long size = 0, seconds = 0, nanoseconds = 0, inode = 0;
};

}  // namespace

// What the build knows of one source file: its content hash, found once
// for all its jobs, from the source index when the file is unchanged since
// it was hashed.
struct WebPictures::Source {
  std::once_flag once;
  bool regular = false;
  std::string hash;
  struct stat identity {};
};

// One picture to make: a source for a box, however many targets want it.
struct WebPictures::Job {
  std::string source;
  Source* known = nullptr;
  WebBox box;
  enum Outcome { kCopySource, kCacheFile, kBytes, kFailed } outcome = kCopySource;
  std::string cacheName;  // the file in the cache folder (used with kCacheFile)
  std::string bytes;      // kBytes: the new file, when the cache could not keep it
  std::string error;      // kFailed: why
  bool made = false;      // Make is done with it (under the mutex)
};

struct WebPictures::Early {
  std::shared_ptr<StartedCopy> copy;
};

struct WebPictures::Shared {
  std::mutex mutex;
  std::condition_variable work, done;
  // Groups of jobs of one source each, made together so that boxes which
  // decode alike share the decoding. The newest group stays open for more
  // boxes of its source until a request names another source or Finish.
  std::deque<std::vector<Job*>> queue;
  std::vector<Job*> open;
  size_t pending = 0;
  bool stop = false;
  std::vector<std::thread> threads;
  std::vector<std::unique_ptr<Job>> jobs;
  std::map<std::pair<std::string, std::pair<int, int>>, Job*> bySource;
  std::map<std::string, Job*> byTarget;  // each target's last request
  std::map<std::string, std::unique_ptr<Source>> sources;
  // The source index of the last build: path -> hash, size, time, inode.
  // Read before the workers start and never changed while they run.
  std::map<std::string, IndexEntry> index;
  // What the workers may hold at once: a source's bytes are read only with
  // a share that covers them and everything made from them.
  PictureMemoryBudget budget;
};

namespace {

// A picture larger than this is not read; OpenDib refuses the same.
constexpr off_t kMaxSourceSize = off_t{1} << 30;

// Reads a regular file whole; false for anything else (a FIFO must not
// block a worker, a device must not fill the memory).
bool ReadSource(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxSourceSize;
  if (ok) {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    bytes.resize(done);
  }
  ::close(fd);
  return ok;
}

// The SHA-256 of bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) out += kHex[digest[i] >> 4], out += kHex[digest[i] & 15];
  return out;
}

// The cache name of a source's content made for a box. "v1" names the
// encoder settings: a change of them must not find the old files.
std::string CacheName(const std::string& hash, const WebBox& box) {
  std::string size = box.width > 0 ? "w" + std::to_string(box.width)
                     : box.height > 0 ? "h" + std::to_string(box.height) : "n";
  return hash + "-" + size + "-v1";
}

// The source index: one line per source, "hash size seconds nanoseconds
// inode path", tab-separated.
constexpr const char* kIndexName = "sources";

std::map<std::string, IndexEntry> ReadIndex(const std::string& file) {
  std::map<std::string, IndexEntry> index;
  std::string text;
  if (!ReadSource(file, text)) return index;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    IndexEntry e;
    char hash[65] = {};
    unsigned long long size = 0, sec = 0, nsec = 0, ino = 0;
    int used = 0;
    if (std::sscanf(line.c_str(), "%64[0-9a-f]\t%llu\t%llu\t%llu\t%llu\t%n", hash, &size, &sec, &nsec, &ino, &used) != 5 ||
        std::strlen(hash) != 64 || used <= 0 || static_cast<size_t>(used) >= line.size())
      continue;
    e.hash = hash, e.size = size, e.seconds = sec, e.nanoseconds = nsec, e.inode = ino;
    index[line.substr(static_cast<size_t>(used))] = e;
  }
  return index;
}

// Whether a cache file is there and whole: its first bytes are the signature of its format.
bool UsableCacheFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  uint8_t head[8] = {};
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::read(fd, head, sizeof head) == sizeof head &&
                  SniffPictureFormat(head, sizeof head) != PictureFormat::kUnknown;
  ::close(fd);
  return ok;
}

// Writes a cache file through a temporary name, so a reader never sees half a file.
bool WriteCacheFile(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".tmpXXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool ok = ::close(fd) == 0 && done == bytes.size() && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// The cache folder, made when missing; "" when it is anything but a folder of ours.
std::string PrepareCache(const std::string& outputFolder) {
  const std::string folder = outputFolder + kPictureCacheFolder;
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return "";
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return "";
  return folder + "/";
}

}  // namespace

WebPictures::WebPictures(OutputContext& out, std::string outputFolder)
    : out_(out), outputFolder_(std::move(outputFolder)), shared_(std::make_unique<Shared>()) {
  cacheFolder_ = PrepareCache(outputFolder_);
  if (!cacheFolder_.empty()) shared_->index = ReadIndex(cacheFolder_ + kIndexName);
}

WebPictures::~WebPictures() {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->stop = true;
    shared_->queue.clear();
  }
  shared_->work.notify_all();
  for (std::thread& t : shared_->threads) t.join();
}

bool WebPictures::IsBmp(const std::string& source) {
  const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  uint8_t head[2] = {};
  const bool bmp = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::read(fd, head, 2) == 2 &&
                   SniffPictureFormat(head, 2) == PictureFormat::kBmp;
  ::close(fd);
  return bmp;
}

bool WebPictures::SourceIsBmp(const std::string& source) {
  const auto [it, added] = bmp_.try_emplace(source, false);
  if (added) it->second = IsBmp(source);
  return it->second;
}

void WebPictures::Request(const std::string& source, const std::string& target, const WebBox& box) {
  Shared& s = *shared_;
  std::unique_lock<std::mutex> lock(s.mutex);
  if (s.byTarget.find(target) == s.byTarget.end()) order_.push_back(target);
  Job*& job = s.bySource[{source, {box.width, box.height}}];
  if (!job) {
    s.jobs.push_back(std::make_unique<Job>());
    job = s.jobs.back().get();
    job->source = source;
    job->box = box;
    std::unique_ptr<Source>& known = s.sources[source];
    if (!known) known = std::make_unique<Source>();
    job->known = known.get();
    ++s.pending;
    if (!s.open.empty() && s.open.front()->source != source) {
      s.queue.push_back(std::move(s.open));
      s.open.clear();
      // A worker that takes a group and sees more wakes the next one, so
      // the page walk wakes a worker only when the queue was empty.
      if (s.queue.size() == 1) s.work.notify_one();
    }
    s.open.push_back(job);
    if (s.threads.empty()) {
      const unsigned n = UsableCpuCount();
      for (unsigned i = 0; i < n; ++i) s.threads.emplace_back([this] { Work(); });
    }
  }
  s.byTarget[target] = job;
}

void WebPictures::Work() {
  Shared& s = *shared_;
  for (;;) {
    std::vector<Job*> group;
    {
      std::unique_lock<std::mutex> lock(s.mutex);
      s.work.wait(lock, [&] { return s.stop || !s.queue.empty(); });
      if (s.queue.empty()) return;
      group = std::move(s.queue.front());
      s.queue.pop_front();
      if (!s.queue.empty()) s.work.notify_one();
    }
    Make(group);
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      s.pending -= group.size();
      for (Job* job : group) job->made = true;
    }
    s.done.notify_all();
  }
}

void WebPictures::Make(const std::vector<Job*>& group) {
  // The hash once per source; the bytes only when the cache lacks a picture.
  const std::string& path = group.front()->source;
  Source& known = *group.front()->known;
  std::string bytes;
  bool haveBytes = false;
  PictureMemoryBudget::Share share;
  auto read = [&] {
    if (!share.held()) {
      std::vector<WebBox> boxes;
      for (const Job* job : group) boxes.push_back(job->box);
      share = shared_->budget.Take(WebPictureMemoryNeed(path, boxes));
    }
    return ReadSource(path, bytes);
  };
  std::call_once(known.once, [&] {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    known.identity = st;
    const auto it = shared_->index.find(path);
    if (it != shared_->index.end() && it->second.size == static_cast<unsigned long long>(st.st_size) &&
        it->second.seconds == static_cast<unsigned long long>(st.st_mtim.tv_sec) &&
        it->second.nanoseconds == static_cast<unsigned long long>(st.st_mtim.tv_nsec) &&
        it->second.inode == static_cast<unsigned long long>(st.st_ino)) {
      known.hash = it->second.hash;
      known.regular = true;
      return;
    }
    if (!read()) return;
    haveBytes = true;
    known.hash = Sha256Hex(bytes);
    known.regular = true;
  });
  // An unreadable source, or one that is fine as it is, is copied as
  // before; the copy reports what is wrong with it.
  if (!known.regular) return;
  std::vector<Job*> missing;
  std::vector<WebBox> boxes;
  for (Job* job : group) {
    job->cacheName = CacheName(known.hash, job->box);
    if (!cacheFolder_.empty() && UsableCacheFile(cacheFolder_ + job->cacheName)) {
      job->outcome = Job::kCacheFile;
    } else {
      missing.push_back(job);
      boxes.push_back(job->box);
    }
  }
  if (missing.empty() || (!haveBytes && !read())) return;
  std::vector<WebPicture> made = MakeWebPictures(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), boxes);
  for (size_t i = 0; i < missing.size(); ++i) {
    Job& job = *missing[i];
    if (made[i].action == WebPicture::kFailed) {
      job.outcome = Job::kFailed;
      job.error = made[i].error;
    } else if (made[i].action == WebPicture::kWrite) {
      if (!cacheFolder_.empty() && WriteCacheFile(cacheFolder_ + job.cacheName, made[i].bytes)) {
        job.outcome = Job::kCacheFile;
      } else {
        job.outcome = Job::kBytes;
        job.bytes = std::move(made[i].bytes);
      }
    }
  }
}

void WebPictures::Release(const std::string& target, OrderedJobs& writes) {
  if (early_.count(target)) return;
  Shared& s = *shared_;
  Job* job = nullptr;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    const auto it = s.byTarget.find(target);
    if (it == s.byTarget.end()) return;
    job = it->second;
    // Its group is made now, not when the next source is asked for.
    if (std::find(s.open.begin(), s.open.end(), job) != s.open.end()) {
      s.queue.push_back(std::move(s.open));
      s.open.clear();
      if (s.queue.size() == 1) s.work.notify_one();
    }
  }
  auto early = std::make_shared<Early>();
  early_[target] = early;
  const CopyMode mode = CopyModeOf(out_);
  const std::string cache = cacheFolder_;
  writes.Add(
      [this, job, early, target, mode, cache] {
        Shared& s = *shared_;
        {
          std::unique_lock<std::mutex> lock(s.mutex);
          s.done.wait(lock, [&] { return job->made; });
        }
        switch (job->outcome) {
          case Job::kCopySource:
          case Job::kFailed:
            early->copy = PrepareCopy(mode, true);
            RunCopy(*early->copy, job->source, target);
            break;
          case Job::kCacheFile:
            early->copy = PrepareCopy(mode, false);
            RunCopy(*early->copy, cache + job->cacheName, target);
            break;
          case Job::kBytes:
            break;  // written from memory by Finish
        }
      },
      nullptr);
}

void WebPictures::Finish(OrderedJobs* writes) {
  Shared& s = *shared_;
  {
    // The window repaints while the last pictures are made.
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.open.empty()) {
      s.queue.push_back(std::move(s.open));
      s.open.clear();
      s.work.notify_one();
    }
    const size_t total = s.jobs.size();
    while (s.pending > 0) {
      s.done.wait_for(lock, std::chrono::milliseconds(50));
      const size_t finished = total - s.pending;
      lock.unlock();
      if (total > 0) Report(out_.progress, static_cast<int>(finished * 100 / total));
      Pump(out_.progress);
      lock.lock();
    }
    s.stop = true;
  }
  s.work.notify_all();
  for (std::thread& t : s.threads) t.join();
  s.threads.clear();

  // The copies begun early are done before their results are taken below.
  if (writes) writes->Drain([this] { Pump(out_.progress); });
  std::set<std::string> used;
  for (const auto& job : s.jobs)
    if (job->outcome == Job::kCacheFile) used.insert(job->cacheName);
  std::set<std::string> reported;  // a damaged source is named once, however often it is used
  WrittenFolders written(out_, outputFolder_);
  for (const std::string& target : order_) {
    const Job& job = *s.byTarget[target];
    const auto early = early_.find(target);
    const std::shared_ptr<StartedCopy> started = early != early_.end() ? early->second->copy : nullptr;
    auto copy = [&](const std::string& source, bool picture) {
      if (started)
        QueueRecord(out_, *writes, started, source, target);
      else if (writes)
        QueueCopy(out_, *writes, written, source, target, picture);
      else if (picture)
        CopyPicture(out_, source, target);
      else
        CopyTracked(out_, source, target);
    };
    switch (job.outcome) {
      case Job::kCopySource:
        copy(job.source, true);
        break;
      case Job::kCacheFile:
        copy(cacheFolder_ + job.cacheName, false);
        break;
      case Job::kBytes:
        if (writes)
          QueueGeneratedFile(out_, *writes, target, job.bytes);
        else
          WriteGeneratedFile(out_, target, job.bytes);
        break;
      case Job::kFailed:
        if (reported.insert(job.source).second) {
          // In its place among the results of the writes before it.
          const std::string text = "The picture " + job.source + " could not be made web-ready (" + job.error +
                                   "); it was copied as it is.";
          if (writes)
            writes->Add(nullptr, [this, text] { out_.ReportFailure(text); });
          else
            out_.ReportFailure(text);
        }
        copy(job.source, true);
        break;
    }
  }
  if (writes) writes->Drain([this] { Pump(out_.progress); });
  order_.clear();
  early_.clear();
  s.byTarget.clear();

  // The cache keeps what this build used: files of other builds' pictures
  // and temporary files of an interrupted build go. Only names of ours.
  if (cacheFolder_.empty()) return;
  DIR* dir = ::opendir(cacheFolder_.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    const bool ours = name.size() > 65 && name[64] == '-' &&
                      std::all_of(name.begin(), name.begin() + 64,
                                  [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    if (ours && !used.count(name)) stale.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : stale) ::unlink((cacheFolder_ + name).c_str());

  std::string index;
  for (const auto& [path, known] : s.sources) {
    if (!known->regular || path.find_first_of("\t\n") != std::string::npos) continue;
    const struct stat& st = known->identity;
    index += known->hash + "\t" + std::to_string(st.st_size) + "\t" + std::to_string(st.st_mtim.tv_sec) + "\t" +
             std::to_string(st.st_mtim.tv_nsec) + "\t" + std::to_string(st.st_ino) + "\t" + path + "\n";
  }
  if (!HoldsExactly(cacheFolder_ + kIndexName, index)) WriteCacheFile(cacheFolder_ + kIndexName, index);
}

}  // namespace marlevo
