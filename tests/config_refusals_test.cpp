// The checks the menus make before they store a value: typed addresses,
// duplicate nodes, blanks, line lengths, flags, archive program names and
// echo list forwarding. Every accepted value reads back as stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/refuse/record_guards.h"
#include "config/refuse/refusals.h"
#include "config/config.h"
#include "config/config_internal.h"
#include "tests/support/config_compare.h"

namespace {

// Short name for the wildcard part value used in the expected addresses.
constexpr std::uint16_t A = ADDR_ALL;

// snprintf cuts a text too long for a flag's buffer and always ends it with NUL, so each flag
// holds a terminated string.
std::vector<areafix_flag> flags_of(std::initializer_list<const char*> texts) {
  std::vector<areafix_flag> flags;
  for (const char* t : texts) {
    flags.emplace_back();
    std::snprintf(flags.back().text, sizeof flags.back().text, "%s", t);
  }
  return flags;
}

TEST(AddressText, CompleteAddressesInRangeAreTakenAsTheReaderReadsThem) {
  const struct {
    const char* text;
    fido_addr addr;
  } cases[] = {
      {"1:2/3", {1, 2, 3, 0}},
      {"2:5020/1042.7", {2, 5020, 1042, 7}},
      {"65534:65534/65534.65534", {65534, 65534, 65534, 65534}},
      {"1:0/0", {1, 0, 0, 0}},
      {"001:02/3.0", {1, 2, 3, 0}},
      {"  1:2/3  ", {1, 2, 3, 0}},
      {"ALL", {A, A, A, A}},
      {"all", {A, A, A, A}},
      {"1:ALL", {1, A, 1, 0}},
      {"7:all", {7, A, 7, 0}},
      {"1:2/ALL", {1, 2, A, 0}},
      {"1:2/3.ALL", {1, 2, 3, A}},
  };
  // Leading zeros, blanks around the text and ALL in either case are accepted, and the parts come
  // out as the reader reads them.
  for (const auto& c : cases) {
    // Filled with 9s first, so a part the check left unset shows up as a mismatch.
    fido_addr got{9, 9, 9, 9};
    EXPECT_EQ(address_text_refusal(c.text, got), "") << c.text;
    EXPECT_EQ(got, c.addr) << c.text;
    // What the menus show reads back as the same address.
    EXPECT_EQ(parse_addr(format_addr(got)), got) << c.text;
  }
}

TEST(AddressText, AnythingElseIsRefusedWithItsReason) {
  // The table rows below hold references to these three strings, so they must outlive the table.
  const std::string not_address = "Not an address: type zone:net/node or zone:net/node.point.";
  const std::string all_last = "ALL can only stand for the whole address or its last part.";
  const std::string too_big = "An address part cannot be above 65534: 65535 is ALL.";
  const struct {
    const char* text;
    const std::string& why;
  } cases[] = {
      {"", not_address},          {"foo", not_address},        {"1", not_address},
      {"2/3", not_address},       {"1:", not_address},         {"1:2", not_address},
      {"1:2/", not_address},      {"1:2/3.", not_address},     {"1:2/3x", not_address},
      {"1:2/3 4", not_address},   {"1:x/3", not_address},      {"-1:2/3", not_address},
      {"1:2/ALLX", not_address},  {"1:2/3.4.5", not_address},  {"1;2/3", not_address},
      {"ALL:2/3", all_last},      {"1:ALL/3", all_last},       {"1:2/ALL.5", all_last},
      {"ALL:ALL", all_last},      {"99999:1/1", too_big},      {"1:65536/1", too_big},
      {"1:2/65535", too_big},
      {"1:2/3.100000000000", too_big},
  };
  for (const auto& c : cases) {
    fido_addr got{9, 9, 9, 9};
    // Quotes around the text make the empty and blank cases readable in a failure.
    EXPECT_EQ(address_text_refusal(c.text, got), c.why) << '"' << c.text << '"';
    EXPECT_EQ(got, (fido_addr{9, 9, 9, 9})) << "a refused text leaves the address alone: " << c.text;
  }
  fido_addr got{};
  EXPECT_EQ(address_text_refusal("0:2/3", got), "There is no zone 0: zones start at 1.");
}

TEST(AddressInUse, AnotherNodeWithTheAddressIsRefusedTheNodeItselfIsNot) {
  // Index 0 holds 1:2/3, so self 0 skips that very record while self 2 or NOT_IN_TABLE finds it. A
  // different point is another address, and an empty table never clashes.
  std::vector<nodecfg> nodes(3);
  nodes[0].addr = {1, 2, 3, 0};
  nodes[1].addr = {1, A, 1, 0};
  nodes[2].addr = {1, 2, 4, 0};
  EXPECT_EQ(address_in_use_refusal(nodes, {1, 2, 3, 0}, NOT_IN_TABLE), "Node 1:2/3 is in the list already.");
  EXPECT_EQ(address_in_use_refusal(nodes, {1, 2, 3, 0}, 2), "Node 1:2/3 is in the list already.");
  EXPECT_EQ(address_in_use_refusal(nodes, {1, 2, 3, 0}, 0), "");  // a node keeps its own address
  EXPECT_EQ(address_in_use_refusal(nodes, {1, A, 1, 0}, NOT_IN_TABLE), "Node 1:ALL is in the list already.");
  EXPECT_EQ(address_in_use_refusal(nodes, {1, 2, 3, 1}, NOT_IN_TABLE), "");
  EXPECT_EQ(address_in_use_refusal({}, {1, 2, 3, 0}, NOT_IN_TABLE), "");
}

TEST(TextValues, WordsHoldNoBlankPhrasesNoBlankAtTheirEndsNorATab) {
  // one_word_refusal refuses any blank, tab or control byte (A\x01B) in a value kept as one word.
  // phrase_refusal refuses only blanks at the ends and tabs, so PKT PW passes as a phrase.
  const std::string word_why = "This value is one word in the file: it cannot hold a blank.";
  const std::string ends_why = "The file keeps no blank at the start or end of this value.";
  const std::string tab_why = "This value cannot hold a tab: the file ends the line there.";
  const struct {
    const char* text;
    std::string word, phrase;
  } cases[] = {
      {"", "", ""},
      {"SECRET", "", ""},
      {"C:\\MAIL\\IN\\", "", ""},
      {"\xE9t\xE9", "", ""},  // codes above 127 are part of a word
      {"PKT PW", word_why, ""},
      {"pkzip -ex %s", word_why, ""},
      {" LEAD", word_why, ends_why},
      {"TRAIL ", word_why, ends_why},
      {"A\tB", word_why, tab_why},
      {"A\x01" "B", word_why, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(one_word_refusal(c.text), c.word) << '"' << c.text << '"';
    EXPECT_EQ(phrase_refusal(c.text), c.phrase) << '"' << c.text << '"';
  }
}

// What the reader keeps of a field's text: every control byte, a NUL among
// them, is refused wherever it stands, and so is one character past the
// reader's length (80 of a path the record holds 127 of); a byte above 127
// and the reader's length itself are kept.
TEST(KeptValues, AControlByteOrOneCharacterPastTheReadersLengthIsRefused) {
  const struct {
    std::string text;
    std::string why;
  } cases[] = {
      {"C:\\AREAS.BBS", ""},
      {"C:\\CAF\x82.BBS", ""},
      {std::string(80, 'A'), ""},
      {std::string(81, 'A'), "AREAFILE: the file keeps at most 80 characters, not 81."},
      {"C:\\A\nLOG 0", "AREAFILE cannot hold a control character (byte 0x0A)."},
      {"C:\\A\r", "AREAFILE cannot hold a control character (byte 0x0D)."},
      {"\x1b[2J", "AREAFILE cannot hold a control character (byte 0x1B)."},
      {"A\aB", "AREAFILE cannot hold a control character (byte 0x07)."},
      {std::string("C:\\A\0B", 6), "AREAFILE cannot hold a control character (byte 0x00)."},
      {"A\x7f", "AREAFILE cannot hold a control character (byte 0x7F)."},
      {"A\tB", "AREAFILE cannot hold a control character (byte 0x09)."},
  };
  // Each control byte is named by its hex code, NUL and DEL included. A newline would start a new
  // line such as LOG 0 in the file, so it is refused.
  for (const auto& c : cases) EXPECT_EQ(field_refusal(settings_field::areafile, c.text), c.why) << c.text;
  // A directory counts as the reader does: 80 characters, a backslash it adds aside.
  EXPECT_EQ(field_refusal(settings_field::inbound, std::string(80, 'A')), "");
  EXPECT_EQ(field_refusal(settings_field::inbound, std::string(81, 'A')),
            "INBOUND: the file keeps at most 80 characters, not 81.");
  // Every field's length is the reader's.
  const struct {
    // Each field's check is wrapped in a captureless lambda that converts to a plain function
    // pointer, so one loop covers node, packer, echolist and flag texts.
    std::string (*refusal)(std::string_view);
    std::size_t most;
  } lengths[] = {
      {[](std::string_view t) { return text_refusal(node_field::packet_password, t); }, 8},
      {[](std::string_view t) { return text_refusal(node_field::areafix_password, t); }, 25},
      {[](std::string_view t) { return text_refusal(packer_field::name, t); }, 25},
      {[](std::string_view t) { return text_refusal(packer_field::hex_id, t); }, 25},
      {[](std::string_view t) { return text_refusal(packer_field::pack, t); }, 80},
      {[](std::string_view t) { return text_refusal(packer_field::unpack, t); }, 80},
      {[](std::string_view t) { return text_refusal(echolist_field::path, t); }, 128},
      {[](std::string_view t) { return text_refusal(echolist_field::forward_password, t); }, 71},
      {flag_text_refusal, 4},
  };
  // For each field exactly its length is accepted and one more is refused. An embedded NUL is
  // refused even though the string is only two characters long.
  for (const auto& l : lengths) {
    EXPECT_EQ(l.refusal(std::string(l.most, 'A')), "") << l.most;
    EXPECT_NE(l.refusal(std::string(l.most + 1, 'A')), "") << l.most;
    EXPECT_NE(l.refusal(std::string("A\0", 2)), "") << l.most;
  }
  // An address is kept as the address it names: only a control byte counts.
  EXPECT_EQ(text_refusal(node_field::route, std::string(60, '0') + "1:2/3"), "");
  EXPECT_EQ(text_refusal(node_field::route, std::string("1:2/3\0", 6)),
            "ROUTE_TO address cannot hold a control character (byte 0x00).");
  fido_addr addr{};
  // The typed address text, by contrast, refuses a NUL inside it; the std::string keeps the NUL
  // and the 9 after it, seven characters in all.
  EXPECT_NE(address_text_refusal(std::string("1:2/3\0" "9", 7), addr), "");
}

// The longest lines that still fit, and one character more.
TEST(LineLength, AreafixAndEcholistLinesAreRefusedPastTheReadersLimit) {
  // The widest address, 23 characters, and a full 25-character password give the longest possible
  // line head.
  nodecfg node{};
  node.addr = {65534, 65534, 65534, 65534};
  std::strcpy(node.password, std::string(25, 'P').c_str());
  // "AREAFIX   " 10 + 1 + 23 + 1 + 25 = 60, then 39 flags of " XXXX" = 255.
  for (int i = 0; i < 39; ++i) node.flags.push_back(flags_of({"ABCD"})[0]);
  // 255 is the reader's piece size, so this line still reads back whole.
  EXPECT_EQ(areafix_line(node).size(), 255u);
  EXPECT_EQ(areafix_line_refusal(node), "");
  // Past 255 the keyword loses its padding: three characters more still fit.
  node.flags.push_back(flags_of({"AB"})[0]);
  // With padding the line would be 258; dropping the three padding blanks after AREAFIX brings it
  // back to 255.
  EXPECT_EQ(areafix_line(node).size(), 255u);
  EXPECT_EQ(areafix_line_refusal(node), "");
  std::strcpy(node.flags.back().text, "ABC");
  EXPECT_EQ(areafix_line(node).size(), 256u);
  EXPECT_EQ(areafix_line_refusal(node), "The node's AREAFIX line would pass 255 characters: too long.");
  node.password[0] = '\0';  // no password: no line to be cut
  EXPECT_EQ(areafix_line_refusal(node), "");

  echolist list{};
  list.hub = {65534, 65534, 65534, 65534};
  std::strcpy(list.password, std::string(71, 'F').c_str());
  std::strcpy(list.path, std::string(128, 'P').c_str());
  list.flags = flags_of({"ABCD", "AB"});  // 10 + 9 + 23 + 1 + 71 + 1 + 128 + 5 + 3 = 251
  EXPECT_EQ(echolist_line(list).size(), 251u);
  EXPECT_EQ(echolist_line_refusal(list), "");
  // Adding " XYZ" adds four characters: 251 + 4 = 255.
  list.flags.push_back(flags_of({"XYZ"})[0]);
  EXPECT_EQ(echolist_line(list).size(), 255u);
  EXPECT_EQ(echolist_line_refusal(list), "");
  std::strcpy(list.flags.back().text, "XYZW");  // padded 256: two blanks fewer fit
  // With XYZW the padded line would be 256, so the keyword's two padding blanks are dropped: 256 -
  // 2 = 254.
  EXPECT_EQ(echolist_line(list).size(), 254u);
  EXPECT_EQ(echolist_line_refusal(list), "");
  // Adding " AB" gives 254 + 3 = 257 with no padding left to drop, so the line is refused.
  list.flags.push_back(flags_of({"AB"})[0]);
  EXPECT_EQ(echolist_line(list).size(), 257u);
  EXPECT_EQ(echolist_line_refusal(list), "The list's ECHOLIST line would pass 255 characters: too long.");
}

TEST(Flags, AFlagThatAnEarlierOneBeginsIsRefusedAsTheReaderWouldDropIt) {
  // Order matters. A flag is refused when an earlier one, compared without case, equals it or
  // begins it, but a shorter flag after a longer one is kept.
  const struct {
    std::vector<areafix_flag> flags;
    std::string why;
  } cases[] = {
      {flags_of({}), ""},
      {flags_of({"A", "B", "BCDE"}), "Flag BCDE would be lost: flag B begins it."},
      {flags_of({"ABC", "AB"}), ""},  // a shorter flag after a longer one is kept
      {flags_of({"AB", "ABC"}), "Flag ABC would be lost: flag AB begins it."},
      {flags_of({"ab", "AB"}), "Flag AB is in the list already."},
      {flags_of({"X", ""}), "A flag cannot be empty."},
      {flags_of({"A B"}), "A flag is one word: it cannot hold a blank."},
  };
  for (const auto& c : cases) EXPECT_EQ(flag_list_refusal(c.flags), c.why) << cfgtest::flags_text(c.flags);

  // Flags on a node with no Areafix password are refused; setting a password lets the same flags
  // through.
  nodecfg node{};
  node.flags = flags_of({"A"});
  EXPECT_EQ(areafix_flags_refusal(node), "Areafix flags are kept only with an Areafix password.");
  std::strcpy(node.password, "PW");
  EXPECT_EQ(areafix_flags_refusal(node), "");
}

TEST(PackerNames, NamesThatAUsePackerLineCouldMistakeAreRefused) {
  // Names clash when one begins the other, compared without case, so Z, ZIP and zipx all clash
  // with ZIP. self is the index of the program being edited and is skipped, so ZIPX at index 0
  // passes. LHA at index 1 still meets the LHA at index 2. Only N, NO, NON and NONE are taken, so
  // NONEX and NOPE pass.
  std::vector<arcdef> programs(3);
  std::strcpy(programs[0].name, "ZIP");
  std::strcpy(programs[1].name, "ARJ");
  std::strcpy(programs[2].name, "LHA");
  const std::string none_why = "N, NO, NON and NONE are taken: NONE stands for no program.";
  const struct {
    const char* name;
    std::size_t self;
    std::string why;
  } cases[] = {
      {"RAR", NOT_IN_TABLE, ""},
      {"NONEX", NOT_IN_TABLE, ""},  // the word NONE does not begin with it
      {"NOPE", NOT_IN_TABLE, ""},
      {"ZIP", 0, ""},               // a program keeps its own name
      {"ZIPX", 0, ""},
      {"", NOT_IN_TABLE, "An archive program needs a name."},
      {"MY ZIP", NOT_IN_TABLE, "This value is one word in the file: it cannot hold a blank."},
      {"N", NOT_IN_TABLE, none_why},
      {"no", NOT_IN_TABLE, none_why},
      {"NON", NOT_IN_TABLE, none_why},
      {"NONE", NOT_IN_TABLE, none_why},
      {"ZIP", NOT_IN_TABLE, "Clashes with ZIP: no name may begin another."},
      {"zipx", NOT_IN_TABLE, "Clashes with ZIP: no name may begin another."},
      {"Z", NOT_IN_TABLE, "Clashes with ZIP: no name may begin another."},
      {"AR", 0, "Clashes with ARJ: no name may begin another."},
      {"LHA", 1, "Clashes with LHA: no name may begin another."},
  };
  for (const auto& c : cases) EXPECT_EQ(packer_name_refusal(programs, c.name, c.self), c.why) << c.name;
}

TEST(EchoLists, ForwardingFollowsThePasswordAndNeedsAHub) {
  // set_forwarding_by_password sets the NOFWD bit from the password. forwarding_refusal then
  // refuses a list whose bit and password disagree, and a forwarding list without a hub.
  echolist list{};
  set_forwarding_by_password(list);
  EXPECT_EQ(list.misc, NOFWD);  // a new list does not forward
  EXPECT_EQ(forwarding_refusal(list), "");
  std::strcpy(list.password, "FWD");
  EXPECT_EQ(forwarding_refusal(list), "A list forwards requests exactly when it has a password.");
  set_forwarding_by_password(list);
  EXPECT_EQ(list.misc, 0);
  // The password now forwards, but the hub is still zero, so the hub check gives the message.
  EXPECT_EQ(forwarding_refusal(list), "Requests are forwarded to a hub: set the Hub Address first.");
  list.hub = {1, 2, 3, 0};
  EXPECT_EQ(forwarding_refusal(list), "");
  list.password[0] = '\0';
  set_forwarding_by_password(list);
  EXPECT_EQ(list.misc, NOFWD);
  EXPECT_EQ(list.hub, (fido_addr{1, 2, 3, 0}));  // the hub stays
  EXPECT_EQ(forwarding_refusal(list), "");
}

TEST(EchoLists, PathsAreOneWordNotAKeywordAndPresentWhenThereAreFlags) {
  // HUB and FORWARD are refused as paths in any case, while HUBS is only a path; an empty path is
  // refused only when flags follow it.
  const struct {
    const char* path;
    std::vector<areafix_flag> flags;
    std::string why;
  } cases[] = {
      {"C:\\BACKBONE.NA", flags_of({"A"}), ""},
      {"", flags_of({}), ""},
      {"", flags_of({"A"}), "A list with flags needs a path: the file puts it first."},
      {"C:\\MY LIST", flags_of({}), "This value is one word in the file: it cannot hold a blank."},
      {"hub", flags_of({}), "FORWARD and HUB cannot be paths: the file reads them as keywords."},
      {"FORWARD", flags_of({"A"}), "FORWARD and HUB cannot be paths: the file reads them as keywords."},
      {"HUBS", flags_of({"A"}), ""},
  };
  for (const auto& c : cases) {
    echolist list{};
    std::strcpy(list.path, c.path);
    list.flags = c.flags;
    EXPECT_EQ(echolist_path_refusal(list), c.why) << c.path;
  }
}

// Every message fits the widest message box, with the longest value it can
// name (a 25-character program name, a 23-character address, 4-character
// flags).
TEST(Refusals, EveryMessageFitsAMessageBox) {
  std::vector<std::string> messages;
  fido_addr addr{};
  // Inputs are picked to give the longest form of each message: 65534:65534/65534.65534 is the
  // widest address at 23 characters, and the program name below is a full 25 characters.
  for (const char* text : {"x", "ALL:1/1", "99999:1/1", "0:1/1"}) messages.push_back(address_text_refusal(text, addr));
  std::vector<nodecfg> nodes(1);
  nodes[0].addr = {65534, 65534, 65534, 65534};
  messages.push_back(address_in_use_refusal(nodes, nodes[0].addr, NOT_IN_TABLE));
  messages.push_back(one_word_refusal("a b"));
  messages.push_back(phrase_refusal(" a"));
  messages.push_back(phrase_refusal("a\tb"));
  messages.push_back(flag_list_refusal(flags_of({"ABCD", "abcd"})));
  messages.push_back(flag_list_refusal(flags_of({"ABC", "ABCD"})));
  std::vector<arcdef> programs(1);
  std::strcpy(programs[0].name, std::string(25, 'W').c_str());
  messages.push_back(packer_name_refusal(programs, "W", NOT_IN_TABLE));
  messages.push_back(packer_name_refusal(programs, "N", NOT_IN_TABLE));
  nodecfg node{};
  node.flags = flags_of({"A"});
  messages.push_back(areafix_flags_refusal(node));
  std::strcpy(node.password, "P");
  // Sixty four-character flags push the AREAFIX line well past 255, so its length refusal is
  // collected.
  for (int i = 0; i < 60; ++i) node.flags.push_back(flags_of({"ABCD"})[0]);
  messages.push_back(areafix_line_refusal(node));
  echolist list{};
  std::strcpy(list.password, "P");
  messages.push_back(forwarding_refusal(list));
  list.misc = 0;
  messages.push_back(forwarding_refusal(list));
  std::strcpy(list.path, "HUB");
  messages.push_back(echolist_path_refusal(list));
  list.path[0] = '\0';
  // The node's 61 flags give a list with flags and no path, and a line well past 255, so both list
  // checks return a message.
  list.flags = node.flags;
  messages.push_back(echolist_path_refusal(list));
  messages.push_back(echolist_line_refusal(list));
  // The over-long texts make any length message quote a six-digit count, the widest these inputs
  // give.
  messages.push_back(field_refusal(settings_field::secure_inbound, std::string(131072, 'A')));
  messages.push_back(field_refusal(settings_field::secure_inbound, "A\x1b"));
  // Each field kind's control-byte or length message is collected, so every field's own wording is
  // held to REFUSAL_MAX.
  for (node_field f : {node_field::address, node_field::route, node_field::packet_password,
                       node_field::areafix_password, node_field::areafix_flags})
    messages.push_back(text_refusal(f, "\x7f"));
  for (packer_field f : {packer_field::name, packer_field::hex_id, packer_field::pack, packer_field::unpack})
    messages.push_back(text_refusal(f, std::string(100000, 'A')));
  for (echolist_field f : {echolist_field::path, echolist_field::hub, echolist_field::forward_password,
                           echolist_field::flags})
    messages.push_back(text_refusal(f, "\x1b"));
  // REFUSAL_MAX bounds every message; an empty one would mean an input meant to be refused was let
  // through.
  for (const std::string& m : messages) {
    EXPECT_FALSE(m.empty());
    EXPECT_LE(m.size(), REFUSAL_MAX) << m;
  }
}

// A record the checks let through reads back as it was stored, and each
// whole-record check names the first fault of its record.
TEST(RecordChecks, WholeRecordsAnswerWithTheirFirstFault) {
  // The records are built in the global tosser_cfg so that cfg_text can save them below; it is
  // reset before and after.
  reset_tosser_cfg();
  arcdef& zip = tosser_cfg.arcdefs.emplace_back();
  std::strcpy(zip.name, "ZIP");
  std::strcpy(zip.pack, "pkzip -ex");
  // A copy of the stored ZIP, checked as a new program, clashes with the original; checked as
  // index 0, it is itself and passes.
  arcdef clash = zip;
  EXPECT_EQ(packer_refusal(tosser_cfg.arcdefs, zip, 0), "");
  EXPECT_EQ(packer_refusal(tosser_cfg.arcdefs, clash, NOT_IN_TABLE), "Clashes with ZIP: no name may begin another.");
  std::strcpy(clash.name, "ARJ");
  // With the name clash gone, the fault found next is the leading blank in UNPACK.
  std::strcpy(clash.unpack, " arj x");
  EXPECT_EQ(packer_refusal(tosser_cfg.arcdefs, clash, NOT_IN_TABLE),
            "The file keeps no blank at the start or end of this value.");

  nodecfg& node = tosser_cfg.nodecfgs.emplace_back();
  node.addr = {1, 2, 3, 0};
  // A blank inside the packet password passes the node check; only the duplicate address below is
  // refused.
  std::strcpy(node.pktpwd, "PKT PW");
  std::strcpy(node.password, "AFIX");
  node.flags = flags_of({"A", "B"});
  EXPECT_EQ(node_refusal(tosser_cfg.nodecfgs, node, 0), "");
  EXPECT_EQ(node_refusal(tosser_cfg.nodecfgs, node, NOT_IN_TABLE), "Node 1:2/3 is in the list already.");

  echolist& list = tosser_cfg.echolists.emplace_back();
  std::strcpy(list.path, "C:\\BACKBONE.NA");
  list.hub = {1, 2, 1, 0};
  std::strcpy(list.password, "FWD");
  EXPECT_EQ(echolist_refusal(list), "");
  // A LOGFILE with a blank is refused by the one-word rule; once cleared, the settings pass.
  std::strcpy(tosser_cfg.logfile, "C:\\KELP LOG");
  EXPECT_EQ(settings_refusal(tosser_cfg), "This value is one word in the file: it cannot hold a blank.");
  tosser_cfg.logfile[0] = '\0';
  EXPECT_EQ(settings_refusal(tosser_cfg), "");

  // The copy taken before the save lets config_differences compare field by field, and an empty
  // answer means the new read matches everything stored.
  const tosser_config held = tosser_cfg;
  cfgtest::read_cfg_text(cfg_text());
  EXPECT_EQ(cfgtest::config_differences(held, tosser_cfg), "");
  reset_tosser_cfg();
}

// A field missing from its table would be edited unchecked, and a check
// only a field asks (or only the whole record) would let a menu store what
// the whole-record check refuses, or the other way round.
template <class Record, class Field>
void expect_guards_agree(const record_guards<Record, Field>& table, std::initializer_list<Field> fields) {
  // Each listed field must have exactly one entry, and the size check after the loop allows no
  // entry beyond them.
  for (const Field field : fields) {
    int entries = 0;
    for (const auto& entry : table.fields) entries += entry.field == field;
    EXPECT_EQ(entries, 1) << "field " << static_cast<int>(field);
  }
  EXPECT_EQ(table.fields.size(), fields.size());
  // Each whole-record check must guard at least one field; checks are compared as function
  // pointers.
  for (const record_check<Record> check : table.every) {
    bool guards_a_field = false;
    for (const auto& entry : table.fields)
      for (const auto& guard : entry.guards) guards_a_field |= guard.check == check;
    EXPECT_TRUE(guards_a_field) << "a whole-record check guards no field";
  }
  // Each field guard must also appear among the whole-record checks, so a field edit and the whole
  // record refuse the same values.
  for (const auto& entry : table.fields)
    for (const auto& guard : entry.guards)
      EXPECT_NE(std::find(table.every.begin(), table.every.end(), guard.check), table.every.end())
          << "field " << static_cast<int>(entry.field) << " asks a check the whole record does not";
}

TEST(RecordGuards, EveryFieldHasItsEntryAndEveryCheckGuardsAField) {
  expect_guards_agree(node_guards(), {node_field::address, node_field::route, node_field::packet_password,
                                      node_field::areafix_password, node_field::areafix_flags});
  expect_guards_agree(packer_guards(),
                      {packer_field::name, packer_field::hex_id, packer_field::pack, packer_field::unpack});
  expect_guards_agree(echolist_guards(), {echolist_field::path, echolist_field::hub,
                                          echolist_field::forward_password, echolist_field::flags});
  // The settings guards are checked only for one entry per field, with no whole-record comparison.
  for (const settings_field field : {settings_field::inbound, settings_field::secure_inbound, settings_field::outbound,
                                     settings_field::areafile, settings_field::logfile}) {
    int entries = 0;
    for (const settings_guards& entry : settings_field_guards()) entries += entry.field == field;
    EXPECT_EQ(entries, 1) << "setting " << static_cast<int>(field);
  }
}

}  // namespace
