#include "platform/TempFiles.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace marlevo {
namespace {

// A fixed table: the handler may touch nothing that allocates or locks.
constexpr int kSlots = 32;
struct Slot {
  volatile sig_atomic_t used = 0;
  char path[PATH_MAX];
};
Slot g_slots[kSlots];
std::mutex g_mutex;  // between registering threads; the handler does not take it

void RemoveAndEnd(int sig) {
  for (Slot& s : g_slots)
    if (s.used) ::unlink(s.path);
  // SA_RESETHAND has restored the default action and SA_NODEFER lets the
  // signal through again at once: the process ends as it would have.
  ::raise(sig);
}

void InstallHandlers() {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0) continue;
    if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;
    struct sigaction sa {};
    sa.sa_handler = RemoveAndEnd;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    ::sigaction(sig, &sa, nullptr);
  }
}

}  // namespace

namespace {

int Register(const std::string& path) {
  if (path.empty() || path.size() >= PATH_MAX) return -1;
  std::lock_guard<std::mutex> lock(g_mutex);
  for (int i = 0; i < kSlots; ++i) {
    if (g_slots[i].used) continue;
    std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
    g_slots[i].used = 1;  // only now may the handler read the path
    return i;
  }
  return -1;
}

}  // namespace

int CreateTemporary(std::string& pathTemplate, int& slot) {
  static std::once_flag installed;
  std::call_once(installed, InstallHandlers);
  // A signal sent while the file is being created is delivered right after
  // the call returns: held back until the file is registered.
  sigset_t handled, old;
  sigemptyset(&handled);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&handled, sig);
  pthread_sigmask(SIG_BLOCK, &handled, &old);
  const int fd = ::mkostemp(pathTemplate.data(), O_CLOEXEC);
  const int err = errno;
  slot = fd >= 0 ? Register(pathTemplate) : -1;
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = err;
  return fd;
}

void ReleaseTemporary(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_slots[slot].used = 0;
}

}  // namespace marlevo
