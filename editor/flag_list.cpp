// Areafix flag lists of nodes and echo lists.
#include "editor/flag_list.h"

#include <cstdio>

#include "editor/editor.h"
#include "editor/paged_list.h"
#include "editor/table_ops.h"
#include "vuko/vuko.h"

namespace {

constexpr std::uint16_t flag_list_mode = LIST_SAVE | LIST_DIM_SELECT | LIST_INSERT | LIST_DIM_INSERT | LIST_DELETE |
                                         LIST_DIM_DELETE | LIST_FROM_RIGHT | LIST_BLANK_LAST;  // 0x85E6
constexpr std::uint16_t flag_box_mode = LIST_CENTRE_X | LIST_CENTRE_Y | LIST_SAVE;
constexpr int flag_length = 4;

void store_flag(areafix_flag& flag, const char* text) { std::snprintf(flag.text, sizeof flag.text, "%s", text); }

std::int16_t ask_flag(const flag_list_texts& texts) {
  if (texts.box_help != nullptr) help_text = texts.box_help;
  return vuko_input(flag_box_mode, 0, 0, texts.prompt, work_buf, flag_length, INPUT_EDIT | INPUT_UPPER);
}

// Nothing entered (cancelled, empty or only blanks) adds nothing.
void insert_flag(std::vector<areafix_flag>& flags, std::size_t at, const flag_list_texts& texts) {
  work_buf[0] = '\0';
  if (ask_flag(texts) < 1 || work_buf[0] == '\0') return;
  areafix_flag flag{};
  store_flag(flag, work_buf);
  insert_record(flags, at, flag);
}

// Stored whatever the box returned: a cancelled box gives the flag back, an
// accepted empty entry leaves an empty flag.
void edit_flag(areafix_flag& flag, const flag_list_texts& texts) {
  std::snprintf(work_buf, sizeof work_buf, "%s", flag.text);
  ask_flag(texts);
  store_flag(flag, work_buf);
}

// Padded, so that an empty flag shows as a blank item instead of ending the
// list (the list trims its items only after counting them).
void write_flag_item(int buffer, const areafix_flag& flag) { set_option(buffer, "%-4.4s", flag.text); }

}  // namespace

void flag_list_menu(std::vector<areafix_flag>& flags, std::size_t& position, const flag_list_texts& texts) {
  if (texts.entry_help != nullptr) help_text = texts.entry_help;
  for (;;) {
    const list_choice choice = paged_list(flag_list_mode, 0, texts.title, flags.size(), position,
                                          [&](int buffer, std::size_t i) { write_flag_item(buffer, flags[i]); });
    switch (choice.action) {
      case list_action::leave: return;
      case list_action::insert: insert_flag(flags, choice.index, texts); break;
      case list_action::remove: delete_record(flags, choice.index); break;
      case list_action::select:
        if (choice.index < flags.size()) edit_flag(flags[choice.index], texts);
        break;
      default: break;
    }
  }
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
