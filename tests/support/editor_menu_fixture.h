// The editor's menus on a 25-row headless screen: option buffers allocated,
// an empty configuration, the library and the editor in their starting
// state (empty clipboards, bars on their first items) and the screen taken
// over.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "editor/editor.h"
#include "editor/table_ops.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/library_state.h"
#include "vuko/vuko.h"

// A menu item as the editor writes it: label in 20 columns, a blank, the value.
inline std::string option(const std::string& label, const std::string& value) {
  return label + std::string(20 - label.size(), ' ') + " " + value;
}

// The texts of a record's Areafix flags, in order.
inline std::vector<std::string> flag_texts(const std::vector<areafix_flag>& flags) {
  std::vector<std::string> out;
  for (const areafix_flag& f : flags) out.push_back(f.text);
  return out;
}

// The list window on the screen: the text of each item row, top to bottom
// (trailing blanks cut), and the row that holds the bar (-1: none).
struct list_on_screen {
  std::vector<std::string> rows;
  int bar = -1;
};

// Item rows are the ones with the double frame, a mark column and the
// item rule: ║ │text.
inline list_on_screen list_shown(const plat::headless& h) {
  list_on_screen out;
  for (int row = 1; row <= h.rows(); ++row) {
    for (int col = 1; col + 3 < plat::screen_cols; ++col) {
      if (h.ch(col, row) != 0xBA || h.ch(col + 2, row) != 0xB3) continue;
      int right = col + 3;
      while (right <= plat::screen_cols && h.ch(right, row) != 0xBA) ++right;
      std::string text = h.text(col + 3, row, right - col - 3);
      text.erase(text.find_last_not_of(' ') + 1);
      if (h.attr(col + 3, row) == attr_bar()) out.bar = static_cast<int>(out.rows.size());
      out.rows.push_back(text);
      break;
    }
  }
  return out;
}

// The rows a screen shows as numbers in the whole list (index_of gives -1
// for a page entry or the blank slot).
inline std::vector<int> rows_shown(const list_on_screen& shown, const std::function<int(const std::string&)>& index_of) {
  std::vector<int> out;
  for (const std::string& row : shown.rows)
    if (int n = index_of(row); n >= 0) out.push_back(n);
  return out;
}

// The screens after each PgDn from the first screen (down[0]) to the
// list's end, then after each PgUp back (up): each PgDn screen begins with
// the row after the last one the screen before showed, and each PgUp
// screen ends with the row before the first one, except where the window
// reaches an end of the list (it stays full there, as in a list that fits); the bar moves by the rows shown; every row of the list is shown.
inline void expect_every_row_once(const std::vector<list_on_screen>& down, const std::vector<list_on_screen>& up,
                                  const std::function<int(const std::string&)>& index_of, int count) {
  std::vector<bool> seen(static_cast<std::size_t>(count), false);
  auto bar_index = [&](const list_on_screen& s) { return s.bar >= 0 ? index_of(s.rows[s.bar]) : -1; };
  for (std::size_t i = 0; i < down.size(); ++i) {
    const std::vector<int> now = rows_shown(down[i], index_of);
    ASSERT_FALSE(now.empty()) << "PgDn " << i;
    for (std::size_t r = 1; r < now.size(); ++r) EXPECT_EQ(now[r], now[r - 1] + 1) << "PgDn " << i << " row " << r;
    for (int n : now) seen[static_cast<std::size_t>(n)] = true;
    if (i == 0) continue;
    const std::vector<int> before = rows_shown(down[i - 1], index_of);
    if (before.back() == count - 1) continue;  // the end was shown: PgDn stays
    if (now.back() == count - 1) {  // the end: the window stays full, as in a list that fits
      EXPECT_LE(now.front(), before.back() + 1) << "PgDn " << i;
      continue;
    }
    EXPECT_EQ(now.front(), before.back() + 1) << "PgDn " << i;
    if (bar_index(down[i - 1]) >= 0) {
      EXPECT_EQ(bar_index(down[i]), bar_index(down[i - 1]) + 17) << "PgDn " << i;
    }
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0) << "rows never shown";
  for (std::size_t i = 0; i < up.size(); ++i) {
    const std::vector<int> before = rows_shown(i == 0 ? down.back() : up[i - 1], index_of);
    const std::vector<int> now = rows_shown(up[i], index_of);
    ASSERT_FALSE(now.empty()) << "PgUp " << i;
    for (std::size_t r = 1; r < now.size(); ++r) EXPECT_EQ(now[r], now[r - 1] + 1) << "PgUp " << i << " row " << r;
    if (before.front() == 0) continue;  // the top was shown: PgUp stays
    if (now.front() != 0) {
      EXPECT_EQ(now.back(), before.front() - 1) << "PgUp " << i;
      const int bar_before = bar_index(i == 0 ? down.back() : up[i - 1]);
      if (bar_before >= 0) {
        EXPECT_EQ(bar_index(up[i]), bar_before - 17) << "PgUp " << i;
      }
    } else {
      EXPECT_GE(now.back(), before.front() - 1) << "PgUp " << i;
    }
  }
  ASSERT_FALSE(up.empty());
  EXPECT_EQ(rows_shown(up.back(), index_of).front(), 0);
}

class editor_menu_test : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(allocate_option_buffers());
    reset_library_state();
    vuko_init();
    vuko_title("Kelpmail Configuration v" KELPSET_VERSION);
  }

  // Every scripted key and check was used: a menu left too early fails.
  void TearDown() override { EXPECT_EQ(h.pending(), 0u) << "script events left over"; }

  // The items of the list showing now (read inside h.then).
  static std::string item(int i) { return option_buffers[i]; }
  static int item_count() {
    int n = 0;
    while (n < OPTION_BUFFERS && option_buffers[n][0] != '\0') ++n;
    return n;
  }

  void keys(const std::vector<std::uint16_t>& codes) {
    for (std::uint16_t code : codes) h.key(code);
  }
  void downs(int n) {
    for (int i = 0; i < n; ++i) h.key(plat::key::down);
  }
  // Types a text into an input box and accepts it.
  void enter_text(const std::string& text) { h.type(text).key(plat::key::enter); }

  plat::headless h{25};
};
