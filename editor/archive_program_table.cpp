// The archive programs editor: the programs by name, each with its name,
// identifying hex bytes and their offset, and its pack and unpack command
// lines. Nodes name their program by its position in the table, so an
// insert or a delete here moves those references along with the programs,
// in the table's nodes and in the node copied with F5 alike. Names that a
// USEPACKER line could take for another program's are refused.
#include <cstdio>

#include "config/config.h"
#include "config/edit/record_edits.h"
#include "editor/edit_field.h"
#include "editor/editor.h"
#include "editor/limit_notice.h"
#include "editor/table_menu.h"
#include "vuko/vuko.h"

namespace {

constexpr const char* archive_programs_help =
    "\2 Archive Programs \2\r\n\r\nThese are the archiving programs (types) which are available for\r\n"
    "compressing outgoing packets.\r\n";
constexpr const char* packer_name_help =
    "\2 Packer Name \2\r\n\r\nThis is the identifying name of the archiving program\r\n";

constexpr int name_length = 25;
constexpr int command_length = 50;

enum program_item { item_name, item_hexid, item_offset, item_pack, item_unpack, program_item_count };

void build_program_items(const arcdef& program) {
  set_option(item_name, "%-20.20s %s", "Packer Name", program.name);
  set_option(item_hexid, "%-20.20s %s", "Hexadecimal ID", program.hexid);
  set_option(item_offset, "%-20.20s %u", "Offset to Hex ID", program.offset);
  set_option(item_pack, "%-20.20s %s", "Pack Command Line", program.pack);
  set_option(item_unpack, "%-20.20s %s", "Unpack Command Line", program.unpack);
  end_options(program_item_count);
}

// Any number typed is kept modulo 65536; a cancelled box leaves the old one.
void edit_offset(arcdef& program) {
  std::snprintf(work_buf, sizeof work_buf, "%u", program.offset);
  vuko_input(CENTRED_SAVED, 0, 0, "Offset to Hex ID", work_buf, 5, INPUT_EDIT | INPUT_NUMBER);
  set_program_offset(program, work_buf);
}

void act_on_program_item(arcdef& program, int item) {
  const std::size_t self = static_cast<std::size_t>(&program - tosser_cfg.arcdefs.data());
  constexpr std::uint16_t upper = INPUT_EDIT | INPUT_UPPER;
  switch (item) {
    case item_name:
      edit_setting(program, "Packer Name", name_length, upper, program.name,
                   [self](arcdef& p, const char* text) { return set_packer_name(p, self, text); });
      break;
    case item_hexid: edit_setting(program, "Hexadecimal ID", name_length, upper, program.hexid, set_hex_id); break;
    case item_offset: edit_offset(program); break;
    case item_pack:
      edit_setting(program, "Pack Command Line", command_length, INPUT_EDIT, program.pack, set_pack_command);
      break;
    case item_unpack:
      edit_setting(program, "Unpack Command Line", command_length, INPUT_EDIT, program.unpack, set_unpack_command);
      break;
    default: break;
  }
}

std::string program_title(const arcdef& program) {
  char title[31];
  std::snprintf(title, sizeof title, "%.30s", program.name);
  return title;
}

std::string program_item(const arcdef& program) {
  char item[31];
  std::snprintf(item, sizeof item, "%-30.30s", program.name);
  return item;
}

}  // namespace

void archive_program_record_menu(std::size_t k) {
  record_menu<arcdef>(tosser_cfg.arcdefs[k], {60, nullptr, program_title, build_program_items, act_on_program_item});
}

namespace {

// Ins and F6 refuse names that clash; nodes and the node clipboard follow
// the programs as they move.
table_description<arcdef> archive_program_table() {
  return {.title = "Archive Programs",
          .mode = TABLE_LIST_MODE,
          .help = archive_programs_help,
          .edits = archive_program_records(),
          .new_record = {packer_name_help, CENTRED, "Packer Name", name_length, INPUT_EDIT | INPUT_UPPER},
          .item_text = program_item,
          .open = archive_program_record_menu,
          .find = true,
          .notice_inserted = [](std::size_t) {
            notice_past_limit(tosser_table::archive_programs, tosser_cfg.arcdefs.size());
          }};
}

}  // namespace

void archive_program_table_menu() {
  std::size_t position = 0;
  table_menu<arcdef>(archive_program_table(), position);
}
