// The main menu on the headless screen: the size boxes take bytes, or the
// K the menu shows (and M), and refuse anything else.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "config/config.h"
#include "tests/support/editor_menu_fixture.h"

namespace {

struct size_case {
  const char* name;
  int item;  // 1 packet size, 2 bundle size
  const char* typed;
  std::uint32_t bytes;
  const char* shown;
};

void PrintTo(const size_case& c, std::ostream* os) { *os << c.name; }

// Every row of the screen, one after the other.
class main_menu_test : public editor_menu_test {
 protected:
  std::string screen_text() const {
    std::string text;
    for (int row = 1; row <= h.rows(); ++row) text += h.row_text(row) + "\n";
    return text;
  }
};

class SizeBox : public main_menu_test, public testing::WithParamInterface<size_case> {};

std::string size_item(int item, const char* shown) {
  std::string label = item == 1 ? "Maximum Packet Size" : "Maximum Bundle Size";
  return label + std::string(31 - label.size(), ' ') + shown;
}

// The size typed is the size kept, and the menu shows it in K.
TEST_P(SizeBox, TakesBytesKAndM) {
  const size_case& c = GetParam();
  tosser_cfg.pktsize = tosser_cfg.arcsize = 256000;
  downs(c.item);
  h.key(plat::key::enter);
  if (*c.typed == '\0') h.key(plat::key::ctrl_x);  // an emptied box
  h.type(c.typed).key(plat::key::enter);
  h.then([&] {
    EXPECT_EQ(c.item == 1 ? tosser_cfg.pktsize : tosser_cfg.arcsize, c.bytes);
    EXPECT_EQ(item(c.item), size_item(c.item, c.shown));
  });
  EXPECT_THROW(main_menu(), plat::script_exhausted);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizeBox,
                         testing::Values(size_case{"K", 1, "256K", 262144, "256K"},
                                         size_case{"LowerCaseM", 1, "2m", 2097152, "2048K"},
                                         size_case{"Bytes", 1, "128000", 128000, "125K"},
                                         size_case{"BlanksAroundK", 2, " 64 k", 65536, "64K"},
                                         size_case{"UpperCaseMBundle", 2, "3M", 3145728, "3072K"},
                                         size_case{"EmptyIsZero", 1, "", 0, "0K"},
                                         size_case{"PastFourGigabytesStaysThere", 2, "4096M", 0xFFFFFFFFu,
                                                   "4194303K"}),
                         [](const testing::TestParamInfo<size_case>& info) { return std::string(info.param.name); });

// A text that is no size is refused with how to write one, the box opens
// again holding it, and Esc leaves the size as it was.
TEST_F(main_menu_test, ASizeBoxRefusesWhatIsNoSize) {
  tosser_cfg.pktsize = 256000;
  for (const char* typed : {"12x", "K", "1.5M", "2KB"}) {
    downs(1);
    h.key(plat::key::enter).type(typed).key(plat::key::enter);
    h.then([&] { EXPECT_NE(screen_text().find("A size is bytes, or a number and K or M"), std::string::npos); });
    h.key(plat::key::enter);  // the message
    h.then([&, typed] { EXPECT_NE(screen_text().find(std::string("Size: ") + typed), std::string::npos) << typed; });
    h.key(plat::key::esc);
    h.then([&] { EXPECT_EQ(tosser_cfg.pktsize, 256000u); });
    h.key(plat::key::up);
  }
  EXPECT_THROW(main_menu(), plat::script_exhausted);
}

// The help of both boxes says how to type a size in K or M.
TEST_F(main_menu_test, TheSizeHelpSaysKAndM) {
  for (int item : {1, 2}) {
    downs(item);
    h.key(plat::key::enter).key(plat::key::f1);
    h.then([&] { EXPECT_NE(screen_text().find("Type bytes, or K or M after the number: 256K, 2M."), std::string::npos); });
    h.key(plat::key::esc).key(plat::key::esc);
    for (int i = 0; i < item; ++i) h.key(plat::key::up);
  }
  EXPECT_THROW(main_menu(), plat::script_exhausted);
}

}  // namespace
