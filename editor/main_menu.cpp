// The main menu: the top-level settings with their values and the entries
// that open the other menus. Esc brings up the save prompt.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "config/config.h"
#include "editor/edit_field.h"
#include "editor/editor.h"
#include "vuko/vuko.h"

namespace {

constexpr const char* main_help =
    "\2 Kelpmail Configuration \2\r\n\r\nMove through the various options using the arrow keys.  Select the\r\n"
    "highlighted options by pressing ENTER.\r\n\r\n";
constexpr const char* packet_size_help =
    "\2 Maximum Packet Size \2\r\n\r\nThis is the maximum file size that Kelpmail will create when placing\r\n"
    "outgoing messages into packets.  The default size is 250k.\r\n"
    "Type bytes, or K or M after the number: 256K, 2M.\r\n";
constexpr const char* bundle_size_help =
    "\2 Maximum Bundle Size \2\r\n\r\nThis is the maximum file size that Kelpmail will create when placing\r\n"
    "outgoing packets into bundles.  The default size is 250k.\r\n"
    "Type bytes, or K or M after the number: 256K, 2M.\r\n";
constexpr const char* notify_help =
    "\2 Areafix Failure Notification \2\r\n\r\nSetting this option to a user number (usually #1), enables the\r\n"
    "automatic notification of that user, via e-mail, of failed areafix\r\n"
    "attempts. Setting this option to 0, disables this feature.\r\n";

// The main list's mode flags; the same value is passed to vuko_list on every pass of main_menu.
constexpr std::uint16_t main_menu_mode =
    LIST_BACKDROP | LIST_DIM_SELECT | CENTRED | LIST_DIM_ESC;  // 0x021D
// This is the narrowest the size box gets. edit_size widens it to the stored value's decimal
// length, so 4294967295 (ten digits) gets a box of 10.
constexpr int size_digits = 9;

// Each item is both the option buffer its text goes into and the index vuko_list hands back to
// act_on_main_item, so the two stay in step when items are reordered. main_item_count is the
// number of items given to end_options.
enum main_item {
  item_mailer_type, item_packet_size, item_bundle_size, item_notify, item_nodes,
  item_paths, item_log_options, item_toggle_options, item_archive_programs, item_echo_lists,
  main_item_count
};

// This runs on every pass of main_menu, so values changed by an edit show at once. Sizes are shown
// in K by integer division, so a pktsize of 256000 shows as 250K.
void build_main_items() {
  set_option(item_mailer_type, "%-30.30s %s", "Mailer Type",
             (tosser_cfg.misc & FLO_MAILER) ? "Binkley/FLO" : "FrontDoor/Attach");
  set_option(item_packet_size, "%-30.30s %luK", "Maximum Packet Size",
             static_cast<unsigned long>(tosser_cfg.pktsize / 1024));
  set_option(item_bundle_size, "%-30.30s %luK", "Maximum Bundle Size",
             static_cast<unsigned long>(tosser_cfg.arcsize / 1024));
  char user[16] = "Disabled";
  // A notify of 0 means the feature is off and shows as Disabled.
  if (tosser_cfg.notify != 0) std::snprintf(user, sizeof user, "User #%u", tosser_cfg.notify);
  set_option(item_notify, "%-30.30s %s", "Areafix Failure Notification", user);
  set_option(item_nodes, "Nodes...");
  set_option(item_paths, "Paths...");
  set_option(item_log_options, "Log Options...");
  set_option(item_toggle_options, "Toggle Options...");
  set_option(item_archive_programs, "Archive Programs...");
  set_option(item_echo_lists, "Additional Echo Lists...");
  end_options(main_item_count);
}

// Sizes are typed in bytes, or in the K the menu shows them in (or M). A
// stored size of ten digits gets a box one digit wider, so that it is shown
// whole and never cut by opening the box.
void edit_size(std::uint32_t& size, const char* prompt, const char* help) {
  help_text = help;
  // work_buf is the buffer input_checked edits, so it opens on the stored number in bytes.
  const int length = std::snprintf(work_buf, sizeof work_buf, "%lu", static_cast<unsigned long>(size));
  const int max_len = length > size_digits ? length : size_digits;
  // The check returns an empty string for text that size_of_text understands and size_refusal for
  // anything else.
  const checked_input in = input_checked(CENTRED, prompt, max_len, INPUT_EDIT, [](const char* text) {
    return size_of_text(text) ? std::string() : std::string(size_refusal);
  });
  // A negative result, as from Esc, leaves the size as it was.
  if (in.result < 0) return;
  // The final text is parsed again; if it yields no value, the stored size is kept.
  if (const std::optional<std::uint32_t> typed = size_of_text(work_buf)) size = *typed;
}

void edit_notify() {
  help_text = notify_help;
  std::snprintf(work_buf, sizeof work_buf, "%u", tosser_cfg.notify);
  // The box takes at most 5 characters and is flagged numeric.
  vuko_input(CENTRED, 0, 0, "Areafix Notification User Number", work_buf, 5, INPUT_EDIT | INPUT_NUMBER);
  // leading_number reads the buffer's leading number, and the cast keeps its low 16 bits.
  tosser_cfg.notify = static_cast<std::uint16_t>(leading_number(work_buf));
}

void act_on_main_item(int item) {
  switch (item) {
    // -1 is the list's Esc, which goes to the save prompt.
    case -1: save_prompt(); break;
    // XOR flips the FLO bit, which also decides whether the node menu offers Route To.
    case item_mailer_type: tosser_cfg.misc ^= FLO_MAILER; break;
    case item_packet_size: edit_size(tosser_cfg.pktsize, "Maximum Packet Size", packet_size_help); break;
    case item_bundle_size: edit_size(tosser_cfg.arcsize, "Maximum Bundle Size", bundle_size_help); break;
    case item_notify: edit_notify(); break;
    case item_nodes: node_table_menu(); break;
    case item_paths: paths_menu(); break;
    case item_log_options: log_options_menu(); break;
    case item_toggle_options: toggle_options_menu(); break;
    case item_archive_programs: archive_program_table_menu(); break;
    case item_echo_lists: echo_list_table_menu(); break;
    default: break;
  }
}

}  // namespace

std::string main_menu_title(const std::string& path) {
  constexpr std::size_t room = 66;  // the widest list window (72 columns) less its frame and margins
  // Example: a 100-character path keeps its last 63 characters.
  if (path.size() <= room) return path;
  std::string tail = path.substr(path.size() - (room - 3));
  const std::size_t separator = tail.find_first_of("\\/");
  // Those 63 characters are cut back to the first separator so the title starts at a directory
  // boundary. This is skipped when the separator is the last character, which would leave only a
  // slash. With "..." the title stays at most 66 long.
  if (separator != std::string::npos && separator + 1 < tail.size()) tail.erase(0, separator);
  return "..." + tail;
}

void main_menu() {
  // The title is built once; the path is not changed inside the loop.
  const std::string title = main_menu_title(tosser_cfg.cfg_path);
  // The loop has no break or return of its own.
  for (;;) {
    // This is reset on each pass because edit_size and edit_notify set help_text to their own
    // text.
    help_text = main_help;
    build_main_items();
    // main_cursor keeps the bar on the last chosen item between passes.
    const int result = vuko_list(main_menu_mode, 0, 0, 52, &main_cursor, nullptr, title.c_str(), option_buffers);
    act_on_main_item(result);
  }
}
