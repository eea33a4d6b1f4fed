/* A preload library for fault tests. It stands between a process and the
 * C library's open and write and breaks the file system in three ways, each
 * switched on by the environment:
 *
 *   MARLEVO_FAIL_WRITE_AFTER=N, MARLEVO_FAIL_WRITE_PREFIX=DIR
 *     once the process has written N bytes into files under DIR, every
 *     further write there fails with ENOSPC, as on a full disk (the write
 *     that crosses the budget is cut short first, as a filling disk does).
 *     Without a prefix every file but stdin, stdout and stderr counts.
 *     Writes on several threads share the one budget, as they share a disk.
 *
 *   MARLEVO_FAULT_WHEN=END
 *     the moment at which the two faults below happen: the first time the
 *     process opens a path that ends with END (a file name, or the end of a
 *     path from a '/' on). A build writes its files in a fixed order up to
 *     the catalogue, so a name picks a point half-way through it; the
 *     catalogue's pages and pictures are written on several threads, in no
 *     fixed order, so none of their names picks a point.
 *
 *   MARLEVO_FAULT_UNLINK=PATH
 *     at that moment PATH is deleted (a picture vanishing during a build).
 *
 *   MARLEVO_FAULT_READONLY=DIR
 *     from that moment on, opening a file under DIR for writing or creating
 *     fails with EROFS, and so does writing to a file there that is already
 *     open, as after the folder's file system was remounted read-only. Root
 *     passes over permission bits, so chmod cannot give the tests this.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static long long budget = -1;
static const char* prefix;
static const char* when;
static const char* unlink_path;
static const char* readonly_prefix;
static int fired;
static int initialised;
/* Guards the budget, the moment and the start-up, for writes on several threads. */
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static ssize_t (*real_write)(int, const void*, size_t);
static int (*real_open)(const char*, int, ...);
static int (*real_openat)(int, const char*, int, ...);

static void init_locked(void) {
  if (initialised) return;
  real_write = (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  real_open = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
  real_openat = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, "openat");
  const char* after = getenv("MARLEVO_FAIL_WRITE_AFTER");
  prefix = getenv("MARLEVO_FAIL_WRITE_PREFIX");
  if (after) budget = atoll(after);
  when = getenv("MARLEVO_FAULT_WHEN");
  unlink_path = getenv("MARLEVO_FAULT_UNLINK");
  readonly_prefix = getenv("MARLEVO_FAULT_READONLY");
  initialised = 1;
}

static void init(void) {
  pthread_mutex_lock(&lock);
  init_locked();
  pthread_mutex_unlock(&lock);
}

/* Whether the moment has come. */
static int has_fired(void) {
  pthread_mutex_lock(&lock);
  const int f = fired;
  pthread_mutex_unlock(&lock);
  return f;
}

static int under(const char* path, const char* folder) {
  return folder && *folder && strncmp(path, folder, strlen(folder)) == 0;
}

/* The path an open file descriptor stands for, or "" when unknown. */
static const char* fd_path(int fd, char* target, size_t size) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, size - 1);
  target[n > 0 ? n : 0] = 0;
  return target;
}

static int watched(int fd) {
  if (!prefix || !*prefix) return fd > 2;
  char target[PATH_MAX];
  return under(fd_path(fd, target, sizeof target), prefix);
}

/* Makes a relative path absolute against the working folder, so that it
 * can be compared with the folder prefixes. */
static const char* absolute(int dirfd, const char* path, char* out, size_t size) {
  if (path[0] == '/') return path;
  char base[PATH_MAX];
  if (dirfd == AT_FDCWD) {
    if (!getcwd(base, sizeof base)) return path;
  } else {
    fd_path(dirfd, base, sizeof base);
  }
  snprintf(out, size, "%s/%s", base, path);
  return out;
}

/* Runs the faults when `path` is the awaited name; returns non-zero when
 * the open must fail as on a read-only file system. */
static int before_open(int dirfd, const char* path, int flags) {
  init();
  if (!path) return 0;
  pthread_mutex_lock(&lock);
  if (!fired && when && *when) {
    const size_t n = strlen(path), m = strlen(when);
    if (n >= m && strcmp(path + n - m, when) == 0 && (n == m || path[n - m - 1] == '/' || when[0] == '/')) {
      fired = 1;
      if (unlink_path && *unlink_path) unlink(unlink_path);
    }
  }
  const int now = fired;
  pthread_mutex_unlock(&lock);
  if (!now || !readonly_prefix || !*readonly_prefix) return 0;
  if ((flags & O_ACCMODE) == O_RDONLY && !(flags & (O_CREAT | O_TRUNC))) return 0;
  char buf[PATH_MAX * 2];
  return under(absolute(dirfd, path, buf, sizeof buf), readonly_prefix);
}

static mode_t mode_of(int flags, va_list ap) {
  return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(ap, int) : 0;
}

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = mode_of(flags, ap);
  va_end(ap);
  if (before_open(AT_FDCWD, path, flags)) {
    errno = EROFS;
    return -1;
  }
  return real_open(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = mode_of(flags, ap);
  va_end(ap);
  if (before_open(AT_FDCWD, path, flags)) {
    errno = EROFS;
    return -1;
  }
  return real_open(path, flags | O_LARGEFILE, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = mode_of(flags, ap);
  va_end(ap);
  if (before_open(dirfd, path, flags)) {
    errno = EROFS;
    return -1;
  }
  return real_openat(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = mode_of(flags, ap);
  va_end(ap);
  if (before_open(dirfd, path, flags)) {
    errno = EROFS;
    return -1;
  }
  return real_openat(dirfd, path, flags | O_LARGEFILE, mode);
}

/* The fortified forms that a build with _FORTIFY_SOURCE calls instead. */
int __open_2(const char* path, int flags) { return open(path, flags); }
int __open64_2(const char* path, int flags) { return open64(path, flags); }

ssize_t write(int fd, const void* buf, size_t count) {
  init();
  if (readonly_prefix && *readonly_prefix && fd > 2 && has_fired()) {
    char target[PATH_MAX];
    if (under(fd_path(fd, target, sizeof target), readonly_prefix)) {
      errno = EROFS;
      return -1;
    }
  }
  if (budget >= 0 && watched(fd)) {
    /* The bytes are taken from the budget before they are written, so that
     * writes at once never take more than there is; what a write leaves
     * unwritten goes back. */
    const size_t asked = count;
    pthread_mutex_lock(&lock);
    if ((long long)count > budget) count = (size_t)budget; /* a short write first, as a filling disk gives */
    budget -= (long long)count;
    pthread_mutex_unlock(&lock);
    if (count == 0 && asked > 0) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t done = real_write(fd, buf, count);
    const long long unwritten = (long long)count - (done > 0 ? done : 0);
    if (unwritten > 0) {
      pthread_mutex_lock(&lock);
      budget += unwritten;
      pthread_mutex_unlock(&lock);
    }
    return done;
  }
  return real_write(fd, buf, count);
}
