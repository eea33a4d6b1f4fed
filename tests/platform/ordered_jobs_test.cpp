#include "platform/OrderedJobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace marlevo {
namespace {

using std::chrono::milliseconds;

TEST(OrderedJobsTest, ResultsAreTakenInOrderOnTheOwnersThreadWhateverOrderTheWorkEnds) {
  for (const unsigned workers : {0u, 1u, 4u}) {
    SCOPED_TRACE(workers);
    OrderedJobs jobs(workers, 1000, 100);
    const std::thread::id owner = std::this_thread::get_id();
    std::vector<int> taken;
    std::vector<std::thread::id> workThreads(12);
    std::vector<char> workDone(12, 0);  // one byte each: written by different threads
    bool thenOffOwner = false, thenBeforeWork = false;
    for (int i = 0; i < 12; ++i) {
      // The first jobs take longest, so later ones finish first.
      jobs.Add(
          [&, i] {
            std::this_thread::sleep_for(milliseconds(12 - i));
            workThreads[i] = std::this_thread::get_id();
            workDone[i] = 1;
          },
          [&, i] {
            thenOffOwner = thenOffOwner || std::this_thread::get_id() != owner;
            thenBeforeWork = thenBeforeWork || !workDone[i];
            taken.push_back(i);
          });
    }
    jobs.Drain();
    EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_FALSE(thenOffOwner);
    EXPECT_FALSE(thenBeforeWork);
    const bool onOwner = std::all_of(workThreads.begin(), workThreads.end(), [&](auto id) { return id == owner; });
    EXPECT_EQ(onOwner, workers == 0);
  }
}

// How many works run at once under a limit on weight or number.
int MostAtOnce(size_t maxWeight, size_t maxJobs, size_t weight) {
  OrderedJobs jobs(4, maxWeight, maxJobs);
  std::atomic<int> running{0}, most{0};
  for (int i = 0; i < 16; ++i) {
    jobs.Add(
        [&] {
          const int now = ++running;
          int seen = most;
          while (now > seen && !most.compare_exchange_weak(seen, now)) {
          }
          std::this_thread::sleep_for(milliseconds(5));
          --running;
        },
        nullptr, weight);
  }
  jobs.Drain();
  return most;
}

TEST(OrderedJobsTest, WhatWaitsForTheWorkersStaysWithinItsLimits) {
  EXPECT_GE(MostAtOnce(1000, 100, 1), 2);  // no limit reached: the workers run side by side
  EXPECT_LE(MostAtOnce(10, 100, 4), 2);    // two jobs of weight 4 fit under 10
  EXPECT_LE(MostAtOnce(1000, 2, 1), 2);    // at most two jobs not yet taken
  EXPECT_EQ(MostAtOnce(3, 100, 5), 1);     // a job heavier than the limit runs alone
}

TEST(OrderedJobsTest, AJobWithoutWorkIsTakenInItsTurn) {
  OrderedJobs jobs(2, 1000, 100);
  std::vector<std::string> taken;
  jobs.Add([] { std::this_thread::sleep_for(milliseconds(20)); }, [&] { taken.push_back("slow"); });
  jobs.Add(nullptr, [&] { taken.push_back("message"); });
  jobs.Add([] {}, [&] { taken.push_back("fast"); });
  EXPECT_TRUE(taken.empty());
  jobs.Drain();
  EXPECT_EQ(taken, (std::vector<std::string>{"slow", "message", "fast"}));
}

TEST(OrderedJobsTest, AFailedWorkIsThrownWhereItsResultIsTaken) {
  OrderedJobs jobs(3, 1000, 100);
  std::vector<int> taken;
  jobs.Add([] {}, [&] { taken.push_back(1); });
  jobs.Add([] { throw std::runtime_error("disk on fire"); }, [&] { taken.push_back(2); });
  jobs.Add([] {}, [&] { taken.push_back(3); });
  try {
    jobs.Drain();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "disk on fire");
  }
  EXPECT_EQ(taken, std::vector<int>{1});
  jobs.Drain();  // the jobs behind it are still taken
  EXPECT_EQ(taken, (std::vector<int>{1, 3}));
}

TEST(OrderedJobsTest, DrainCallsIdleWhileItWaits) {
  OrderedJobs jobs(1, 1000, 100);
  int idle = 0;
  bool taken = false;
  jobs.Add([] { std::this_thread::sleep_for(milliseconds(180)); }, [&] { taken = true; });
  jobs.Drain([&] { ++idle; });
  EXPECT_TRUE(taken);
  EXPECT_GE(idle, 2);
}

TEST(OrderedJobsTest, DroppedWithoutDrainItWaitsForRunningWorkAndTakesNothing) {
  std::atomic<int> worked{0};
  std::atomic<bool> started{false};
  int taken = 0;
  {
    OrderedJobs jobs(2, 1000, 1000);
    jobs.Add(
        [&] {
          started = true;
          std::this_thread::sleep_for(milliseconds(30));
          ++worked;
        },
        [&] { ++taken; });
    for (int i = 0; i < 200; ++i)
      jobs.Add(
          [&] {
            std::this_thread::sleep_for(milliseconds(5));
            ++worked;
          },
          [&] { ++taken; });
    while (!started) std::this_thread::yield();
    taken = 0;  // a later Add may take a result already done; none is taken after this
  }
  EXPECT_EQ(taken, 0);
  const int after = worked;
  EXPECT_GE(after, 1);  // the work that ran was waited for
  EXPECT_LT(after, 201);
  std::this_thread::sleep_for(milliseconds(20));
  EXPECT_EQ(worked, after);  // and no worker is left running
}

}  // namespace
}  // namespace marlevo
