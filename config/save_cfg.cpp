// The save as the editor sees it: whether there is anything to save, the
// file as it was read, the save itself and its failure on the screen.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "config/config.h"
#include "config/config_internal.h"
#include "platform/platform.h"
#include "vuko/vuko.h"

cfg_snapshot cfg_as_read;

namespace {
std::string settings_as_read;
}  // namespace

void snapshot_file_read(int fd) {
  cfg_as_read = {};
  struct stat st {};
  if (fstat(fd, &st) != 0) return;
  char buf[16384];
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;  // unknown: a save will ask before it overwrites
    if (n == 0) break;
    cfg_as_read.bytes.append(buf, static_cast<std::size_t>(n));
    at += n;
  }
  cfg_as_read.dev = static_cast<std::uint64_t>(st.st_dev);
  cfg_as_read.ino = static_cast<std::uint64_t>(st.st_ino);
  cfg_as_read.known = true;
}

void remember_settings_as_read() { settings_as_read = cfg_text(); }

bool settings_changed() { return cfg_text() != settings_as_read; }

save_outcome save_cfg(const cfg_snapshot* expected) {
  return save_file_safely(tosser_cfg.cfg_path.c_str(), cfg_text(), expected);
}

void report_save_failure(const save_outcome& outcome) {
  plat::set_attr(7);
  plat::clear_screen();
  const char* format = outcome.result == save_result::open_failed ? "Error opening %s\r\n" : "Error writing %s\r\n";
  vuko_printf(format, tosser_cfg.cfg_path.c_str());
  if (!outcome.reason.empty()) vuko_printf("%s\r\n", outcome.reason.c_str());
}

int write_cfg() {
  const save_outcome outcome = save_cfg(nullptr);
  if (outcome.result == save_result::ok) return 0;
  report_save_failure(outcome);
  return 1;
}
