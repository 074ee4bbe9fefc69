// Areafix flag lists of nodes and echo lists.
#include "editor/flag_list.h"

#include <cstdio>

#include "editor/edit_field.h"
#include "editor/limit_notice.h"
#include "editor/editor.h"
#include "vuko/vuko.h"

namespace {

constexpr std::uint16_t flag_list_mode = LIST_SAVE | LIST_DIM_SELECT | LIST_INSERT | LIST_DIM_INSERT | LIST_DELETE |
                                         LIST_DIM_DELETE | LIST_FROM_RIGHT | LIST_BLANK_LAST;  // 0x85E6
constexpr int flag_length = 4;

record_text_box flag_box(const flag_list_texts& texts) {
  return {texts.box_help, CENTRED_SAVED, texts.prompt, flag_length, INPUT_EDIT | INPUT_UPPER};
}

// A cancelled box, or one left untouched, keeps the flag; a changed text is
// stored once the owner can keep it (an empty flag it cannot).
void edit_flag(std::vector<areafix_flag>& flags, std::size_t j, const flag_list_texts& texts,
               const flags_check& refuse) {
  if (texts.box_help != nullptr) help_text = texts.box_help;
  edit_setting(flags, texts.prompt, flag_length, INPUT_EDIT | INPUT_UPPER, flags[j].text,
               [&](std::vector<areafix_flag>& changed, const char* text) { return set_flag(changed, j, text, refuse); });
}

// Padded, so that an empty flag shows as a blank item instead of ending the
// list (the list trims its items only after counting them).
std::string flag_item(const areafix_flag& flag) {
  char item[5];
  std::snprintf(item, sizeof item, "%-4.4s", flag.text);
  return item;
}

}  // namespace

table_description<areafix_flag> flag_table(std::vector<areafix_flag>& flags, const flag_list_texts& texts,
                                           const flags_check& refuse) {
  return {.title = texts.title,
          .mode = flag_list_mode,
          .help = texts.entry_help,
          .edits = flag_records(flags, refuse),
          .new_record = flag_box(texts),
          .item_text = flag_item,
          .open = [&flags, &texts, &refuse](std::size_t j) { edit_flag(flags, j, texts, refuse); },
          .notice_inserted = [&flags](std::size_t) { notice_past_limit(tosser_table::flags, flags.size()); }};
}

void flag_list_menu(std::vector<areafix_flag>& flags, std::size_t& position, const flag_list_texts& texts,
                    const flags_check& refuse) {
  table_menu<areafix_flag>(flag_table(flags, texts, refuse), position);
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
