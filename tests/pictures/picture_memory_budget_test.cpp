// The shared picture memory: a share that does not fit waits for another
// to be returned, one larger than the whole budget runs alone, and the
// need of a file on disk counts its bytes.
#include "pictures/PictureMemoryBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/PictureMaker.h"

namespace marlevo {
namespace {

using namespace std::chrono_literals;

TEST(PictureMemoryBudget, AShareWaitsUntilItFitsAndALargeOneRunsAlone) {
  PictureMemoryBudget budget(100);
  PictureMemoryBudget::Share a = budget.Take(60);
  std::atomic<bool> gotB{false}, gotHuge{false};
  std::thread tb([&] {
    PictureMemoryBudget::Share b = budget.Take(50);  // 110 > 100: waits for a
    gotB = true;
    std::this_thread::sleep_for(50ms);
  });
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(gotB);
  EXPECT_EQ(budget.InUse(), 60u);
  a.Release();
  tb.join();
  EXPECT_TRUE(gotB);
  EXPECT_EQ(budget.InUse(), 0u);

  // More than the whole budget: waits for the others, then has it all.
  PictureMemoryBudget::Share small = budget.Take(10);
  std::thread th([&] {
    PictureMemoryBudget::Share huge = budget.Take(500);
    gotHuge = true;
  });
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(gotHuge);
  small = PictureMemoryBudget::Share();
  th.join();
  EXPECT_TRUE(gotHuge);
  EXPECT_EQ(budget.Peak(), 500u);
  EXPECT_EQ(budget.InUse(), 0u);
}

TEST(PictureMemoryBudget, ManyThreadsNeverHoldMoreThanTheBudget) {
  PictureMemoryBudget budget(1000);
  std::vector<std::thread> threads;
  for (int i = 0; i < 16; ++i)
    threads.emplace_back([&, i] {
      for (int k = 0; k < 20; ++k) {
        PictureMemoryBudget::Share s = budget.Take(100 + 37 * ((i + k) % 7));
        std::this_thread::sleep_for(1ms);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_LE(budget.Peak(), 1000u);
  EXPECT_GT(budget.Peak(), 300u);  // they did run side by side
  EXPECT_EQ(budget.InUse(), 0u);
}

TEST(PictureMemoryBudget, TheDefaultFitsSmallMachines) {
  const uint64_t b = PictureMemoryBudget::DefaultBytes();
  EXPECT_GE(b, 64u << 20);
  EXPECT_LE(b, 512u << 20);
}

TEST(WebPictureMemoryNeed, CountsTheFileAndItsDecoding) {
  char pattern[] = "/tmp/marlevo-budget-XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  const std::string jpeg = test::JpegOf(test::Quarters(1600, 1200));
  std::ofstream(dir + "/a.jpg", std::ios::binary) << jpeg;
  const WebBox box = WebBoxFor(120, TagSide::kWidth);
  const uint64_t need = WebPictureMemoryNeed(dir + "/a.jpg", {box});
  EXPECT_EQ(need, jpeg.size() + WebPicturesWorkingMemory(reinterpret_cast<const uint8_t*>(jpeg.data()),
                                                          jpeg.size(), {box}));
  EXPECT_EQ(WebPictureMemoryNeed(dir + "/missing.jpg", {box}), 0u);
  EXPECT_EQ(WebPictureMemoryNeed("/dev/zero", {box}), 0u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace marlevo
