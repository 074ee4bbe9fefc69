// The program's reading of its configuration: the reader into tosser_cfg,
// and what a save needs to know of the file as read (which file it was and
// its bytes, and the settings it gave), noted here so that the reader itself
// knows nothing of the save. The editor's entry adds its messages; the
// scripting commands read quietly.
#include <cstdio>
#include <string>

#include "config/config.h"
#include "config/config_internal.h"
#include "config/read/quiet_read.h"
#include "config/read/reader_findings.h"
#include "platform/platform.h"

bool read_cfg_quietly() {
  int fd = -1;
  std::FILE* in = open_stream(&fd, tosser_cfg.cfg_file.c_str(), ACCESS_READ);
  if (!in) return false;
  snapshot_file_read(fd);
  read_cfg_stream(in, tosser_cfg, nullptr, nullptr);
  std::fclose(in);
  remember_settings_as_read();
  return true;
}

void read_cfg() {
  const std::string shown = shown_path(tosser_cfg.cfg_path);
  const char* path = shown.c_str();
  std::printf("\n\nReading %s\n", path);
  std::fflush(stdout);
  if (!read_cfg_quietly()) {
    std::printf("Unable to open %s for read.\n", path);
    std::fflush(stdout);
    plat::exit_program(1);
  }
  std::printf("\n");
  std::fflush(stdout);
}
