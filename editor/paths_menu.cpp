// Paths and file names: the three mail directories and the area and log
// files, each edited in an input box.
#include "config/config.h"
#include "config/refuse/record_guards.h"
#include "editor/edit_field.h"
#include "editor/editor.h"
#include "vuko/vuko.h"

namespace {

constexpr const char* paths_help =
    "\2 Paths... \2\r\n\r\nFrom this menu you can configure the paths that Kelpmail will use\r\n"
    "when importing and exporting.\r\n";

// One editable path setting, tying the config buffer it edits in place to its menu label and its
// box.
struct path_item {
  settings_field setting;
  const char* label;
  char* field;
  std::size_t field_size;
  // This text is only displayed in the menu; the stored field stays empty. For Outbound it is "",
  // so an empty outbound shows as blank.
  const char* when_empty;
  const char* prompt;
  const char* help;
};

constexpr int path_box_length = 50;

// The order here is the menu's order: the list's item i is path_items[i], which paths_menu relies
// on when it dispatches a result.
path_item path_items[] = {
    {settings_field::inbound, "Inbound Directory", tosser_cfg.inbound, sizeof tosser_cfg.inbound,
     "<Specified in VCON>", "Inbound",
     "\2 Inbound Directory \2\r\n\r\nThis is the complete path (drive and directory) where your front\r\n"
     "end mailer stores, and where Kelpmail will look for, incoming message\r\nbundles and packets."},
    {settings_field::secure_inbound, "Secure Inbound (optional)", tosser_cfg.secure_inbound,
     sizeof tosser_cfg.secure_inbound, "None Specified", "Secure Inbound",
     "\2 Secure Inbound Directory \2\r\n\r\nThis is the complete path (drive and directory) where your front\r\n"
     "end mailer stores, and where Kelpmail will look for, incoming message\r\nbundles and packets for SECURE "
     "sessions."},
    {settings_field::outbound, "Outbound Directory", tosser_cfg.outbound, sizeof tosser_cfg.outbound, "", "Outbound",
     "\2 Outbound Directory \2\r\n\r\nThis is the complete path (drive and directory) where your front\r\n"
     "end mailer will look for, and where Kelpmail will place, outgoing\r\nmessage bundles and packets."},
    {settings_field::areafile, "Area File", tosser_cfg.areafile, sizeof tosser_cfg.areafile,
     "VCON->DATA\\AREAS.BBS", "Areafile",
     "\2 Area File \2\r\n\r\nThis is the complete path (drive, directory, and filename) of the\r\n"
     "file Kelpmail will use as your AREAS.BBS file."},
    {settings_field::logfile, "Log File", tosser_cfg.logfile, sizeof tosser_cfg.logfile,
     "VCON->DATA\\KELPMAIL.LOG", "Logfile",
     "\2 Log File \2\r\n\r\nThis is the complete path (drive, directory, and filename) of the\r\n"
     "file Kelpmail will use to log information each time it is run."},
};
// Derived from the array, so a new entry extends both the menu rows and the dispatch range.
constexpr int path_count = sizeof path_items / sizeof path_items[0];

void build_path_items() {
  for (int i = 0; i < path_count; ++i) {
    const path_item& p = path_items[i];
    // The label is padded or cut to exactly 30 columns, so the values line up in one column.
    set_option(i, "%-30.30s %s", p.label, p.field[0] ? p.field : p.when_empty);
  }
  end_options(path_count);
}

// The box holds 50 characters; a longer stored path is kept whole unless
// the user actually changed the text. The file keeps a path up to its
// first blank, so a path with a blank is refused.
void edit_path(const path_item& p) {
  // Set before the box opens, so its help shows this field's own text rather than the menu's.
  help_text = p.help;
  // The check hands each typed text to field_refusal with this item's settings field, so each path
  // is judged by its own rules.
  edit_text_field(CENTRED_SAVED, p.prompt, p.field, p.field_size, path_box_length, INPUT_EDIT | INPUT_UPPER, false,
                  [&p](const char* text) { return field_refusal(p.setting, text); });
}

}  // namespace

void paths_menu() {
  help_text = paths_help;
  // Kept outside the loop, so after an edit the bar comes back on the item just edited.
  std::int16_t cursor = 0;
  for (;;) {
    // Rebuilt on every pass so that a value just edited shows in its row.
    build_path_items();
    const int result = vuko_list(SETTINGS_MENU_MODE, 0, 0, 60, &cursor, nullptr,
                                 "Paths and Filenames", option_buffers);
    // A result of -1 leaves the menu; what was stored stays in tosser_cfg.
    if (result == -1) return;
    // Any other result outside the items is ignored and the menu is shown again.
    if (result >= 0 && result < path_count) edit_path(path_items[result]);
  }
}
