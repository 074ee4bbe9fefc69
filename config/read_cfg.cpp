// The program's reading of its configuration: the messages, the reader into
// tosser_cfg, and what a save needs to know of the file as read (which file
// it was and its bytes, and the settings it gave), noted here so that the
// reader itself knows nothing of the save.
#include <cstdio>

#include "config/config.h"
#include "config/config_internal.h"
#include "platform/platform.h"

void read_cfg() {
  const char* path = tosser_cfg.cfg_path.c_str();
  std::printf("\n\nReading %s\n", path);
  std::fflush(stdout);
  int fd = -1;
  std::FILE* in = open_stream(&fd, tosser_cfg.cfg_file.c_str(), ACCESS_READ);
  if (!in) {
    std::printf("Unable to open %s for read.\n", path);
    std::fflush(stdout);
    plat::exit_program(1);
  }
  snapshot_file_read(fd);
  read_cfg_stream(in, tosser_cfg, nullptr, nullptr);
  std::fclose(in);
  remember_settings_as_read();
  std::printf("\n");
  std::fflush(stdout);
}
