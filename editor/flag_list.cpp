// Areafix flag lists of nodes and echo lists.
#include "editor/flag_list.h"

#include <cstdio>

#include "editor/editor.h"
#include "editor/table_menu.h"
#include "vuko/vuko.h"

namespace {

constexpr std::uint16_t flag_list_mode = LIST_SAVE | LIST_DIM_SELECT | LIST_INSERT | LIST_DIM_INSERT | LIST_DELETE |
                                         LIST_DIM_DELETE | LIST_FROM_RIGHT | LIST_BLANK_LAST;  // 0x85E6
constexpr int flag_length = 4;

areafix_flag flag_of(const char* text) {
  areafix_flag flag{};
  copy_text_field(flag.text, text);
  return flag;
}

// Stored whatever the box returned: a cancelled box gives the flag back, an
// accepted empty entry leaves an empty flag.
void edit_flag(areafix_flag& flag, const record_text_box& box) {
  std::snprintf(work_buf, sizeof work_buf, "%s", flag.text);
  ask_record_text(box);
  flag = flag_of(work_buf);
}

// Padded, so that an empty flag shows as a blank item instead of ending the
// list (the list trims its items only after counting them).
void write_flag_item(int buffer, const areafix_flag& flag) { set_option(buffer, "%-4.4s", flag.text); }

}  // namespace

void flag_list_menu(std::vector<areafix_flag>& flags, std::size_t& position, const flag_list_texts& texts) {
  const record_text_box box{texts.box_help, CENTRED_SAVED, texts.prompt, flag_length, INPUT_EDIT | INPUT_UPPER};
  table_menu<areafix_flag>({.title = texts.title,
                            .mode = flag_list_mode,
                            .help = texts.entry_help,
                            .records = flags,
                            .clipboard = nullptr,
                            .new_record = box,
                            .write_item = write_flag_item,
                            .make_record = flag_of,
                            .open = [&](std::size_t j) { edit_flag(flags[j], box); }},
                           position);
}

std::string joined_flags(const std::vector<areafix_flag>& flags) {
  std::string text;
  for (const areafix_flag& flag : flags) {
    if (text.size() >= OPTION_BUFFER_SIZE) break;
    text += flag.text;
    text += ' ';
  }
  return text;
}
