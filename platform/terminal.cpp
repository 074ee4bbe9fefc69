// Placeholder until the ncursesw back end lands.
#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/platform.h"

namespace plat {
backend* start_terminal_backend() {
  std::fputs("kelpset: no terminal back end\n", stderr);
  std::exit(1);
}
[[noreturn]] void exit_program(int status) { std::exit(status); }
std::string resolve_path(const char* path) { return path; }
int open_shared(const char*, int, share_mode, mode_t) { return -1; }
}  // namespace plat
