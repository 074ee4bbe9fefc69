// The program's reading of its configuration: the reader into tosser_cfg,
// and what a save needs to know of the file as read (which file it was and
// its bytes, and the settings it gave), noted here so that the reader itself
// knows nothing of the save. The editor's entry adds its messages; the
// scripting commands read quietly.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/config.h"
#include "config/config_internal.h"
#include "config/read/quiet_read.h"
#include "config/read/reader_findings.h"
#include "platform/platform.h"

namespace {

// The reading itself, once the file is open as fd and in.
void read_open_file(std::FILE* in, int fd) {
  snapshot_file_read(fd);
  read_cfg_stream(in, tosser_cfg, nullptr, nullptr);
  std::fclose(in);
  remember_settings_as_read();
}

}  // namespace

std::FILE* open_cfg_quietly(const std::string& file, quiet_read_outcome& failure) {
  const int fd = open_shared_waiting(file.c_str(), O_RDONLY, plat::share_deny_write);
  if (fd < 0) {
    failure = errno == EBUSY ? quiet_read_outcome{.in_use = true, .reason = "in use by another program"}
                             : quiet_read_outcome{.reason = std::strerror(errno)};
    return nullptr;
  }
  std::FILE* in = fdopen(fd, "r");
  if (!in) {
    failure = {.reason = std::strerror(errno)};
    ::close(fd);
    return nullptr;
  }
  setvbuf(in, nullptr, _IOFBF, 16384);
  return in;
}

quiet_read_outcome read_cfg_quietly() {
  quiet_read_outcome failure;
  std::FILE* in = open_cfg_quietly(tosser_cfg.cfg_file, failure);
  if (!in) return failure;
  read_open_file(in, fileno(in));
  return {.read = true, .reason = {}};
}

void read_cfg() {
  const std::string shown = shown_path(tosser_cfg.cfg_path);
  const char* path = shown.c_str();
  std::printf("\n\nReading %s\n", path);
  std::fflush(stdout);
  int fd = -1;
  std::FILE* in = open_stream(&fd, tosser_cfg.cfg_file.c_str(), ACCESS_READ);
  if (!in) {
    std::printf("Unable to open %s for read.\n", path);
    std::fflush(stdout);
    plat::exit_program(1);
  }
  read_open_file(in, fd);
  std::printf("\n");
  std::fflush(stdout);
}
