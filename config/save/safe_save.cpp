// Replacing the configuration file without ever leaving it half-written.
//
// The tosser may read the file at any time, and a full disk, a quota or a
// signal must not cost the sysop the configuration. So the new text goes to
// a temporary file beside the old one, which takes the old file's owner,
// mode and extended attributes, is flushed to the disk and only then renamed
// over the old name. The old file is held with exclusive sharing meanwhile,
// so no program that honours the locks changes it under us. A symbolic link
// keeps pointing at the file it names; that file is the one replaced.
//
// A file with a second name (a hard link), or one whose owner or group the
// user saving could not give a new file, is written in place instead, so
// that every name sees the change and owner, group, mode, ACLs and extended
// attributes stay: after the backup is safely on disk, under the exclusive
// lock, the space is reserved first and the old length cut off only after
// the whole new text is written.
//
// Before the new text goes in, the old text is kept beside it as NAME.BAK,
// by the same route. And in the instant before the renames, the file the
// path names is compared with what was read at start, which and what it is,
// so that another program's save is never overwritten without a question.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/config_internal.h"
#include "config/read/reader_findings.h"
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

bool read_all(int fd, std::string& text) {
  text.clear();
  char buf[16384];
  for (off_t at = 0;;) {
    ssize_t n = pread(fd, buf, sizeof buf, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    text.append(buf, static_cast<std::size_t>(n));
    at += n;
  }
}

}  // namespace

cfg_snapshot snapshot_of_file(int fd) {
  cfg_snapshot now;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !read_all(fd, now.bytes)) return {};
  now.dev = static_cast<std::uint64_t>(st.st_dev);
  now.ino = static_cast<std::uint64_t>(st.st_ino);
  now.known = true;
  return now;
}

namespace {

// KELPMAIL.CFG keeps its previous text as KELPMAIL.BAK: the extension is
// replaced, DOS style, in the case of the one it replaces. A file that
// already ends in .BAK gets a second one rather than being its own backup.
std::string new_backup_path_of(const std::string& path) {
  const std::string name = name_of(path);
  const std::size_t dot = name.rfind('.');
  const bool has_ext = dot != std::string::npos && dot > 0;
  const std::string ext = has_ext ? name.substr(dot + 1) : "";
  const bool lower = !ext.empty() && ext.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos &&
                     ext.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos;
  const std::string bak = lower ? "bak" : "BAK";
  std::string backup = path.substr(0, path.size() - name.size()) + (has_ext ? name.substr(0, dot) : name) + "." + bak;
  if (backup == path) backup += "." + bak;
  return backup;
}

// A backup already beside the file, in whatever case (found as the
// configuration is: the name as written first, else the one name that
// matches without regard to case), is the one replaced, so no stale one is
// left; with none, or several and none as written, the backup gets the
// configuration's case.
std::string backup_path_of(const std::string& path) {
  const std::string made = new_backup_path_of(path);
  const plat::path_lookup found = plat::look_up_path(made.c_str());
  if (!found.candidates.empty() || found.path == path) return made;
  return found.path;
}

// A failure and the system's reason for it, taken from errno at once.
save_outcome failed(save_result result) { return {.result = result, .reason = std::strerror(errno)}; }

// Opening failures: a directory we may not create files in is a file that
// cannot be opened, and the reason names the directory; a disk out of space
// or failing is a failed write.
save_outcome create_failed(const std::string& dir) {
  if (errno == ENOSPC || errno == EDQUOT || errno == EIO) return failed(save_result::write_failed);
  save_outcome r = failed(save_result::open_failed);
  r.reason = "cannot create a file in " + shown_path(dir) + ": " + r.reason;
  return r;
}

// A failure of the backup names the backup, not the configuration.
save_outcome backup_failed(save_outcome r, const std::string& backup_path) {
  if (r.failed_path.empty()) r.failed_path = backup_path;
  return r;
}

// Writes text to a new temporary file in dir that has old's owner, mode and
// extended attributes (or the default mode without an old file) and is on
// the disk when this returns ok.
save_outcome prepare(temp_file& temp, const std::string& text, int old_fd, const struct stat* old) {
  if (!temp.created()) return create_failed(directory_of(temp.path()));
  if (!write_all(temp.fd(), text)) return failed(save_result::write_failed);
  if (old) {
    if (!copy_owner_and_mode(*old, temp.fd()) || !copy_xattrs(old_fd, temp.fd()))
      return failed(save_result::write_failed);
  } else if (fchmod(temp.fd(), default_mode()) != 0) {
    return failed(save_result::write_failed);
  }
  if (fsync(temp.fd()) != 0 || !temp.close()) return failed(save_result::write_failed);
  return {};
}

// Whether the path still names the file read at start, holding what it held.
bool same_as_read(const std::string& path, int old_fd, const cfg_snapshot& read) {
  struct stat now {};
  if (old_fd < 0 || fstat(old_fd, &now) != 0) return false;
  struct stat named {};
  if (stat(path.c_str(), &named) != 0 || named.st_dev != now.st_dev || named.st_ino != now.st_ino) return false;
  if (static_cast<std::uint64_t>(now.st_dev) != read.dev || static_cast<std::uint64_t>(now.st_ino) != read.ino)
    return false;
  std::string text;
  return read_all(old_fd, text) && text == read.bytes;
}

// Whether the path names the file expected (or, expected absent, none).
bool as_expected(const std::string& path, int old_fd, const cfg_snapshot& expected) {
  if (!expected.known) return false;
  if (expected.absent) return old_fd < 0;
  return same_as_read(path, old_fd, expected);
}

// What the path names now: the change the user is asked to overwrite, and
// the one file an Overwrite may then replace.
cfg_snapshot snapshot_of(const std::string& path) {
  unique_fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    cfg_snapshot none;
    none.known = none.absent = errno == ENOENT;
    return none;
  }
  return snapshot_of_file(fd.get());
}

