// The message box: its window, its slot in the saved-window stack, and
// that it never opens over another one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/library_state.h"
#include "vuko/vuko.h"

namespace {

namespace key = plat::key;

// Rows 2 to 24 of the cell buffer, at 160 bytes a row: the title row and the legend row are left
// out, so comparing two of these checks only what windows cover.
std::vector<std::uint8_t> work_area() {
  const auto& cells = plat::the_screen().cells;
  return {cells.begin() + 160, cells.begin() + 24 * 160};
}

// The headless screen is built before the library is reset and started, and each test makes its
// own, so the saved-window stack and the mode start empty.
struct screen {
  plat::headless h{25};
  screen() {
    reset_library_state();
    vuko_init();
    vuko_title("Message test");
  }
};

// A 30-character text plus three columns each side gives 36 columns; centred on 80 that leaves 22
// on the left, so the frame runs from column 23 to 58 and the text starts at 26.
TEST(Message, ThirtyCharactersGiveAWindowOf36ColumnsSavedInTheFirstSlot) {
  screen s;
  const std::string text = "Thirty characters of a notice";  // 29 + 1
  const std::string message = text + "!";
  const auto before = work_area();
  bool checked = false;
  s.h.type("o").then([&] {
    // Columns 23 to 58, rows 11 to 15, bar on OK.
    EXPECT_EQ(s.h.ch(23, 11), 201);
    EXPECT_EQ(s.h.ch(58, 11), 187);
    EXPECT_EQ(s.h.ch(23, 15), 200);
    EXPECT_EQ(s.h.text(26, 12, 30), message);
    EXPECT_EQ(s.h.text(26, 14, 2), "OK");
    EXPECT_EQ(s.h.attr(26, 14), 0x71);
    EXPECT_EQ(s.h.attr(59, 12), 0x08);
    EXPECT_EQ(s.h.text(4, 25, 17), "F1 Help  ESC Exit");
    EXPECT_TRUE(vuko_mode & VUKO_MODE_MSG);
    EXPECT_EQ(save_depth, 1);
    EXPECT_TRUE(saved_windows[0].cells);
    // A nested box does not open.
    vuko_msg("nested");
    checked = true;
  });
  // Queued before the call because vuko_msg runs the script: the callback above checks the open
  // box, then Enter closes it.
  s.h.key(key::enter);
  vuko_msg(message.c_str());
  EXPECT_TRUE(checked);
  // Closing puts back every covered cell, so the work area matches the copy taken before.
  EXPECT_EQ(work_area(), before);
  EXPECT_EQ(save_level, 0);
  EXPECT_EQ(save_depth, 0);
  EXPECT_FALSE(vuko_mode & VUKO_MODE_MSG);
  EXPECT_EQ(s.h.text(4, 25, 17), "F1 Help  ESC Exit");  // the legend stays
}

// Over a dimmed list window: the box takes the slot above it and leaves the
// list's saved background alone.
TEST(Message, OverADimmedWindowUsesTheNextSlot) {
  screen s;
  char item[] = "Entry";
  char end[] = "";
  char* options[] = {item, end};
  std::int16_t cur = 0;
  // Esc is queued first so vuko_list returns at once, leaving the dimmed list and its saved slot
  // in place.
  s.h.key(key::esc);
  vuko_list(LIST_SAVE | LIST_DIM_ESC, 0, 0, 0, &cur, nullptr, "List", options);
  ASSERT_EQ(save_depth, 1);
  // The pointer is kept to show that the box neither frees nor replaces the list's buffer.
  const std::uint8_t* list_slot = saved_windows[0].cells.get();
  const auto dimmed = work_area();

  bool checked = false;
  s.h.then([&] {
    EXPECT_EQ(save_level, 1);
    EXPECT_EQ(save_depth, 2);
    EXPECT_TRUE(saved_windows[1].cells);
    checked = true;
  });
  s.h.click(1, 70, 20);  // a right click closes it
  vuko_msg("Saved");
  EXPECT_TRUE(checked);
  EXPECT_EQ(save_level, 0);
  EXPECT_EQ(save_depth, 1);
  EXPECT_EQ(saved_windows[0].cells.get(), list_slot);
  EXPECT_FALSE(saved_windows[1].cells);
  EXPECT_EQ(work_area(), dimmed);
}

TEST(Message, EveryWayOutClosesTheBox) {
  struct way {
    const char* name;
    std::function<void(plat::headless&)> script;
  };
  const way ways[] = {
      {"Esc", [](plat::headless& h) { h.key(key::esc); }},
      {"ClickOnOk", [](plat::headless& h) { h.click(0, 27, 14); }},
      {"ClickOutside", [](plat::headless& h) { h.click(0, 5, 5); }},
      {"CloseBox", [](plat::headless& h) { h.click(0, 25, 11); }},
  };
  for (const way& w : ways) {
    SCOPED_TRACE(w.name);
    // A fresh screen for each way, so no state carries over; pending() at zero shows the box read
    // exactly the scripted input.
    screen s;
    const auto before = work_area();
    w.script(s.h);
    vuko_msg("Closing the box now");
    EXPECT_EQ(work_area(), before);
    EXPECT_EQ(s.h.pending(), 0u);
  }
}

}  // namespace
