/*
 * Starts other programs from an argument list, and asks the kernel how many CPUs this process may
 * use. Both starters build argv the same way, with the program itself as argument zero, and turn a
 * failed start into a Status whose text names the program. The detached start forks twice and
 * learns of a failed exec through a pipe, while the waiting start spawns one child and collects
 * its exit status.
 */
#include "platform/Processes.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/Files.h"

extern char** environ;

namespace marlevo {
namespace {

// The result points into the strings of `all`, so that vector must outlive it and stay unchanged
// until the program is started.
std::vector<char*> ArgumentVector(std::vector<std::string>& all) {
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A program ended by a signal has no exit code and gives -1, the same value as a failed wait.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

Status StartProgramIn(const std::string& folder, const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv = ArgumentVector(all);

  // The grandchild reports a failed exec through a close-on-exec pipe: an
  // empty read means the program runs. The double fork leaves no zombie.
  int pipefd[2];
  if (pipe2(pipefd, O_CLOEXEC) != 0) return Status::Error("Cannot start " + program + ": " + SystemErrorText(errno));
  const pid_t child = fork();
  if (child < 0) {
    // Saved first, since close may overwrite errno.
    const int err = errno;
    close(pipefd[0]);
    close(pipefd[1]);
    return Status::Error("Cannot start " + program + ": " + SystemErrorText(err));
  }
  if (child == 0) {
    close(pipefd[0]);
    setsid();
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      int err = 0;
      if (!folder.empty() && chdir(folder.c_str()) != 0) {
        err = errno;
      } else {
        execve(program.c_str(), argv.data(), environ);
        err = errno;
      }
      (void)!write(pipefd[1], &err, sizeof err);
      _exit(127);
    }
    if (grandchild < 0) {
      const int err = errno;
      (void)!write(pipefd[1], &err, sizeof err);
      _exit(127);
    }
    _exit(0);
  }
  // The parent's write end must be closed before the read: while a copy is open here, a successful
  // exec would never show as end of file.
  close(pipefd[1]);
  // Reaps the middle process, which exits right after the second fork; the program itself is not
  // waited for.
  WaitFor(child);
  int err = 0;
  ssize_t n;
  do {
    n = read(pipefd[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  close(pipefd[0]);
  // A whole int is the errno of the failed fork, chdir or exec; end of file gives n = 0 and counts
  // as started.
  if (n == static_cast<ssize_t>(sizeof err)) return Status::Error("Cannot start " + program + ": " + SystemErrorText(err));
  return Status::Ok();
}

Status RunAndWait(const std::string& program, const std::vector<std::string>& args, int& exitCode) {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv = ArgumentVector(all);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) return Status::Error("Cannot start " + program + ": " + SystemErrorText(rc));
  exitCode = WaitFor(pid);
  return Status::Ok();
}

unsigned UsableCpuCount() {
  // The mask is sized for many CPUs, so a large machine is counted whole.
  for (int cpus = 1024; cpus <= (1 << 16); cpus *= 4) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (!set) break;
    const size_t size = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(size, set);
    const int rc = ::sched_getaffinity(0, size, set);
    const int count = rc == 0 ? CPU_COUNT_S(size, set) : 0;
    const int err = errno;
    CPU_FREE(set);
    if (rc == 0 && count > 0) return static_cast<unsigned>(count);
    // EINVAL means the mask is too small for the kernel, so the next of the sizes 1024, 4096,
    // 16384 and 65536 is tried.
    if (rc != 0 && err != EINVAL) break;
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace marlevo
