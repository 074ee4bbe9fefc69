// The save as the editor sees it: whether there is anything to save, the
// file as it was read, the save itself and its failure on the screen.
#include <string>

#include "config/config.h"
#include "config/config_internal.h"
#include "config/write/patch.h"
#include "config/read/reader_findings.h"
#include "config/read/settings_of_text.h"
#include "config/write/settings_compare.h"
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

unsigned long patch_fallbacks = 0;

save_text text_to_save() {
  // A file in the writer's form stays in it; one whose text is not known
  // can only be written whole.
  if (cfg_as_read.known && cfg_as_read.bytes == settings_as_read) return {.text = cfg_text(), .in_full = false};
  if (!cfg_as_read.known) return {.text = cfg_text(), .in_full = !cfg_as_read.absent};
  bool reads_as_held = false;
  std::string patched = patched_cfg_text(cfg_as_read.bytes, tosser_cfg, &reads_as_held);
  // The patched text must read back as the settings held, or the writer's
  // text, whose reading back is proven, goes in instead.
  if (reads_as_held) return {.text = std::move(patched), .in_full = false, .read_back = true};
  ++patch_fallbacks;
  return {.text = cfg_text(), .in_full = true, .not_kept = settings_not_kept(patched)};
}

std::string settings_not_kept(const std::string& text) {
  const std::string differences = settings_differences(tosser_cfg, settings_of_text(text));
  // Each line is "WHAT: held X, read Y" or "node ADDR is missing": WHAT only.
  std::string names;
  for (std::size_t at = 0; at < differences.size();) {
    std::size_t end = differences.find('\n', at);
    if (end == std::string::npos) end = differences.size();
    const std::string line = differences.substr(at, end - at);
    names += line.substr(0, line.find(": held ")) + '\n';
    at = end + 1;
  }
  return names;
}

std::string settings_lost(const save_text& text) {
  if (text.in_full) return text.not_kept;
  return text.read_back ? std::string() : settings_not_kept(text.text);
}

save_outcome save_cfg_text(const save_text& text, const cfg_snapshot* expected) {
  // Nothing to change: a write would only replace the backup of the last real change.
  if (expected && expected->known && text.text == expected->bytes) return {};
  save_outcome outcome = save_file_safely(tosser_cfg.cfg_file.c_str(), text.text, expected);
  outcome.written_in_full = text.in_full;
  return outcome;
}

save_outcome save_cfg(const cfg_snapshot* expected) { return save_cfg_text(text_to_save(), expected); }

void report_save_failure(const save_outcome& outcome) {
  plat::set_attr(7);
  plat::clear_screen();
  const char* format = outcome.result == save_result::open_failed ? "Error opening %s\r\n" : "Error writing %s\r\n";
  vuko_printf(format, shown_path(outcome.failed_path.empty() ? tosser_cfg.cfg_path : outcome.failed_path).c_str());
  if (!outcome.reason.empty()) vuko_printf("%s\r\n", outcome.reason.c_str());
}

int write_cfg() {
  const save_outcome outcome = save_cfg(nullptr);
  if (outcome.result == save_result::ok) return 0;
  report_save_failure(outcome);
  return 1;
}
