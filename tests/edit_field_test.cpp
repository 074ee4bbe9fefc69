// Input boxes over stored values: a value longer than its box is kept whole
// while the box is left untouched and replaced once the user types or
// deletes; a refused text is explained and the box comes back holding it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "editor/edit_field.h"
#include "tests/support/editor_menu_fixture.h"

namespace {

namespace k = plat::key;
// Every box in these tests is centred on both axes and opened with LIST_SAVE.
constexpr std::uint16_t box_mode = LIST_CENTRE_X | LIST_CENTRE_Y | LIST_SAVE;
// Ctrl-Y as its control code (Y is the 25th letter); the box takes it as delete to the end of the
// line.
constexpr std::uint16_t ctrl_y = 25;

using EditField = editor_menu_test;

// Headless rows are numbered from 1, so rows 1 to 25 cover the whole screen.
bool on_screen(const plat::headless& h, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (h.row_text(row).find(text) != std::string::npos) return true;
  return false;
}

TEST_F(EditField, ALongValueIsKeptUntouchedAndReplacedOnceTyping) {
  // The 26-byte field holds all 25 characters plus the terminator, but the box shows only the
  // first 8, so any edit works on "ABCDEFGH": Backspace at the end leaves "ABCDEFG", and typing
  // "A" over the first letter gives "ABCDEFGH".
  const std::string stored = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 characters, box of 8
  const struct {
    const char* what;
    std::function<void(plat::headless&)> keys;
    bool keep_when_empty;
    std::string expected;
  } cases[] = {
      {"Enter at once", [](plat::headless& h) { h.key(k::enter); }, false, stored},
      {"Esc after typing", [](plat::headless& h) { h.type("xyz").key(k::esc); }, false, stored},
      {"cursor keys only", [](plat::headless& h) { h.key(k::end).key(k::left).key(k::home).key(k::enter); }, false,
       stored},
      {"a click on the value", [](plat::headless& h) { h.click(0, 1, 1); }, false, stored},
      {"the shown text typed again", [](plat::headless& h) { h.type("abcdefgh").key(k::enter); }, false, "ABCDEFGH"},
      {"its first letter typed over", [](plat::headless& h) { h.key(k::home).type("A").key(k::enter); }, false,
       "ABCDEFGH"},
      {"Backspace at the end", [](plat::headless& h) { h.key(k::end).key(k::backspace).key(k::enter); }, false,
       "ABCDEFG"},
      {"deleted to the end", [](plat::headless& h) { h.key(k::home).key(ctrl_y).key(k::enter); }, false, ""},
      {"Del as the first key", [](plat::headless& h) { h.key(k::del).key(k::enter); }, false, ""},
      {"emptied where empty keeps", [](plat::headless& h) { h.key(k::del).key(k::enter); }, true, stored},
      {"a new value", [](plat::headless& h) { h.type("new").key(k::enter); }, false, "NEW"},
  };
  // The field is reset each round so no case sees the last one's result.
  for (const auto& c : cases) {
    char field[26];
    std::strcpy(field, stored.c_str());
    // Keys are queued on h before the call, and edit_text_field then reads them in order from its
    // own loop.
    c.keys(h);
    // With keep_when_empty set, emptying the box keeps the stored value instead of storing "".
    edit_text_field(box_mode, "Areafix Password", field, sizeof field, 8, INPUT_EDIT | INPUT_UPPER,
                    c.keep_when_empty);
    EXPECT_EQ(std::string(field), c.expected) << c.what;
  }
}

TEST_F(EditField, ARefusedTextIsExplainedAndTheBoxOpensAgainHoldingIt) {
  char field[26] = "OLD";
  std::vector<std::string> checked;
  // An empty string accepts the text; anything else refuses it and is shown as the message.
  const text_check no_blanks = [&](const char* text) {
    checked.push_back(text);
    return std::strchr(text, ' ') ? std::string("No blanks here.") : std::string();
  };
  // Typed in lower case, but INPUT_UPPER makes the check see "A B".
  h.type("a b").key(k::enter);
  h.then([&] { EXPECT_TRUE(on_screen(h, "No blanks here.")) << "the message box shows why"; });
  h.key(k::enter);  // closes the message box
  h.then([&] {
    EXPECT_FALSE(on_screen(h, "No blanks here."));
    EXPECT_TRUE(on_screen(h, "Password: A B")) << "the box holds what was typed";
  });
  // Unlike an untouched stored value, a held refused text is checked again, so "A B" is recorded
  // twice.
  h.key(k::enter);  // accepted again untouched: still the refused text
  h.then([&] { EXPECT_TRUE(on_screen(h, "No blanks here.")); });
  h.key(k::enter);
  // The first key typed replaces the held text, so the box ends up holding "AB", not "A BAB".
  h.type("ab").key(k::enter);
  edit_text_field(box_mode, "Areafix Password", field, sizeof field, 8, INPUT_EDIT | INPUT_UPPER, false, no_blanks);
  EXPECT_STREQ(field, "AB");
  EXPECT_EQ(checked, (std::vector<std::string>{"A B", "A B", "AB"}));
}

TEST_F(EditField, EscAfterARefusalLeavesTheValueAsItWas) {
  char field[26] = "OLD";
  const text_check refuse_all = [](const char*) { return std::string("Never."); };
  // Typed, refused, message closed, then Esc in the reopened box, which returns -1.
  h.type("new").key(k::enter).key(k::enter).key(k::esc);
  EXPECT_EQ(edit_text_field(box_mode, "Packer Name", field, sizeof field, 25, INPUT_EDIT | INPUT_UPPER, false,
                            refuse_all),
            -1);
  EXPECT_STREQ(field, "OLD");

  // Left untouched, a stored value is not checked at all: it is what was there.
  h.key(k::enter);
  // Enter on the untouched value returns its length, 3, and refuse_all is never called.
  EXPECT_EQ(edit_text_field(box_mode, "Packer Name", field, sizeof field, 25, INPUT_EDIT | INPUT_UPPER, false,
                            refuse_all),
            3);
  EXPECT_STREQ(field, "OLD");
}

TEST_F(EditField, CheckedInputTellsWhetherAnyRoundWasTypedIn) {
  std::strcpy(work_buf, "1:2/3");
  h.key(k::enter);
  // input_checked edits work_buf; Enter at once gives the length of "1:2/3", 5, and edited false.
  checked_input in = input_checked(box_mode, "Node Address", 25, INPUT_EDIT);
  EXPECT_EQ(in.result, 5);
  EXPECT_FALSE(in.edited);

  int rounds = 0;
  const text_check first_refused = [&](const char*) { return ++rounds == 1 ? std::string("Once.") : std::string(); };
  // The second round is untouched, yet edited stays true because the first round was typed, and
  // both rounds run the check.
  h.type("1:2/4").key(k::enter).key(k::enter).key(k::enter);  // typed, refused, then Enter untouched
  in = input_checked(box_mode, "Node Address", 25, INPUT_EDIT, first_refused);
  EXPECT_TRUE(in.edited);
  EXPECT_EQ(rounds, 2);
  EXPECT_STREQ(work_buf, "1:2/4");
}

}  // namespace
