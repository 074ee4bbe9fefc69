// The box in which the table menus ask for a record's text.
#include "editor/table_menu.h"

checked_input ask_record_text(const record_text_box& box, const text_check& check) {
  if (box.help != nullptr) help_text = box.help;
  return input_checked(box.window_mode, box.prompt, box.length, box.input_mode, check, box.lookup);
}
