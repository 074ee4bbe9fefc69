// The save prompt: Yes writes the file and ends, No ends without writing,
// Show Changes shows what Yes would write, Esc goes back to the main menu. A save that fails, or that would overwrite
// another program's change, comes back to the menu with every edit kept.
#include <initializer_list>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/read/reader_findings.h"
#include "editor/editor.h"
#include "platform/platform.h"
#include "vuko/vuko.h"

namespace {
constexpr const char* save_help =
    "\2 Save Configuration File \2\r\n\r\nSelect \1Yes\1 to save the config file, \1No\1 to quit without saving,\r\n"
    "or hit \2 ESC \2 to go back to the menu. \1Show Changes\1 lists the lines that\r\n"
    "\1Yes\1 would change; every other line of the file stays as it is.\r\n\r\n";
constexpr const char* changed_help =
    "\2 File Changed \2\r\n\r\nAnother program has changed the config file since it was read.\r\n"
    "Select \1Overwrite\1 to save your settings over its change, \1Cancel\1 or\r\n"
    "hit \2 ESC \2 to go back to the menu.\r\n\r\n";
constexpr const char* overwrite_help =
    "\2 Overwrite \2\r\n\r\nSelect \1Overwrite\1 to save your settings over the other program's\r\n"
    "change; its text is then kept only in the backup. \1Cancel\1 or \2 ESC \2 goes\r\n"
    "back to the menu with your edits.\r\n\r\n";
enum { answer_yes, answer_no, answer_show_changes };
enum { answer_overwrite, answer_cancel };

// The whole screen as it was, for after a message on a cleared screen.
class screen_keeper {
 public:
  screen_keeper() : rows_(plat::screen_rows()), cells_(static_cast<std::size_t>(rows_) * plat::screen_cols * 2) {
    vuko_mouse_hide();
    plat::get_text(1, 1, plat::screen_cols, rows_, cells_.data());
    vuko_mouse_show();
  }
  ~screen_keeper() {
    vuko_mouse_hide();
    plat::put_text(1, 1, plat::screen_cols, rows_, cells_.data());
    vuko_mouse_show();
  }
  screen_keeper(const screen_keeper&) = delete;
  screen_keeper& operator=(const screen_keeper&) = delete;

 private:
  int rows_;
  std::vector<std::uint8_t> cells_;
};

// The error and its reason, then a key, then the menu as it was.
void show_save_failure(const save_outcome& outcome) {
  screen_keeper keep;
  vuko_mouse_hide();
  report_save_failure(outcome);
  vuko_printf("\r\nNothing was saved; your changes are kept. Press a key to go back to the menu.\r\n");
  vuko_mouse_show();
  vuko_key(0);
}

// A centred list of answers with the bar on `start`: the index chosen, or
// -1 for Esc.
int ask(const char* help, const char* title, std::initializer_list<const char*> answers, int start) {
  help_text = help;
  int count = 0;
  for (const char* answer : answers) set_option(count++, "%s", answer);
  end_options(count);
  std::int16_t cursor = static_cast<std::int16_t>(start);
  return vuko_list(CENTRED, 0, 0, 0, &cursor, nullptr, title, option_buffers);
}

// Cancel unless the user chooses to overwrite the other program's change,
// twice: no one key from where either bar starts overwrites it.
bool overwrite_confirmed() {
  if (ask(changed_help, "File changed since it was read", {"Overwrite...", "Cancel"}, answer_cancel) !=
      answer_overwrite)
    return false;
  enum { confirm_cancel, confirm_overwrite };
  return ask(overwrite_help, "Overwrite the other program's change?", {"Cancel", "Overwrite"}, confirm_cancel) ==
         confirm_overwrite;
}

// Ends the program when the file is saved; returns to the menu otherwise.
// Overwrite replaces the change the user was asked about and no other: a
// file changed again while the question was shown is asked about again.
void leave_saved(const save_outcome& outcome) {
  if (outcome.written_in_full) {
    // Rare: the file patched would not have read back as the settings held.
    const std::string note = "The file was written in full; its previous text is in " +
                             (outcome.backup.empty() ? std::string("no file") : shown_path(outcome.backup)) + ".";
    vuko_msg(note.c_str());
  }
  leave_program_saying(0, saved_line(cfg_path_as_given, outcome.backup));
}

void save_and_leave() {
  cfg_snapshot expected = cfg_as_read;
  for (;;) {
    const save_outcome outcome = save_cfg(&expected);
    if (outcome.result == save_result::ok) leave_saved(outcome);
    if (outcome.result != save_result::changed) return show_save_failure(outcome);
    if (!overwrite_confirmed()) return;
    if (!outcome.found.known) {  // a file that cannot be read can only be overwritten as it is
      const save_outcome forced = save_cfg(nullptr);
      if (forced.result == save_result::ok) leave_saved(forced);
      return show_save_failure(forced);
    }
    expected = outcome.found;
  }
}

}  // namespace

void save_prompt() {
  // The bar starts on Yes when the question opens, and is back on Show
  // Changes after it: a slip of a key from there must not land on No.
  int start = answer_yes;
  for (;;) {
    switch (ask(save_help, "Save Config File", {"Yes", "No", "Show Changes"}, start)) {
      case answer_yes:
        if (!settings_changed())  // nothing to save: the file stays as it is
          leave_program_saying(0, no_changes_line(cfg_path_as_given));
        return save_and_leave();
      case answer_no: leave_program_saying(0, not_saved_line(cfg_path_as_given));
      case answer_show_changes:
        show_changes();
        start = answer_show_changes;
        break;
      default: return;
    }
  }
}
