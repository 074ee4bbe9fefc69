// Ins, Del, F5 and F6 in the lists of the three table editors: one table of
// cases, run against the nodes, the archive programs and the echo lists.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "support/editor_menu_fixture.h"

namespace {

using namespace plat::key;

// One table editor as the cases see it: records are named by the text the
// list shows for them (an address, a program name, a path).
struct table_editor {
  const char* name;
  void (*run)();                                          // the table's list, until Esc
  void (*fill)(const std::vector<std::string>& texts);    // appends one record per text
  std::vector<std::string> (*texts)();                    // the records' texts in order
  std::vector<std::string> samples;                       // the texts of records A, B and C
  const char* typed;                                      // typed into Ins's box
  const char* stored;                                     // the new record's text after it
  void (*mark)(std::size_t k);                            // gives record k more than its text
  void (*expect_marked)(std::size_t k);                   // record k carries all of it
  bool paste_keeps_text;                                  // F6 keeps the text the list shows (a node's address)
};

void PrintTo(const table_editor& editor, std::ostream* os) { *os << editor.name; }

// Tables whose list shows a text field of the record as it is.
template <class T, std::vector<T> tosser_config::*table, auto field>
void fill_texts(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    T record{};
    std::snprintf(record.*field, sizeof(record.*field), "%s", text.c_str());
    (tosser_cfg.*table).push_back(record);
  }
}

template <class T, std::vector<T> tosser_config::*table, auto field>
std::vector<std::string> texts_of() {
  std::vector<std::string> out;
  for (const T& record : tosser_cfg.*table) out.push_back(record.*field);
  return out;
}

// ---- the three editors ---------------------------------------------------------

const table_editor nodes{
    "Nodes",
    node_table_menu,
    [](const std::vector<std::string>& texts) {
      for (const std::string& t : texts) {
        nodecfg node{};
        node.addr = parse_addr(t.c_str());
        tosser_cfg.nodecfgs.push_back(node);
      }
    },
    [] {
      std::vector<std::string> out;
      for (const nodecfg& node : tosser_cfg.nodecfgs) out.push_back(format_addr(node.addr));
      return out;
    },
    {"1:1/1", "1:1/2", "1:1/3"},
    "all",
    "ALL",
    [](std::size_t k) {
      nodecfg& node = tosser_cfg.nodecfgs[k];
      node.flags = {{"A"}, {"B"}};
      std::snprintf(node.password, sizeof node.password, "SECRET");
      node.attr = ATTR_CRASH;
      node.arctype = 3;
    },
    [](std::size_t k) {
      const nodecfg& node = tosser_cfg.nodecfgs[k];
      EXPECT_STREQ(node.password, "SECRET");
      EXPECT_EQ(node.attr, ATTR_CRASH);
      EXPECT_EQ(node.arctype, 3);
      EXPECT_EQ(flag_texts(node.flags), (std::vector<std::string>{"A", "B"}));
    },
    true,
};

const table_editor archive_programs{
    "ArchivePrograms",
    archive_program_table_menu,
    fill_texts<arcdef, &tosser_config::arcdefs, &arcdef::name>,
    texts_of<arcdef, &tosser_config::arcdefs, &arcdef::name>,
    {"ARJ", "LHA", "ZOO"},
    "zip",
    "ZIP",
    [](std::size_t k) { std::strcpy(tosser_cfg.arcdefs[k].pack, "pkzip -a"); },
    [](std::size_t k) { EXPECT_STREQ(tosser_cfg.arcdefs[k].pack, "pkzip -a"); },
    false,
};

const table_editor echo_lists{
    "EchoLists",
    echo_list_table_menu,
    fill_texts<echolist, &tosser_config::echolists, &echolist::path>,
    texts_of<echolist, &tosser_config::echolists, &echolist::path>,
    {"C:\\A.LST", "C:\\B.LST", "C:\\C.LST"},
    "c:\\fido\\backbone.na",
    "C:\\FIDO\\BACKBONE.NA",
    [](std::size_t k) {
      echolist& list = tosser_cfg.echolists[k];
      list.flags = {{"X"}};
      list.hub = {1, 2, 3, 0};
      std::strcpy(list.password, "FWD");
    },
    [](std::size_t k) {
      const echolist& list = tosser_cfg.echolists[k];
      EXPECT_EQ(flag_texts(list.flags), (std::vector<std::string>{"X"}));
      EXPECT_EQ(list.hub, (fido_addr{1, 2, 3, 0}));
      EXPECT_STREQ(list.password, "FWD");
    },
    false,
};

