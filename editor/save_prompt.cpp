// The save prompt: Yes writes the file and ends, No ends without writing,
// Esc goes back to the main menu.
#include <cstring>

#include "config/config.h"
#include "editor/editor.h"
#include "vuko/vuko.h"

namespace {
constexpr const char* save_help =
    "\2 Save Configuration File \2\r\n\r\nSelect \1Yes\1 to save the config file, \1No\1 to quit without saving,\r\n"
    "or hit \2 ESC \2 to go back to the menu.\r\n\r\n";
enum { answer_yes, answer_no };
}  // namespace

void save_prompt() {
  help_text = save_help;
  set_option(answer_yes, "Yes");
  set_option(answer_no, "No");
  end_options(2);
  std::int16_t cursor = answer_yes;
  switch (vuko_list(LIST_CENTRE_X | LIST_CENTRE_Y, 0, 0, 0, &cursor, nullptr, "Save Config File", option_buffers)) {
    case answer_yes: leave_program(write_cfg());
    case answer_no: leave_program(0);
    default: return;
  }
}
