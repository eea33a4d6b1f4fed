/* A preload library for fault tests: once a process has written
 * MARLEVO_FAIL_WRITE_AFTER bytes into files under MARLEVO_FAIL_WRITE_PREFIX,
 * every further write there fails with ENOSPC, as on a full disk. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static long long budget = -1;
static const char* prefix;
static ssize_t (*real_write)(int, const void*, size_t);

static void init(void) {
  if (real_write) return;
  real_write = (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  const char* after = getenv("MARLEVO_FAIL_WRITE_AFTER");
  prefix = getenv("MARLEVO_FAIL_WRITE_PREFIX");
  if (after) budget = atoll(after);
}

static int watched(int fd) {
  if (!prefix || !*prefix) return fd > 2;
  char link[64], target[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return 0;
  target[n] = 0;
  return strncmp(target, prefix, strlen(prefix)) == 0;
}

ssize_t write(int fd, const void* buf, size_t count) {
  init();
  if (budget >= 0 && watched(fd)) {
    if ((long long)count > budget) {
      if (budget == 0) {
        errno = ENOSPC;
        return -1;
      }
      count = (size_t)budget; /* a short write first, as a filling disk gives */
    }
    const ssize_t done = real_write(fd, buf, count);
    if (done > 0) budget -= done;
    return done;
  }
  return real_write(fd, buf, count);
}
