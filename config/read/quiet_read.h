// Reading the configuration without a word on the standard streams, for the
// scripting commands: the file found in tosser_cfg.cfg_file is read into
// tosser_cfg, and the snapshot and settings a save compares with are taken,
// as read_cfg takes them.
#pragma once

#include <cstdio>
#include <string>

// A quiet read: done, or why not.
struct quiet_read_outcome {
  bool read = false;
  bool in_use = false;  // another program held the file for the whole wait (file_lock_wait_ms)
  std::string reason{};  // otherwise the system's reason, such as "No such file or directory"
  explicit operator bool() const { return read; }
};

// Waits for another program's lock up to file_lock_wait_ms (config.h); on
// failure tosser_cfg is in its start state.
quiet_read_outcome read_cfg_quietly();

// The file opened for reading as the quiet read opens it (deny write,
// waiting for a lock as long as it does); null with the reason.
std::FILE* open_cfg_quietly(const std::string& file, quiet_read_outcome& failure);
