#include "platform/ShellOpen.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
    setsid();
    pid_t grandchild = 0;
    const int rc = posix_spawnp(&grandchild, program.c_str(), nullptr, nullptr, argv.data(), environ);
    _exit(rc == 0 ? 0 : 127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return Status::Error("Cannot start " + program + ": not found");
  return Status::Ok();
}

Status XdgOpener::Open(const std::string& target) { return StartDetached("xdg-open", {target}); }

}  // namespace marlevo
