// The editor's start-up and its one way out.
#include <array>
#include <cstdio>
#include <string>
#include <new>
#include <vector>

#include "config/config.h"
#include "editor/editor.h"
#include "platform/platform.h"
#include "vuko/vuko.h"

// Sizes a static vector to OPTION_BUFFERS arrays and points each option_buffers slot at one of
// them; it gives false only when the resize throws bad_alloc, and a later call with the same size
// leaves the storage where it was.
bool allocate_option_buffers() {
  static std::vector<std::array<char, OPTION_BUFFER_SIZE>> storage;
  try {
    storage.resize(OPTION_BUFFERS);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int i = 0; i < OPTION_BUFFERS; ++i) option_buffers[i] = storage[i].data();
  return true;
}

void leave_program(int code) { leave_program_saying(code, std::string()); }

// vuko_bail gives the screen back before the line is printed, so the line stays on the terminal
// after the program has gone.
void leave_program_saying(int code, const std::string& line) {
  if (code != 0) vuko_key(0);  // let the message be read first
  vuko_bail();
  if (!line.empty()) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
  plat::exit_program(code);
}

void run_editor() {
  save_level = 0;
  // The buffers are had before vuko_init, so a failure is told with plat::put_str and ends with
  // status 1 before any screen is set up.
  if (!allocate_option_buffers()) {
    plat::put_str("memory allocation error\r\n");
    leave_program(1);
  }
  vuko_init();
  std::snprintf(work_buf, sizeof work_buf, "Kelpmail Configuration v%s", program_version);
  vuko_title(work_buf);
  main_cursor = 0;
  main_menu();
}
