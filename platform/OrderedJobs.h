// Work that may run on other threads while its results are taken in the
// order it was handed in. Each job has two halves: `work`, which runs on a
// worker thread and must touch nothing the owner uses, and `then`, which
// runs on the owner's thread (the one that adds jobs) after its own `work`
// and after every earlier job's `then`. So whatever the `then` halves do
// (counting, reporting, listing files) happens in the same order as if the
// jobs had run one after another on the owner's thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace marlevo {

class OrderedJobs {
 public:
  // `workers` threads, started with the first job; 0 runs every job at once
  // on the owner's thread, inside Add. Jobs wait or run while their weights
  // (their bytes, say) come to less than `maxWeight` and they are fewer than
  // `maxJobs`; beyond that Add first takes finished results.
  OrderedJobs(unsigned workers, size_t maxWeight, size_t maxJobs);
  // Waits for the jobs that run and drops the `then` of every job not yet
  // taken: call Drain first to have them all.
  ~OrderedJobs();
  OrderedJobs(const OrderedJobs&) = delete;
  OrderedJobs& operator=(const OrderedJobs&) = delete;

  // `work` may be empty: the job is then only its `then`, taken in its turn.
  void Add(std::function<void()> work, std::function<void()> then, size_t weight = 0);
  // Runs the `then` of every job that finished, in order, up to the first
  // one that has not; does not wait.
  void TakeFinished();
  // Waits for every job and runs the remaining `then` halves. While it
  // waits, `idle` (when given) is called about every 50 ms.
  void Drain(const std::function<void()>& idle = {});

  // How many workers a build uses for its file writes on this machine:
  // the usable CPUs, but no more than `most` (0: no workers, when only one
  // CPU may be used).
  static unsigned WorkersFor(unsigned most);

  // An exception of a `work` half is thrown again from the call that would
  // run its `then`.

 private:
  struct Job {
    std::function<void()> work, then;
    size_t weight = 0;
    bool done = false;
    std::exception_ptr error;
  };
  void Work();
  // Runs the `then` of the first job (which is done); `lock` is released meanwhile.
  void TakeFirst(std::unique_lock<std::mutex>& lock);
  // Wakes a worker when jobs wait and none may be awake to take them (under the lock).
  void WakeForWaiting();

  // How many jobs wait before sleeping workers are woken by Add.
  static constexpr size_t kWakeBatch = 8;

  const unsigned workers_;
  const size_t maxWeight_, maxJobs_;
  std::mutex mutex_;
  std::condition_variable work_, finished_;
  std::deque<std::shared_ptr<Job>> order_;    // every job not yet taken, in the order added
  std::deque<std::shared_ptr<Job>> waiting_;  // those no worker has started
  size_t weight_ = 0;      // of the jobs not yet done
  bool stop_ = false;
  // What the owner waits for, so that a worker wakes it only when it must:
  // any job done (Add, at a limit), or the first one (Drain).
  bool waitingForAny_ = false;
  bool waitingForFirst_ = false;
  size_t sleeping_ = 0;  // workers waiting for a job
  std::vector<std::thread> threads_;
};

}  // namespace marlevo
