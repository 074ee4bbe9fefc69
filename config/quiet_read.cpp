// The reader's work as read_cfg does it, without its messages and without
// ending the program when the file cannot be opened.
#include "config/quiet_read.h"

#include "config/config.h"
#include "config/config_internal.h"

bool read_cfg_quietly() {
  int fd = -1;
  std::FILE* in = open_stream(&fd, tosser_cfg.cfg_file.c_str(), ACCESS_READ);
  if (!in) return false;
  snapshot_file_read(fd);
  read_cfg_stream(in);
  std::fclose(in);
  remember_settings_as_read();
  return true;
}