// Signals held during a save stay pending; a file size limit that the save
// ran into must not end the program once they are let through (the write
// has already failed with EFBIG and says so).
void forget_file_size_signal() {
  sigset_t pending;
  if (sigpending(&pending) != 0 || !sigismember(&pending, SIGXFSZ)) return;
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGXFSZ);
  const timespec none{};
  sigtimedwait(&only, nullptr, &none);
}

bool in_my_groups(gid_t gid) {
  if (gid == getegid()) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = getgroups(count, groups.data());
  for (int i = 0; i < got; ++i)
    if (groups[static_cast<std::size_t>(i)] == gid) return true;
  return false;
}

// Whether replacing the file by a new one would part it from a name or
// from its owner or group.
bool must_write_in_place(const struct stat& old) {
  if (old.st_nlink > 1) return true;
  if (geteuid() == 0) return false;
  return old.st_uid != geteuid() || !in_my_groups(old.st_gid);
}

bool write_all_at_start(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The new text over the old in the same file. Space is reserved first, so a
// full disk refuses the save before a byte changes; the old length is cut
// off only once the whole text is written and on the disk.
save_outcome write_in_place(int fd, const std::string& text, off_t old_size, const std::string& backup_path) {
  if (static_cast<off_t>(text.size()) > old_size) {
    const int e = posix_fallocate(fd, 0, static_cast<off_t>(text.size()));
    if (e != 0 && e != EOPNOTSUPP && e != EINVAL) {
      errno = e;
      return failed(save_result::write_failed);
    }
  }
  if (!write_all_at_start(fd, text) || fsync(fd) != 0) {
    save_outcome r = failed(save_result::write_failed);
    r.reason += "; the previous text is in " + shown_path(backup_path);
    return r;
  }
  if (ftruncate(fd, static_cast<off_t>(text.size())) != 0 || fsync(fd) != 0) return failed(save_result::write_failed);
  return {};
}

save_outcome save_held(const char* cfg_path, const std::string& text, const cfg_snapshot* expected) {
  // The path is the file found at start, exactly: no other spelling is tried.
  std::string path = cfg_path;
  if (!follow_links(path)) return failed(save_result::open_failed);

  // The old file, held exclusively; it may also not exist (any more).
  // Waited for while another program holds it, as long as file_lock_wait_ms.
  unique_fd old_file(open_shared_waiting(path.c_str(), O_RDWR, plat::share_exclusive));
  struct stat old {};
  const bool had_file = old_file.get() >= 0;
  if (!had_file && errno != ENOENT) {
    if (errno == EBUSY) return {.result = save_result::open_failed, .reason = "The file is in use by another program"};
    save_outcome r = failed(save_result::open_failed);
    // Replaced during the session by a directory, a FIFO, a socket or a device.
    if (errno == EISDIR || errno == EINVAL) r.reason = shown_path(path) + " is no longer a regular file";
    return r;
  }
  if (had_file && fstat(old_file.get(), &old) != 0) return failed(save_result::open_failed);
  std::string old_text;
  if (had_file && !read_all(old_file.get(), old_text)) return failed(save_result::open_failed);

  const std::string dir = directory_of(path);
  const bool in_place = had_file && must_write_in_place(old);
  std::optional<temp_file> temp;
  if (!in_place) {
    temp.emplace(dir + "/." + name_of(path) + ".XXXXXX");
    if (save_outcome r = prepare(*temp, text, old_file.get(), had_file ? &old : nullptr); r.result != save_result::ok)
      return r;
  }
  const std::string backup_path = backup_path_of(path);
  temp_file backup(dir + "/." + name_of(backup_path) + ".XXXXXX");
  if (had_file) {
    if (save_outcome r = prepare(backup, old_text, old_file.get(), &old); r.result != save_result::ok)
      return r.result == save_result::open_failed ? r : backup_failed(r, backup_path);
  }

  if (expected && !as_expected(path, old_file.get(), *expected))
    return {.result = save_result::changed, .found = snapshot_of(path)};

  if (had_file) {
    if (::rename(backup.path().c_str(), backup_path.c_str()) != 0)
      return backup_failed(failed(save_result::write_failed), backup_path);
    backup.keep();
  }
  save_outcome done;
  if (had_file) done.backup = backup_path;
  if (in_place) {
    // The backup must last a crash before the file itself changes.
    if (!sync_directory(dir)) return failed(save_result::write_failed);
    save_outcome r = write_in_place(old_file.get(), text, old.st_size, backup_path);
    if (r.result != save_result::ok) return r;
    return done;
  }
  if (::rename(temp->path().c_str(), path.c_str()) != 0) return failed(save_result::write_failed);
  temp->keep();
  // The new names are in place; they last a crash only once the directory is on disk.
  if (!sync_directory(dir)) return failed(save_result::write_failed);
  return done;
}

}  // namespace

save_outcome save_file_safely(const char* cfg_path, const std::string& text, const cfg_snapshot* expected) {
  save_outcome outcome;
  {
    signals_held held;
    outcome = save_held(cfg_path, text, expected);
    forget_file_size_signal();
  }
  return outcome;
}
