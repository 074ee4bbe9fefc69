// The archive programs editor: the programs by name, each with its name,
// identifying hex bytes and their offset, and its pack and unpack command
// lines. Nodes name their program by its position in the table, so an
// insert or a delete here moves those references along with the programs.
#include <cstdio>

#include "config/config.h"
#include "editor/edit_field.h"
#include "editor/editor.h"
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

// Only references to existing programs move; ARCTYPE_NONE and positions
// beyond the table are left as they are.
bool names_a_program(std::uint16_t arctype, std::size_t programs) { return arctype < programs; }

// A program put in at position k: nodes that used programs k and after
// still use them at their new positions.
void follow_insert(std::size_t k) {
  const std::size_t programs_before = tosser_cfg.arcdefs.size() - 1;
  for (nodecfg& node : tosser_cfg.nodecfgs)
    if (names_a_program(node.arctype, programs_before) && node.arctype >= k) ++node.arctype;
}

// Program k removed: its nodes get no archive program (written as
// USEPACKER NONE), nodes of later programs follow them down.
void follow_delete(std::size_t k) {
  const std::size_t programs_before = tosser_cfg.arcdefs.size() + 1;
  for (nodecfg& node : tosser_cfg.nodecfgs) {
    if (!names_a_program(node.arctype, programs_before)) continue;
    if (node.arctype == k)
      node.arctype = ARCTYPE_NONE;
    else if (node.arctype > k)
      --node.arctype;
  }
}

// A node could not name another program.
bool program_table_full() { return tosser_cfg.arcdefs.size() >= ARCTYPE_NONE; }

// A new program holds only its name: empty hex ID and command lines, offset 0.
arcdef new_program(const char* name) {
  arcdef program{};
  copy_text_field(program.name, name);
  return program;
}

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
  program.offset = static_cast<std::uint16_t>(leading_number(work_buf));
}

void act_on_program_item(arcdef& program, int item) {
  switch (item) {
    case item_name:
      edit_text_field(CENTRED_SAVED, "Packer Name", program.name, sizeof program.name, name_length,
                      INPUT_EDIT | INPUT_UPPER);
      break;
    case item_hexid:
      edit_text_field(CENTRED_SAVED, "Hexadecimal ID", program.hexid, sizeof program.hexid, name_length,
                      INPUT_EDIT | INPUT_UPPER);
      break;
    case item_offset: edit_offset(program); break;
    case item_pack:
      edit_text_field(CENTRED_SAVED, "Pack Command Line", program.pack, sizeof program.pack, command_length, INPUT_EDIT);
      break;
    case item_unpack:
      edit_text_field(CENTRED_SAVED, "Unpack Command Line", program.unpack, sizeof program.unpack, command_length,
                      INPUT_EDIT);
      break;
    default: break;
  }
}

std::string program_title(const arcdef& program) {
  char title[31];
  std::snprintf(title, sizeof title, "%.30s", program.name);
  return title;
}

void write_program_item(int buffer, const arcdef& program) { set_option(buffer, "%-30.30s", program.name); }

}  // namespace

void archive_program_record_menu(std::size_t k) {
  record_menu<arcdef>(tosser_cfg.arcdefs[k], {60, nullptr, program_title, build_program_items, act_on_program_item});
}

void archive_program_table_menu() {
  std::size_t position = 0;
  table_menu<arcdef>({.title = "Archive Programs",
                      .mode = TABLE_LIST_MODE,
                      .help = archive_programs_help,
                      .records = tosser_cfg.arcdefs,
                      .clipboard = &arcdef_clipboard,
                      .new_record = {packer_name_help, CENTRED, "Packer Name", name_length,
                                     INPUT_EDIT | INPUT_UPPER},
                      .write_item = write_program_item,
                      .make_record = new_program,
                      .open = archive_program_record_menu,
                      .full = program_table_full,
                      .inserted = follow_insert,
                      .removed = follow_delete},
                     position);
}
