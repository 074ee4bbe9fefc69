// One reset for the state that the library, the reader and the editor keep
// in globals.
#include "tests/support/library_state.h"

#include <cstring>

#include "config/config.h"
#include "config/config_internal.h"
#include "config/read/reader_findings.h"
#include "editor/editor.h"
#include "editor/limit_notice.h"
#include "editor/table_ops.h"
#include "nodelist/nodelist.h"
#include "vuko/vuko.h"

namespace {

// Zeroes the dialogue library's display globals, including the saved-window stack, help paths,
// clock text and popup buffer. This keeps a test run after another in the same process from
// inheriting their values.
void reset_display_state() {
  body_bottom = 0;
  color_back = color_high = color_low = color_inverse = 0;
  std::memset(backdrop, 0, sizeof backdrop);
  for (saved_window& slot : saved_windows) slot = saved_window{};
  save_level = save_depth = 0;
  show_free_memory = 0;
  help_text = nullptr;
  help_key_file = nullptr;
  help_key_line = 0;
  help_index_path[0] = help_data_path[0] = '\0';
  vuko_mode = 0;
  input_changed = 0;
  input_edited = 0;
  cursor_shape = CURSOR_NONE;
  idle_release_bits = 0;
  last_clock_time = 0;
  std::memset(time_text, 0, sizeof time_text);
  std::memset(popup_saved, 0, sizeof popup_saved);
}

// Emptying the clipboards keeps a paste in one test from bringing in a record that another test
// copied.
void reset_editor_state() {
  main_cursor = option_cursor = 0;
  node_clipboard.reset();
  arcdef_clipboard.reset();
  echolist_clipboard.reset();
  forget_limit_notices();
  nodelist_paths.clear();
  forget_nodelists();
}

}  // namespace

// Puts back the display state, then the configuration record, the reader's findings and the
// editor. It ends by calling fail_at(0) on each of the three allocation fault points.
void reset_library_state() {
  reset_display_state();
  reset_tosser_cfg();
  start_findings(nullptr);
  // Drops the snapshot of the file as last read, so no earlier test's reading is kept.
  cfg_as_read = cfg_snapshot{};
  paths_shown_upper_cased = true;  // the scripting commands name paths as given
  file_lock_wait_ms = 0;
  reset_editor_state();
  vuko_alloc_fault.fail_at(0);
  cfg_alloc_fault.fail_at(0);
  record_alloc_fault.fail_at(0);
}
