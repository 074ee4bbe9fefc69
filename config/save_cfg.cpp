// The save as the editor sees it: whether there is anything to save, the
// file as it was read, the save itself and its failure on the screen.
#include <string>

#include "config/config.h"
#include "config/config_internal.h"
#include "platform/platform.h"
#include "vuko/vuko.h"

cfg_snapshot cfg_as_read;

namespace {
std::string settings_as_read;
}  // namespace

// Unknown when it cannot be read again: a save will then ask before it overwrites.
void snapshot_file_read(int fd) { cfg_as_read = snapshot_of_file(fd); }

void remember_settings_as_read() { settings_as_read = cfg_text(); }

bool settings_changed() { return cfg_text() != settings_as_read; }

save_outcome save_cfg(const cfg_snapshot* expected) {
  return save_file_safely(tosser_cfg.cfg_file.c_str(), cfg_text(), expected);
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
