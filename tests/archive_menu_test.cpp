// The archive programs editor: a program's menu, and the nodes' references
// that follow inserts and deletes. Ins, Del, F5 and F6 are tested with the
// other tables in table_menu_test.cpp.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/editor_menu_fixture.h"

namespace {

using namespace plat::key;

using ArchiveMenu = editor_menu_test;

void set_programs(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    arcdef program{};
    std::snprintf(program.name, sizeof program.name, "%s", name.c_str());
    tosser_cfg.arcdefs.push_back(program);
  }
}

std::vector<std::string> program_names() {
  std::vector<std::string> out;
  for (const arcdef& program : tosser_cfg.arcdefs) out.push_back(program.name);
  return out;
}

TEST_F(ArchiveMenu, ANewProgramShowsOnlyItsName) {
  h.key(ins);
  enter_text("zip");
  h.key(enter).then([&] {
    EXPECT_EQ(item(0), option("Packer Name", "ZIP"));
    EXPECT_EQ(item(1), option("Hexadecimal ID", ""));
    EXPECT_EQ(item(2), option("Offset to Hex ID", "0"));
    EXPECT_EQ(item(3), option("Pack Command Line", ""));
    EXPECT_EQ(item(4), option("Unpack Command Line", ""));
    EXPECT_EQ(item_count(), 5);
  });
  keys({esc, esc});
  archive_program_table_menu();
}

TEST_F(ArchiveMenu, EachFieldIsEditedInItsBox) {
  const std::string long_command = "C:\\TOOLS\\PKZIP.EXE -ex -a " + std::string(50, 'x');  // 76 characters
  struct field_case {
    const char* name;
    int item;
    std::function<void(plat::headless&)> box;
    std::function<std::string(const arcdef&)> field;
    std::string expected;
  };
  auto offset = [](const arcdef& p) { return std::to_string(p.offset); };
  auto pack = [](const arcdef& p) { return std::string(p.pack); };
  const std::vector<field_case> cases = {
      {"name upper-cased", 0, [](plat::headless& h) { h.type("arc").key(enter); },
       [](const arcdef& p) { return std::string(p.name); }, "ARC"},
      {"hex id upper-cased", 1, [](plat::headless& h) { h.type("504b0304").key(enter); },
       [](const arcdef& p) { return std::string(p.hexid); }, "504B0304"},
      {"offset", 2, [](plat::headless& h) { h.type("2").key(enter); }, offset, "2"},
      {"offset above 65535 wraps", 2, [](plat::headless& h) { h.type("65537").key(enter); }, offset, "1"},
      {"offset cancelled", 2, [](plat::headless& h) { h.type("9").key(esc); }, offset, "1"},
      {"pack line kept as typed", 3, [](plat::headless& h) { h.type("pkzip -a %s %s").key(enter); }, pack,
       "pkzip -a %s %s"},
      {"unpack line", 4, [](plat::headless& h) { h.type("pkunzip -o %s").key(enter); },
       [](const arcdef& p) { return std::string(p.unpack); }, "pkunzip -o %s"},
  };
  set_programs({"ZIP"});
  for (const field_case& c : cases) {
    option_cursor = 0;
    h.key(enter);
    downs(c.item);
    h.key(enter);
    c.box(h);
    keys({esc, esc});
    archive_program_table_menu();
    EXPECT_EQ(c.field(tosser_cfg.arcdefs[0]), c.expected) << c.name;
  }

  // A command line longer than its box of 50 survives Enter and Esc.
  std::strcpy(tosser_cfg.arcdefs[0].pack, long_command.c_str());
  for (std::uint16_t way_out : {enter, esc}) {
    option_cursor = 3;
    keys({enter, enter, way_out, esc, esc});
    archive_program_table_menu();
    EXPECT_EQ(std::string(tosser_cfg.arcdefs[0].pack), long_command);
  }
}

// Nodes name their program by position; the positions follow the programs.
TEST_F(ArchiveMenu, NodesKeepTheirProgramAcrossInsertsAndDeletes) {
  struct follow_case {
    const char* name;
    std::vector<std::uint16_t> list_keys;
    std::vector<std::string> programs;
    std::vector<std::uint16_t> arctypes;
  };
  constexpr std::uint16_t none = ARCTYPE_NONE;
  // Nodes use A, B, C, none, and position 7 that names no program (shown
  // as none, which an insert makes it, so that no later program becomes its).
  const std::vector<std::uint16_t> start = {0, 1, 2, none, 7};
  const follow_case cases[] = {
      {"insert before B", {down, ins}, {"A", "NEW", "B", "C"}, {0, 2, 3, none, none}},
      {"insert at the end", {end, ins}, {"A", "B", "C", "NEW"}, {0, 1, 2, none, none}},
      {"delete B", {down, del}, {"A", "C"}, {0, none, 1, none, 7}},
      {"delete A", {del}, {"B", "C"}, {none, 0, 1, none, 7}},
      {"paste over B after A was deleted", {f5, del, f6}, {"A", "C"}, {none, 0, 1, none, 7}},
  };
  for (const follow_case& c : cases) {
    reset_tosser_cfg();
    set_programs({"A", "B", "C"});
    for (std::uint16_t arctype : start) {
      nodecfg node{};
      node.arctype = arctype;
      tosser_cfg.nodecfgs.push_back(node);
    }
    keys(c.list_keys);
    if (c.list_keys.back() == ins) enter_text("new");
    h.key(esc);
    archive_program_table_menu();
    EXPECT_EQ(program_names(), c.programs) << c.name;
    std::vector<std::uint16_t> arctypes;
    for (const nodecfg& node : tosser_cfg.nodecfgs) arctypes.push_back(node.arctype);
    EXPECT_EQ(arctypes, c.arctypes) << c.name;
  }
}

TEST_F(ArchiveMenu, TheProgramMenuSharesItsBarWithTheOtherOptionMenus) {
  set_programs({"ZIP"});
  option_cursor = 4;  // left on Unpack Command Line by another menu
  keys({enter, enter});
  enter_text("unzip");
  keys({esc, esc});
  archive_program_table_menu();
  EXPECT_STREQ(tosser_cfg.arcdefs[0].unpack, "unzip");
  EXPECT_EQ(option_cursor, 4);
}

// F7 finds a program by any part of its name, in capitals or not.
TEST_F(ArchiveMenu, FindGoesToTheProgramHoldingTheText) {
  set_programs({"ZIP", "ARJ", "LHA", "PKARC"});
  h.key(f7);
  enter_text("ar");
  h.key(del);  // ARJ
  h.key(f7).key(enter);
  h.key(del);  // PKARC
  h.key(esc);
  archive_program_table_menu();
  EXPECT_EQ(program_names(), (std::vector<std::string>{"ZIP", "LHA"}));
}

}  // namespace
