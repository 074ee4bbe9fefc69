// Files opened with DOS sharing modes, realised with advisory locks that
// other Linux programs honour, and DOS-style paths resolved on a
// case-sensitive file system.
//
// Sharing: deny write takes a shared lock, exclusive an exclusive lock, deny
// none no lock. Each lock is taken twice, as an open file description lock
// over the whole file (fcntl F_OFD_SETLK, which also conflicts with classic
// POSIX record locks) and as a flock() lock, so that programs using either
// kind see it. A byte-range lock must match the descriptor's access (a write
// lock needs a writable descriptor), so a read-only descriptor asking for
// exclusive sharing takes flock LOCK_EX plus an fcntl read lock, and a
// write-only descriptor asking for deny write takes flock LOCK_SH plus an
// fcntl write lock. Opening with more access than asked for would refuse
// files the user may only read.
//
// Paths: '\\' and '/' both separate directories. A drive prefix such as
// "C:" has no meaning here and is kept as an ordinary name.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace plat {
namespace {

bool exists_as_written(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Byte order keeps the choice the same whatever the locale.
int by_name(const dirent** a, const dirent** b) { return std::strcmp((*a)->d_name, (*b)->d_name); }

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Equal without regard to the case of a to z, whatever the locale.
bool same_name_ignoring_case(const char* a, const char* b) {
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (upper(*a) != upper(*b)) return false;
  return *a == *b;
}

// The entries of dir that match name without regard to case, in name order:
// directories where a directory is named, anything else where a file is.
std::vector<std::string> matches_ignoring_case(const std::string& dir, const std::string& name, bool directory) {
  dirent** entries = nullptr;
  int n = scandir(dir.empty() ? "." : dir.c_str(), &entries, nullptr, by_name);
  if (n < 0) return {};
  std::vector<std::string> found;
  for (int i = 0; i < n; ++i) {
    if (same_name_ignoring_case(entries[i]->d_name, name.c_str()) && is_directory(dir + entries[i]->d_name) == directory)
      found.emplace_back(entries[i]->d_name);
    std::free(entries[i]);
  }
  std::free(entries);
  return found;
}

std::vector<std::string> split_components(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

class fd_guard {
 public:
  explicit fd_guard(int fd) : fd_(fd) {}
  ~fd_guard() {
    if (fd_ >= 0) {
      int saved = errno;
      ::close(fd_);
      errno = saved;
    }
  }
  fd_guard(const fd_guard&) = delete;
  fd_guard& operator=(const fd_guard&) = delete;
  int get() const { return fd_; }
  int release() { int fd = fd_; fd_ = -1; return fd; }

 private:
  int fd_;
};

// Takes both kinds of lock without waiting; false with errno EACCES on a
// conflict.
bool lock_shared_file(int fd, int open_flags, share_mode share) {
  if (share == share_deny_none) return true;
  bool exclusive = share == share_exclusive;
  int accmode = open_flags & O_ACCMODE;
  short type = exclusive ? F_WRLCK : F_RDLCK;
  if (accmode == O_RDONLY) type = F_RDLCK;
  if (accmode == O_WRONLY) type = F_WRLCK;

  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;  // l_start 0, l_len 0: the whole file, however it grows
  if (fcntl(fd, F_OFD_SETLK, &range) != 0 || flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EACCES) errno = EACCES;
    return false;
  }
  return true;
}

// The lock is worth something only if the path still names the file locked:
// another program may have replaced it between our open and our lock.
bool still_named_by(int fd, const char* path) {
  struct stat by_path, by_fd;
  if (fstat(fd, &by_fd) != 0 || stat(path, &by_path) != 0) return false;
  return by_path.st_dev == by_fd.st_dev && by_path.st_ino == by_fd.st_ino;
}

}  // namespace

path_lookup look_up_path(const char* path) {
  std::string text = path;
  bool absolute = !text.empty() && (text[0] == '/' || text[0] == '\\');
  bool trailing = text.size() > 1 && (text.back() == '/' || text.back() == '\\');
  path_lookup found;
  std::string& result = found.path;
  if (absolute) result.push_back('/');
  bool missing = false;  // below a missing or ambiguous directory nothing is matched
  const std::vector<std::string> parts = split_components(text);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    const bool names_directory = i + 1 < parts.size() || trailing;
    std::string candidate = result + part;
    if (!missing && part != "." && part != ".." && !exists_as_written(candidate)) {
      std::vector<std::string> matches = matches_ignoring_case(result, part, names_directory);
      bool as_written = std::find(matches.begin(), matches.end(), part) != matches.end();
      if (matches.size() == 1 && !as_written) {
        candidate = result + matches.front();
      } else {
        missing = true;
        if (matches.size() > 1 && !as_written)
          for (const std::string& name : matches) found.candidates.push_back(result + name);
      }
    }
    result = candidate + "/";
  }
  if (result.size() > 1 && !trailing) result.pop_back();
  if (result.empty() && absolute) result.assign(1, '/');
  return found;
}

std::string resolve_path(const char* path) { return look_up_path(path).path; }

int open_shared(const char* path, int flags, share_mode share, mode_t perm) {
  // Truncation waits until the lock is ours, or it would cut a file that
  // another program holds.
  const bool truncate = (flags & O_TRUNC) != 0;
  const int open_flags = (flags & ~O_TRUNC) | O_CLOEXEC;
  constexpr int replaced_retries = 100;
  for (int attempt = 0; attempt < replaced_retries; ++attempt) {
    // Without waiting: a FIFO would block the open until a writer came.
    fd_guard fd(::open(path, open_flags | O_NONBLOCK, perm));
    if (fd.get() < 0) return -1;
    struct stat st;
    if (fstat(fd.get(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {  // a directory, FIFO, socket or device is no configuration
      errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
      return -1;
    }
    if (fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK) != 0) return -1;
    if (!lock_shared_file(fd.get(), flags, share)) return -1;
    if (share != share_deny_none && !still_named_by(fd.get(), path)) continue;
    if (truncate && ftruncate(fd.get(), 0) != 0) return -1;
    return fd.release();
  }
  errno = EACCES;  // the file keeps being replaced under us: treat it as busy
  return -1;
}

}  // namespace plat
