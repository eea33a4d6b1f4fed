#include "platform/OrderedJobs.h"

#include <algorithm>
#include <chrono>

#include "platform/Processes.h"

namespace marlevo {

OrderedJobs::OrderedJobs(unsigned workers, size_t maxWeight, size_t maxJobs)
    : workers_(workers), maxWeight_(maxWeight), maxJobs_(std::max<size_t>(maxJobs, 1)) {}

OrderedJobs::~OrderedJobs() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    waiting_.clear();
  }
  work_.notify_all();
  for (std::thread& t : threads_) t.join();
}

unsigned OrderedJobs::WorkersFor(unsigned most) {
  const unsigned cpus = UsableCpuCount();
  return cpus <= 1 ? 0 : std::min(cpus, most);
}

void OrderedJobs::Add(std::function<void()> work, std::function<void()> then, size_t weight) {
  if (workers_ == 0) {
    if (work) work();
    if (then) then();
    return;
  }
  auto job = std::make_shared<Job>();
  job->work = std::move(work);
  job->then = std::move(then);
  job->weight = weight;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!order_.empty() && (weight_ + weight > maxWeight_ || order_.size() >= maxJobs_)) {
    if (order_.front()->done) {
      TakeFirst(lock);
    } else {
      WakeForWaiting();
      waitingForAny_ = true;
      finished_.wait(lock);
      waitingForAny_ = false;
    }
  }
  order_.push_back(job);
  if (!job->work) {
    job->done = true;  // nothing to do on a worker: only its `then`, in its turn
  } else {
    waiting_.push_back(job);
    weight_ += weight;
    if (threads_.empty())
      for (unsigned i = 0; i < workers_; ++i) threads_.emplace_back([this] { Work(); });
    // A wake-up costs the owner a system call, so a few jobs gather before
    // a sleeping worker is woken (and all are, before the owner itself
    // waits); a worker that takes a job and sees more wakes the next one.
    if (sleeping_ > 0 && waiting_.size() >= kWakeBatch) work_.notify_one();
  }
  lock.unlock();
  TakeFinished();
}

void OrderedJobs::TakeFinished() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!order_.empty() && order_.front()->done) TakeFirst(lock);
}

void OrderedJobs::Drain(const std::function<void()>& idle) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!order_.empty()) {
    if (order_.front()->done) {
      TakeFirst(lock);
      continue;
    }
    WakeForWaiting();
    waitingForFirst_ = true;
    const bool timedOut = finished_.wait_for(lock, std::chrono::milliseconds(50)) == std::cv_status::timeout;
    waitingForFirst_ = false;
    if (timedOut && idle) {
      lock.unlock();
      idle();
      lock.lock();
    }
  }
}

void OrderedJobs::WakeForWaiting() {
  if (!waiting_.empty() && sleeping_ > 0) work_.notify_one();
}

void OrderedJobs::TakeFirst(std::unique_lock<std::mutex>& lock) {
  const std::shared_ptr<Job> job = std::move(order_.front());
  order_.pop_front();
  lock.unlock();
  // The lock stays released when either throws: `lock` knows it holds nothing.
  if (job->error) std::rethrow_exception(job->error);
  if (job->then) job->then();
  lock.lock();
}

void OrderedJobs::Work() {
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ++sleeping_;
      work_.wait(lock, [&] { return stop_ || !waiting_.empty(); });
      --sleeping_;
      if (waiting_.empty()) return;
      job = std::move(waiting_.front());
      waiting_.pop_front();
      if (!waiting_.empty() && sleeping_ > 0) work_.notify_one();
    }
    try {
      if (job->work) job->work();
    } catch (...) {
      job->error = std::current_exception();
    }
    // What the work held (a page's bytes, say) goes now, not when its result is taken.
    job->work = nullptr;
    bool wanted;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job->done = true;
      weight_ -= job->weight;
      wanted = waitingForAny_ || (waitingForFirst_ && order_.front() == job);
    }
    if (wanted) finished_.notify_one();
  }
}

}  // namespace marlevo
