// Opening files with the sharing mode the access implies, retrying while
// another program holds the file, and streams on top of such descriptors.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "config/config.h"
#include "config/config_internal.h"
#include "platform/platform.h"

int nopen_last_attempts;
int file_lock_wait_ms = 0;

namespace {

constexpr int open_attempts = 501;  // the first try and 500 more, without delay

int open_flags_for(std::uint16_t access) {
  int flags = O_RDONLY;
  if ((access & ACCESS_READ_WRITE) || ((access & ACCESS_READ) && (access & ACCESS_WRITE)))
    flags = O_RDWR;
  else if (access & ACCESS_WRITE)
    flags = O_WRONLY;
  if (access & ACCESS_CREATE) flags |= O_CREAT;
  if (access & ACCESS_TRUNCATE) flags |= O_TRUNC;
  if (access & ACCESS_APPEND) flags |= O_APPEND;
  return flags;  // binary has no meaning here: every file is binary
}

plat::share_mode share_for(std::uint16_t& access) {
  if (access & ACCESS_DENY_NONE) {
    access &= static_cast<std::uint16_t>(~ACCESS_DENY_NONE);
    return plat::share_deny_none;
  }
  // Only a plain read-only request lets others read alongside.
  return access == ACCESS_READ ? plat::share_deny_write : plat::share_exclusive;
}

// Whether the open failed on another program's lock rather than on the
// file's permissions (both give EACCES).
bool held_by_another(const char* path, int flags) {
  const int mode = (flags & O_ACCMODE) == O_RDONLY ? R_OK : (flags & O_ACCMODE) == O_WRONLY ? W_OK : R_OK | W_OK;
  return ::access(path, mode) == 0;
}

// A signal that ends the program arrived while it was held (during a save).
bool ending_signal_pending() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
    if (sigismember(&pending, sig) == 1) return true;
  return false;
}

}  // namespace

int open_shared_waiting(const char* path, int flags, plat::share_mode share) {
  using clock = std::chrono::steady_clock;
  const clock::time_point give_up = clock::now() + std::chrono::milliseconds(file_lock_wait_ms);
  for (;;) {
    const int fd = plat::open_shared(path, flags, share, 0666);
    if (fd >= 0 || errno != EACCES || !held_by_another(path, flags)) return fd;
    if (clock::now() >= give_up || ending_signal_pending()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  errno = EBUSY;
  return -1;
}

int nopen(const char* path, std::uint16_t access) {
  plat::share_mode share = share_for(access);
  int flags = open_flags_for(access | ACCESS_BINARY);
  int fd = -1;
  int attempts = 0;
  while (attempts < open_attempts) {
    ++attempts;
    fd = plat::open_shared(path, flags, share, 0666);
    if (fd >= 0 || errno != EACCES) break;
  }
  nopen_last_attempts = attempts;
  if (fd < 0 && errno == EACCES) {
    std::fputs("\a\nNOPEN: ACCESS DENIED\n\a", stdout);
    std::fflush(stdout);
  }
  return fd;
}

std::FILE* open_stream(int* fd, const char* path, std::uint16_t access) {
  if (access & ACCESS_WRITE) access = static_cast<std::uint16_t>((access & ~ACCESS_WRITE) | ACCESS_READ_WRITE);
  *fd = nopen(path, access);
  if (*fd < 0) return nullptr;

  const char* mode;
  if (access & ACCESS_APPEND)
    mode = (access & (ACCESS_READ | ACCESS_READ_WRITE)) ? "a+" : "a";
  else
    mode = (access & (ACCESS_WRITE | ACCESS_READ_WRITE)) ? "r+" : "r";

  std::FILE* stream = fdopen(*fd, mode);
  if (!stream) {
    std::printf("\a\nFDOPEN(%s) FAILED\n", mode);
    std::fflush(stdout);
    ::close(*fd);
    return nullptr;
  }
  setvbuf(stream, nullptr, _IOFBF, 16384);
  return stream;
}
