/*
 * Runs process starting and CPU counting against the real operating system. The fixture writes
 * small shell scripts into a fresh temporary folder, the tests launch them, and what a script
 * recorded or returned is compared with what was asked for. A started program is seen only through
 * the file it leaves, so the test polls for that. The CPU test forks children that narrow their
 * own affinity and hand the count back as exit status.
 */
#include "platform/Processes.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace marlevo {
namespace {

class ProcessesTest : public ::testing::Test {
 protected:
  ProcessesTest() {
    std::string pattern = "/tmp/processes-test-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable buffer. The trailing slash lets
    // tests append plain file names.
    folder_ = std::string(mkdtemp(pattern.data())) + "/";
  }
  ~ProcessesTest() override { std::filesystem::remove_all(folder_); }

  std::string Script(const std::string& name, const std::string& body, mode_t mode = 0755) {
    const std::string path = folder_ + name;
    // The unnamed stream is closed at the end of this statement, so the script is complete, and no
    // longer open for writing, before it is started.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), mode);
    return path;
  }

  // Waits for a detached program to leave its record.
  std::string Await(const std::string& path) {
    // 200 tries 25 ms apart give a slow machine about five seconds; after that "" makes the
    // caller's comparison fail.
    for (int i = 0; i < 200; ++i) {
      std::ifstream in(path);
      std::stringstream text;
      text << in.rdbuf();
      if (!text.str().empty()) return text.str();
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return "";
  }

  std::string folder_;
};

TEST_F(ProcessesTest, StartsInTheGivenFolderWithArgumentsAsTheyAre) {
  std::filesystem::create_directory(folder_ + "work dir");
  // The record is written under a temporary name and then renamed, so Await cannot read half a
  // line.
  const std::string program = Script("record", "printf '%s|%s|%s\\n' \"$PWD\" \"$1\" \"$#\" > \"$0.out.tmp\"; mv \"$0.out.tmp\" \"$0.out\"\n");
  ASSERT_TRUE(StartProgramIn(folder_ + "work dir", program, {"a b; $(touch x)"}).ok());
  EXPECT_EQ(Await(program + ".out"), folder_ + "work dir|a b; $(touch x)|1\n");
}

TEST_F(ProcessesTest, StartFailuresAreReported) {
  const std::string notExecutable = Script("plain", "exit 0\n", 0644);
  const Status plain = StartProgramIn("", notExecutable, {});
  EXPECT_FALSE(plain.ok());
  EXPECT_NE(plain.message().find(notExecutable), std::string::npos);
  EXPECT_FALSE(StartProgramIn("", folder_ + "missing", {}).ok());
  EXPECT_FALSE(StartProgramIn(folder_ + "no such folder", Script("ok", "exit 0\n"), {}).ok());
}

TEST_F(ProcessesTest, RunAndWaitGivesTheExitStatus) {
  // No exit status is negative, so a 3 afterwards must come from the call.
  int code = -5;
  ASSERT_TRUE(RunAndWait(Script("three", "exit 3\n"), {}, code).ok());
  EXPECT_EQ(code, 3);
  EXPECT_FALSE(RunAndWait("no-such-program-anywhere", {}, code).ok());
}

}  // namespace
}  // namespace marlevo

namespace marlevo {
namespace {

// The count follows the CPUs the process may use, not the machine's; a
// child narrowed to one CPU (as taskset would) and to two sees exactly that.
TEST(UsableCpuCountTest, FollowsTheAffinityMask) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(UsableCpuCount(), static_cast<unsigned>(CPU_COUNT(&all)));
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &all)) cpus.push_back(c);
  for (size_t want : {size_t{1}, size_t{2}}) {
    if (cpus.size() < want) continue;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      cpu_set_t some;
      CPU_ZERO(&some);
      // Picks from the end of the allowed list: with CPUs 0 to 3 and want = 2, these are 3 and 2.
      for (size_t i = 0; i < want; ++i) CPU_SET(cpus[cpus.size() - 1 - i], &some);
      // _exit skips the exit handlers and stream buffers inherited from the test process. 100
      // cannot be mistaken for the expected 1 or 2.
      if (::sched_setaffinity(0, sizeof some, &some) != 0) ::_exit(100);
      ::_exit(static_cast<int>(UsableCpuCount()));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(want));
  }
}

}  // namespace
}  // namespace marlevo