// ---- the cases -------------------------------------------------------------------

// Records in a case are A, B and C (the editor's samples) and N, the new one.
struct table_case {
  const char* name;
  std::string start;
  std::vector<std::uint16_t> keys;
  std::string expected;
};

class TableMenu : public editor_menu_test, public testing::WithParamInterface<table_editor> {
 protected:
  std::vector<std::string> records(const std::string& letters) const {
    std::vector<std::string> out;
    for (char letter : letters) out.push_back(letter == 'N' ? GetParam().stored : GetParam().samples[letter - 'A']);
    return out;
  }

  // Starts from `c.start`, presses the case's keys in the list, leaves it.
  void run_case(const table_case& c) {
    SCOPED_TRACE(c.name);
    reset_tosser_cfg();
    GetParam().fill(records(c.start));
    keys(c.keys);
    h.key(esc);
    GetParam().run();
    EXPECT_EQ(GetParam().texts(), records(c.expected));
  }

};

TEST_P(TableMenu, InsAddsARecordBeforeTheBar) {
  struct insert_case {
    const char* name;
    std::string start;
    std::vector<std::uint16_t> moves;
    const char* typed;  // null: the editor's text for a new record
    bool cancel;        // Esc instead of Enter in the box
    std::string expected;
  };
  const insert_case cases[] = {
      {"first record of an empty table", "", {}, nullptr, false, "N"},
      {"blank slot appends", "ABC", {end}, nullptr, false, "ABCN"},
      {"on the first record goes first", "ABC", {home}, nullptr, false, "NABC"},
      {"on the second record goes second", "AB", {down}, nullptr, false, "ANB"},
      {"cancelled box adds nothing", "A", {}, nullptr, true, "A"},
      {"empty entry adds nothing", "A", {}, "", false, "A"},
      {"only blanks add nothing", "A", {}, "   ", false, "A"},
  };
  for (const insert_case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_tosser_cfg();
    GetParam().fill(records(c.start));
    keys(c.moves);
    h.key(ins).type(c.typed != nullptr ? c.typed : GetParam().typed).key(c.cancel ? esc : enter);
    h.key(esc);
    GetParam().run();
    EXPECT_EQ(GetParam().texts(), records(c.expected));
  }
}

TEST_P(TableMenu, DelCopyAndPasteActOnTheRecordUnderTheBar) {
  const table_case cases[] = {
      {"Del on the only record empties the table", "A", {del}, ""},
      {"Del in the middle", "ABC", {down, del}, "AC"},
      {"Del on the last record", "ABC", {down, down, del}, "AB"},
      {"Del on the blank slot is ignored", "ABC", {end, del}, "ABC"},
      {"the blank slot of an empty table ignores Del, F5, F6 and Enter", "", {del, f5, f6, enter}, ""},
      {"F6 before any F5 changes nothing", "AB", {down, f6}, "AB"},
      {"F6 on the blank slot changes nothing", "AB", {f5, end, f6}, "AB"},
  };
  for (const table_case& c : cases) run_case(c);
}

// The clipboard outlives a Del of its record; F6 then copies every setting
// (a node keeps its own address).
TEST_P(TableMenu, PasteGivesAFullCopyOfTheRecord) {
  GetParam().fill(records("ABC"));
  GetParam().mark(0);
  keys({f5, del, down, f6, esc});
  GetParam().run();
  EXPECT_EQ(GetParam().texts(), records(GetParam().paste_keeps_text ? "BC" : "BA"));
  GetParam().expect_marked(1);
}

TEST_P(TableMenu, AFailedGrowthEndsTheProgramWithItsMessage) {
  EXPECT_EXIT(
      {
        dup2(2, 1);  // the message goes to the standard output; let the test see it
        record_alloc_fault.fail_at(1);
        h.key(ins);
        enter_text(GetParam().typed);
        GetParam().run();
      },
      testing::ExitedWithCode(1), "\nMemory Allocation Error\n");
}

INSTANTIATE_TEST_SUITE_P(Editors, TableMenu, testing::Values(nodes, archive_programs, echo_lists),
                         [](const testing::TestParamInfo<table_editor>& info) { return info.param.name; });

}  // namespace
