// The box in which the table menus ask for a record's text.
#include "editor/table_menu.h"

std::int16_t ask_record_text(const record_text_box& box) {
  if (box.help != nullptr) help_text = box.help;
  return vuko_input(box.window_mode, 0, 0, box.prompt, work_buf, box.length, box.input_mode);
}

bool ask_new_record_text(const record_text_box& box) {
  work_buf[0] = '\0';
  return ask_record_text(box) >= 1 && work_buf[0] != '\0';
}
