/*
 * Makes threads wait until the memory they ask for fits under a shared limit, and estimates how
 * much to ask for. Take blocks on freed_ and hands out a Share; releasing that Share calls Return,
 * which lowers the totals and wakes the waiters. mutex_ guards the totals and the holder count.
 */
#include "pictures/PictureMemoryBudget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace marlevo {

uint64_t PictureMemoryBudget::DefaultBytes() {
  constexpr uint64_t kMiB = 1024 * 1024;
  // sysconf gives -1 for a value it cannot tell; 2048 MiB is then assumed, whose quarter is
  // exactly the upper bound of 512 MiB.
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
  const uint64_t physical = pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 2048 * kMiB;
  return std::clamp<uint64_t>(physical / 4, 64 * kMiB, 512 * kMiB);
}

uint64_t PictureMemoryBudget::InUse() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return inUse_;
}

uint64_t PictureMemoryBudget::Peak() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return peak_;
}

PictureMemoryBudget::Share PictureMemoryBudget::Take(uint64_t bytes) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Without the holder test, a request above limit_ would wait forever.
  freed_.wait(lock, [&] { return holders_ == 0 || inUse_ + bytes <= limit_; });
  inUse_ += bytes;
  ++holders_;
  peak_ = std::max(peak_, inUse_);
  return Share(this, bytes);
}

void PictureMemoryBudget::Return(uint64_t bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    inUse_ -= bytes;
    --holders_;
  }
  // Waiters ask for different amounts, so waking just one could pick one that still does not fit.
  freed_.notify_all();
}

PictureMemoryBudget::Share& PictureMemoryBudget::Share::operator=(Share&& o) noexcept {
  if (this != &o) {
    Release();
    budget_ = o.budget_, bytes_ = o.bytes_;
    o.budget_ = nullptr;
  }
  return *this;
}

void PictureMemoryBudget::Share::Release() {
  if (budget_) budget_->Return(bytes_);
  budget_ = nullptr;
}

uint64_t WebPictureMemoryNeed(const std::string& path, const std::vector<WebBox>& boxes) {
  // Without O_NONBLOCK, opening a FIFO could hang before fstat gets to turn it away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return 0;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return 0;
  }
  std::string head(static_cast<size_t>(std::min<off_t>(st.st_size, 1 << 20)), '\0');
  size_t got = 0;
  while (got < head.size()) {
    const ssize_t n = ::pread(fd, head.data() + got, head.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  head.resize(got);
  return static_cast<uint64_t>(st.st_size) +
         WebPicturesWorkingMemory(reinterpret_cast<const uint8_t*>(head.data()), head.size(), boxes);
}

}  // namespace marlevo
