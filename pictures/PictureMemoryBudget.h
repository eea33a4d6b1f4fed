// The memory the threads that make web-ready pictures may hold at once.
// Each picture asks, before its file is read, for what reading, decoding,
// scaling and encoding it will take (WebPictureMemoryNeed); the ask waits
// while others hold so much that it would not fit. A picture that needs more
// than the whole budget waits until it is the only one, so the peak is the
// budget or one picture's need, whichever is larger, on any number of cores.
//
// Thread-safe: any number of threads may take and return shares at once.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "pictures/WebPicture.h"

namespace marlevo {

class PictureMemoryBudget {
 public:
  // The budget of a build: a quarter of the machine's physical memory, at
  // most 512 MiB and at least 64 MiB.
  static uint64_t DefaultBytes();

  explicit PictureMemoryBudget(uint64_t bytes = DefaultBytes()) : limit_(bytes) {}
  uint64_t Limit() const { return limit_; }
  // Bytes held now and the most ever held at once (for tests and benchmarks).
  uint64_t InUse() const;
  uint64_t Peak() const;

  // A share of the budget, returned when it goes out of scope.
  class Share {
   public:
    Share() = default;
    Share(Share&& o) noexcept : budget_(o.budget_), bytes_(o.bytes_) { o.budget_ = nullptr; }
    Share& operator=(Share&& o) noexcept;
    ~Share() { Release(); }
    void Release();
    bool held() const { return budget_ != nullptr; }

   private:
    friend class PictureMemoryBudget;
    Share(PictureMemoryBudget* b, uint64_t n) : budget_(b), bytes_(n) {}
    PictureMemoryBudget* budget_ = nullptr;
    uint64_t bytes_ = 0;
  };

  // Waits until `bytes` fit beside what is held, or nothing is held.
  Share Take(uint64_t bytes);

 private:
  void Return(uint64_t bytes);

  const uint64_t limit_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  uint64_t inUse_ = 0, peak_ = 0;
  int holders_ = 0;
};

// What making the web-ready pictures of the file at `path` for `boxes`
// takes at most: the file's bytes, each distinct decoding, and the largest
// scaled picture with its encoded file. Judged from the file's first
// megabyte, where every format we read declares its size; a file whose size
// is not found there counts as the largest picture the decoders allow.
uint64_t WebPictureMemoryNeed(const std::string& path, const std::vector<WebBox>& boxes);

}  // namespace marlevo
