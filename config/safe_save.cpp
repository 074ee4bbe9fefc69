// Replacing the configuration file without ever leaving it half-written.
//
// The tosser may read the file at any time, and a full disk, a quota or a
// signal must not cost the sysop the configuration. So the new text goes to
// a temporary file beside the old one, which takes the old file's owner,
// mode and extended attributes, is flushed to the disk and only then renamed
// over the old name. The old file is held with exclusive sharing meanwhile,
// so nobody changes it under us. A symbolic link keeps pointing at the file
// it names; that file is the one replaced.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/config_internal.h"
#include "platform/platform.h"

namespace {

class unique_fd {
 public:
  explicit unique_fd(int fd = -1) : fd_(fd) {}
  ~unique_fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  unique_fd(const unique_fd&) = delete;
  unique_fd& operator=(const unique_fd&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting the error a delayed write may only show here.
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Signals that would end the program wait until the save is over.
class signals_held {
 public:
  signals_held() {
    sigset_t hold;
    sigemptyset(&hold);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXFSZ, SIGXCPU, SIGTSTP})
      sigaddset(&hold, sig);
    sigprocmask(SIG_BLOCK, &hold, &saved_);
  }
  ~signals_held() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  signals_held(const signals_held&) = delete;
  signals_held& operator=(const signals_held&) = delete;

 private:
  sigset_t saved_;
};

// The temporary file is removed unless it has become the configuration.
class temp_file {
 public:
  explicit temp_file(std::string pattern) : path_(std::move(pattern)), fd_(mkostemp(path_.data(), O_CLOEXEC)) {}
  ~temp_file() {
    if (!kept_) ::unlink(path_.c_str());
  }
  temp_file(const temp_file&) = delete;
  temp_file& operator=(const temp_file&) = delete;
  bool created() const { return fd_.get() >= 0; }
  int fd() const { return fd_.get(); }
  bool close() { return fd_.close(); }
  const std::string& path() const { return path_; }
  void keep() { kept_ = true; }

 private:
  std::string path_;
  unique_fd fd_;
  bool kept_ = false;
};

std::string directory_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links to the file they name (which may not exist yet).
bool follow_links(std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::vector<char> target(PATH_MAX + 1);
    ssize_t n = readlink(path.c_str(), target.data(), PATH_MAX);
    if (n < 0) return false;
    std::string link(target.data(), static_cast<std::size_t>(n));
    path = (link[0] == '/') ? link : directory_of(path) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

bool write_all(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Extended attributes (ACLs among them) go over where the file system and
// our rights allow; a name we may not set is left out, a failing disk is not.
bool copy_xattrs(int from, int to) {
  ssize_t size = flistxattr(from, nullptr, 0);
  if (size <= 0) return true;  // none, or the file system keeps none
  std::vector<char> names(static_cast<std::size_t>(size));
  size = flistxattr(from, names.data(), names.size());
  if (size < 0) return true;
  for (std::size_t i = 0; i < static_cast<std::size_t>(size);) {
    const char* name = names.data() + i;
    i += std::string(name).size() + 1;
    ssize_t len = fgetxattr(from, name, nullptr, 0);
    if (len < 0) continue;
    std::vector<char> value(static_cast<std::size_t>(len) + 1);
    len = fgetxattr(from, name, value.data(), value.size());
    if (len < 0) continue;
    if (fsetxattr(to, name, value.data(), static_cast<std::size_t>(len), 0) != 0 &&
        (errno == ENOSPC || errno == EDQUOT || errno == EIO))
      return false;
  }
  return true;
}

// Owner first, since a change of owner clears the set-id bits of the mode.
// A user who may not give the file away still saves it, as his own.
bool copy_owner_and_mode(const struct stat& old, int to) {
  if (fchown(to, old.st_uid, old.st_gid) != 0) (void)!fchown(to, static_cast<uid_t>(-1), old.st_gid);
  return fchmod(to, old.st_mode & 07777) == 0;
}

mode_t default_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool sync_directory(const std::string& dir) {
  unique_fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  return fsync(fd.get()) == 0 || errno == EINVAL;  // some file systems cannot sync a directory
}

}  // namespace

save_result save_file_safely(const char* cfg_path, const std::string& text) {
  signals_held held;
  std::string path = plat::resolve_path(cfg_path);
  if (!follow_links(path)) return save_result::open_failed;

  // The old file, held exclusively; it may also not exist yet.
  unique_fd old_file(plat::open_shared(path.c_str(), O_RDWR, plat::share_exclusive));
  struct stat old {};
  bool had_file = old_file.get() >= 0;
  if (!had_file && errno != ENOENT) return save_result::open_failed;
  if (had_file && (fstat(old_file.get(), &old) != 0 || !S_ISREG(old.st_mode))) return save_result::open_failed;

  const std::string dir = directory_of(path);
  temp_file temp(dir + "/." + name_of(path) + ".XXXXXX");
  // A directory we may not create files in is a file that cannot be opened;
  // a disk out of space or failing is a failed write.
  if (!temp.created())
    return (errno == ENOSPC || errno == EDQUOT || errno == EIO) ? save_result::write_failed : save_result::open_failed;
  if (!write_all(temp.fd(), text)) return save_result::write_failed;
  if (had_file) {
    if (!copy_owner_and_mode(old, temp.fd()) || !copy_xattrs(old_file.get(), temp.fd()))
      return save_result::write_failed;
  } else if (fchmod(temp.fd(), default_mode()) != 0) {
    return save_result::write_failed;
  }
  if (fsync(temp.fd()) != 0 || !temp.close()) return save_result::write_failed;
  if (::rename(temp.path().c_str(), path.c_str()) != 0) return save_result::write_failed;
  temp.keep();
  // The new name is in place; it lasts a crash only once the directory is on disk.
  if (!sync_directory(dir)) return save_result::write_failed;
  return save_result::ok;
}
