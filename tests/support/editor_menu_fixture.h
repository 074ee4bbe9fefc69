// The editor's menus on a 25-row headless screen: option buffers allocated,
// an empty configuration, the library and the editor in their starting
// state (empty clipboards, bars on their first items) and the screen taken
// over.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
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
