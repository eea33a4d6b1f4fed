/*
 * Starts programs found on PATH and puts the exit status of the desktop's opener into words.
 * StartDetached spawns from a short-lived middle process and then forgets the program, while
 * StartWatched spawns directly and leaves a background thread to reap the child and pass its exit
 * status to a callback. XdgOpener uses the detached form, so its Status covers only the start, not
 * what xdg-open does afterwards.
 */
#include "platform/ShellOpen.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace marlevo {

Status StartDetached(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> all;
  all.push_back(program);
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  // A double fork detaches the program, so it is never left as a zombie of ours.
  const pid_t child = fork();
  if (child < 0) return Status::Error("Cannot start " + program + ": " + std::strerror(errno));
  if (child == 0) {
    // The new session has no controlling terminal, so Ctrl+C in ours does not reach the program.
    setsid();
    pid_t grandchild = 0;
    const int rc = posix_spawnp(&grandchild, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // The middle process ends at once either way; its exit code, 0 or 127, tells the parent
    // whether the spawn worked.
    _exit(rc == 0 ? 0 : 127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return Status::Error("Cannot start " + program + ": not found");
  return Status::Ok();
}

Status StartWatched(const std::string& program, const std::vector<std::string>& args,
                    std::function<void(int status)> ended) {
  std::vector<std::string> all;
  all.push_back(program);
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int rc = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
  // posix_spawnp returns the error number instead of setting errno, so the text is made from rc.
  if (rc != 0) return Status::Error("Cannot start " + program + ": " + std::strerror(rc));
  // A browser started by the opener may keep it running for as long as it
  // is open: the exit is awaited on a thread, never by the caller.
  std::thread([child, ended = std::move(ended)] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // By now the child is reaped, which happens even when no callback was given.
    if (ended) ended(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }).detach();
  return Status::Ok();
}

// Meant for a failed status: 0 would land in the default branch and read as a failure, as does the
// -1 that StartWatched gives for a signal.
std::string OpenerExitReason(int status) {
  switch (status) {
    case 2: return "The file does not exist.";
    case 3: return "No program to show it is set up on this desktop (no browser or viewer for it).";
    case 4: return "The program that should show it could not do so.";
    default:
      return "The desktop's opener, xdg-open, ended with status " + std::to_string(status) +
             " (no browser or viewer may be set up).";
  }
}

Status XdgOpener::Open(const std::string& target) { return StartDetached("xdg-open", {target}); }

}  // namespace marlevo
