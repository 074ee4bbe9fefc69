// FidoNet addresses in text form and the lookup of a node's record.
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "tests/support/library_state.h"

namespace {

// Checks how FidoNet addresses are read from and written as text, and how find_nodecfg picks a
// node's record. A stands for ADDR_ALL, which a part takes when the text says ALL or gives a
// negative number. Reading fills a missing or zero zone with 1. Lookups return an index into
// tosser_cfg.nodecfgs, or the table's size when nothing matches.
constexpr std::uint16_t A = ADDR_ALL;

TEST(ParseAddr, ReadsEveryForm) {
  struct {
    const char* text;
    fido_addr want;
  } cases[] = {
      {"1:2/3", {1, 2, 3, 0}},       {"1:2/3.4", {1, 2, 3, 4}},   {"2/3", {1, 2, 3, 0}},
      {"0:2/3", {1, 2, 3, 0}},       {"ALL", {A, A, A, A}},       {"all", {A, A, A, A}},
      {"ALL:2/3", {A, 2, 3, 0}},     {"1:ALL", {1, A, 1, 0}},     {"1:2/ALL", {1, 2, A, 0}},
      {"1:2/3.ALL", {1, 2, 3, A}},   {"5", {1, 5, 5, 0}},         {"1:5", {1, 5, 1, 0}},
      {"xyz", {1, 1, 0, 0}},         {"1:2/3 rest of line", {1, 2, 3, 0}},
      {"-1:2/3", {A, 2, 3, 0}},      {"1:65537/3", {1, 1, 3, 0}}, {"1:2/-1", {1, 2, A, 0}},
      {"1:all/3", {1, A, 3, 0}},     {"1:0/3", {1, 0, 3, 0}},     {"0", {1, 1, 0, 0}},
      {"1:2/3.4.5", {1, 2, 3, 4}},   {"1:allx/3", {1, A, 3, 0}},  {"", {1, 1, 0, 0}},
      {"1:2/3\x01" "9", {1, 2, 3, 0}},
  };
  // Parts wrap past 65535, so 65537 gives net 1. Reading stops at a blank or a control character.
  for (const auto& c : cases) EXPECT_EQ(parse_addr(c.text), c.want) << c.text;
}

TEST(ParseAddr, LooksAtTheFirstFiftyCharactersOnly) {
  std::string word = "1:2/3." + std::string(44, '0') + "7";  // the 7 is character 51
  EXPECT_EQ(parse_addr(word.c_str()), (fido_addr{1, 2, 3, 0}));
  // With one zero gone, the 7 is character 50, inside the window, so it becomes the point.
  word.erase(6, 1);
  EXPECT_EQ(parse_addr(word.c_str()), (fido_addr{1, 2, 3, 7}));
}

// Nothing is written below an ALL part, but an ALL point still shows as .ALL, and a zero point is
// left out.
TEST(FormatAddr, StopsAtTheFirstAllAboveThePoint) {
  struct {
    fido_addr addr;
    const char* want;
  } cases[] = {
      {{1, 2, 3, 0}, "1:2/3"},     {{1, 2, 3, 4}, "1:2/3.4"}, {{1, A, 7, 0}, "1:ALL"},
      {{1, 2, A, 9}, "1:2/ALL"},   {{1, 2, 3, A}, "1:2/3.ALL"}, {{A, 2, 3, 0}, "ALL"},
      {{0, 0, 0, 0}, "0:0/0"},     {{65534, 65534, 65534, 65534}, "65534:65534/65534.65534"},
  };
  for (const auto& c : cases) EXPECT_STREQ(format_addr(c.addr), c.want) << "formatting gives " << c.want;
}

// {1, A, 7, 3} prints as 1:ALL, which reads back with node 1 and point 0.
TEST(FormatAddr, ReadsBackTheSameExceptForTheAllForms) {
  struct {
    fido_addr addr;
    fido_addr back;
  } cases[] = {
      {{1, 2, 3, 0}, {1, 2, 3, 0}}, {{7, 8, 9, 10}, {7, 8, 9, 10}}, {{1, 2, 3, A}, {1, 2, 3, A}},
      {{A, 2, 3, 4}, {A, A, A, A}}, {{1, A, 7, 3}, {1, A, 1, 0}},   {{1, 2, A, 9}, {1, 2, A, 0}},
      {{0, 2, 3, 0}, {1, 2, 3, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_addr(format_addr(c.addr)), c.back) << format_addr(c.addr);
}

// The end of string is written in place and the start is returned; high bytes stay in the word.
TEST(CutAtBlank, EndsAtSpaceOrControlButNotAtHighCharacters) {
  struct {
    const char* text;
    const char* want;
  } cases[] = {{"abc def", "abc"}, {"ab\x01" "c", "ab"}, {"a\xe9" "b c", "a\xe9" "b"}, {" x", ""}, {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
    std::string text = c.text;
    EXPECT_EQ(cut_at_blank(text.data()), text.data());
    EXPECT_STREQ(text.c_str(), c.want);
  }
}

class FindNodecfg : public ::testing::Test {
 protected:
  void SetUp() override { reset_library_state(); }
  // Clears the records each test adds, so they do not reach the next test.
  void TearDown() override { reset_tosser_cfg(); }
  void nodes(std::initializer_list<const char*> addrs) {
    for (const char* a : addrs) {
      tosser_cfg.nodecfgs.emplace_back();
      tosser_cfg.nodecfgs.back().addr = parse_addr(a);
    }
  }
  std::size_t find(const char* addr, std::uint16_t mode) { return find_nodecfg(parse_addr(addr), mode); }
};

TEST_F(FindNodecfg, EmptyTableFindsNothing) {
  EXPECT_EQ(find("1:2/3", FIND_EXACT), 0u);
  EXPECT_EQ(find("1:2/3", FIND_EXACT_THEN_WILD), 0u);
  EXPECT_EQ(find("1:2/3", FIND_WILD), 0u);
}

// With 7 records, 7 means nothing found, as for the unknown modes 7 and 0xFFFF. FIND_WILD takes
// the most specific wildcard, so 1:2/3 gets 1:2/3.ALL at 3 over the exact record at 4, and 1:2/5
// gets the first 1:2/ALL at 2.
TEST_F(FindNodecfg, MostSpecificPassWinsThenTableOrder) {
  nodes({"ALL", "1:ALL", "1:2/ALL", "1:2/3.ALL", "1:2/3", "2:ALL", "1:2/ALL"});
  struct {
    const char* addr;
    std::uint16_t mode;
    std::size_t want;
  } cases[] = {
      {"1:2/3", FIND_EXACT, 4},          {"1:2/3", FIND_EXACT_THEN_WILD, 4}, {"1:2/3", FIND_WILD, 3},
      {"1:2/3.1", FIND_EXACT, 7},        {"1:2/3.1", FIND_EXACT_THEN_WILD, 3}, {"1:2/5", FIND_WILD, 2},
      {"1:3/5", FIND_WILD, 1},           {"2:1/1", FIND_WILD, 5},            {"3:1/1", FIND_WILD, 0},
      {"1:2/ALL", FIND_EXACT, 2},        {"1:2/5", 7, 7},                    {"1:2/5", 0xFFFF, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(find(c.addr, c.mode), c.want) << c.addr << " mode " << c.mode;
}

TEST_F(FindNodecfg, WildRecordsServeRegardlessOfTheirLowerParts) {
  nodes({"1:2/ALL", "1:ALL"});  // 1:ALL holds node 1, which the test ignores
  EXPECT_EQ(find("1:2/5", FIND_WILD), 0u);
  EXPECT_EQ(find("1:3/5", FIND_WILD), 1u);
  EXPECT_EQ(find("2:1/1", FIND_WILD), 2u);
  // Reversed, 1:2/5 still gets the net wildcard, now at 1, so specificity beats table order.
  reset_tosser_cfg();
  nodes({"1:ALL", "1:2/ALL"});
  EXPECT_EQ(find("1:2/5", FIND_WILD), 1u);
  EXPECT_EQ(find("1:3/5", FIND_WILD), 0u);
}

}  // namespace
