// kelpset in a terminal session: how to start it and how to recognise its
// screens, for the end-to-end tests (programs named *e2e_test, which get
// KELPSET_BINARY from the build).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scratch_files.h"
#include "tests/support/terminal_session.h"

namespace e2e {

// The binary with its arguments, in a terminal of the given size; the BBS
// variables are removed unless the test sets them.
inline session_options kelpset_options(std::vector<std::string> args = {}, std::vector<std::string> env_set = {},
                                       int rows = 25) {
  session_options o;
  o.argv = {KELPSET_BINARY};
  o.argv.insert(o.argv.end(), args.begin(), args.end());
  o.env_set = std::move(env_set);
  o.env_unset = {"VLVRCTRL", "VLVRNODE"};
  o.rows = rows;
  return o;
}

// A menu item as the menus format it: the label cut or padded to `width`,
// `gap` blanks, then the value.
inline std::string menu_item(const std::string& label, const std::string& value, std::size_t width, int gap) {
  std::string text = label.substr(0, width);
  text.resize(width, ' ');
  return text + std::string(static_cast<std::size_t>(gap), ' ') + value;
}
// "%-30.30s %s": the main menu and Paths.
inline std::string main_item(const std::string& label, const std::string& value) { return menu_item(label, value, 30, 1); }
// "%-35.35s%-3.3s": Log Options.
inline std::string log_item(const std::string& label, const std::string& value) { return menu_item(label, value, 35, 0); }
// "%-50.50s%-3.3s": Toggle Options.
inline std::string toggle_item(const std::string& label, const std::string& value) { return menu_item(label, value, 50, 0); }

// The main menu is drawn top to bottom: it is whole once the bottom edge
// under its last item is there. (A long path widens the window.)
inline bool main_menu_shown(const terminal_session& s) {
  for (int row = 1; row < s.rows(); ++row) {
    if (s.row_text(row).find("│Additional Echo Lists...") == std::string::npos) continue;
    const std::string below = s.row_text(row + 1);
    const std::size_t left = below.find("╚");
    return left != std::string::npos && below.find("╝", left) != std::string::npos;
  }
  return false;
}

inline bool wait_main_menu(terminal_session& s) { return s.wait_until([&] { return main_menu_shown(s); }); }

// Esc on the main menu, then Yes (where the bar starts) on the save prompt:
// true when the program then ended with status 0.
inline bool save_and_leave(terminal_session& s) {
  s.esc();
  if (!s.wait_for_text("Save Config File")) return false;
  s.enter();
  const session_end end = s.wait_exit();
  return end.exited && end.status == 0;
}

// Esc on the main menu, then No: the program ends with status 0.
inline void leave_without_saving(terminal_session& s) {
  s.esc();
  ASSERT_TRUE(s.wait_for_text("Save Config File")) << s.screen_text();
  s.down().enter();
  const session_end end = s.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
}

// Waits until a window's title has left the screen (after Esc).
inline bool wait_gone(terminal_session& s, const std::string& text) {
  return s.wait_until([&] { return !s.screen_contains(text); });
}

// A path as DOS writes it: backslashes for slashes.
inline std::string dos_path(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

}  // namespace e2e
