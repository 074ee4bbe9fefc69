// Whether a value can be stored so that the file keeps it: the refusals the
// menus make before they change the record. Each answers with an empty text
// when the value may be stored, or with why not, one line short enough for a
// message box (at most REFUSAL_MAX characters).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"

constexpr std::size_t REFUSAL_MAX = 66;
// `self` for a record that is not in its table yet (an insert).
constexpr std::size_t NOT_IN_TABLE = static_cast<std::size_t>(-1);

// ---- what the reader keeps of a value (value_refusal.cpp) ----------------------------------
// A value given for the field called `name`: no control byte (0 to 31, 127;
// a NUL included) anywhere in it, and at most `most` characters as the
// reader counts them (0: no count, for a value the file keeps as a number,
// such as an address). Every edit asks it before anything else of the text.
std::string kept_value_refusal(const char* name, std::string_view text, std::size_t most);

// ---- addresses (address_refusal.cpp) ----------------------------------------------
// A typed address: zone:net/node or zone:net/node.point, every part 0 to
// 65534 (zone from 1; 65535 is the value of ALL), or ALL as the whole address or its last part (ALL,
// 1:ALL, 1:2/ALL, 1:2/3.ALL). Blanks around it are ignored. On success
// `addr` is what parse_addr gives for the text.
std::string address_text_refusal(std::string_view text, fido_addr& addr);
// An address that another node of the table (other than record `self`)
// already has: the two would be read back as one node.
std::string address_in_use_refusal(const std::vector<nodecfg>& nodes, const fido_addr& addr, std::size_t self);

// ---- text values (text_refusal.cpp) ---------------------------------------------------
// Values read back only up to their first blank: Areafix and forward
// passwords, packer names and hex ids, paths, echo list paths, flags.
std::string one_word_refusal(const char* text);
// Values read back with their inner blanks, but not with blanks at either
// end nor past a tab: the packet password and the pack and unpack commands.
std::string phrase_refusal(const char* text);

// ---- lines that cannot go on (line_length_refusal.cpp) ---------------------------------
// The AREAFIX line of a node, or the ECHOLIST line of a list, as the record
// would be written: longer than the reader takes, its tail would be lost.
std::string areafix_line_refusal(const nodecfg& node);
std::string echolist_line_refusal(const echolist& list);
// The same for an edit from `before` to `after`: a line that a file already
// made too long may be shortened, but no edit may leave it too long unless shorter.
std::string areafix_line_refusal(const nodecfg& after, const nodecfg& before);
std::string echolist_line_refusal(const echolist& after, const echolist& before);

// ---- Areafix and echo list flags (flag_refusal.cpp) --------------------------------------
// A flag's text as typed: a control byte, or more than the four characters
// the reader keeps.
std::string flag_text_refusal(std::string_view text);
// A flag list as it would be written: no empty flag, no blank in a flag,
// and no flag that an earlier one begins (case ignored), which the reader
// drops (with AB first, ABC and ab are lost; with A last, A is kept).
std::string flag_list_refusal(const std::vector<areafix_flag>& flags);
// A node's flags are written on its AREAFIX line, which needs a password.
std::string areafix_flags_refusal(const nodecfg& node);

// ---- archive program names (packer_name_refusal.cpp) -------------------------------------
// USEPACKER lines name a program by the first name that begins the word:
// a name must not be empty, one word, not N, NO, NON or NONE, and neither
// begin another program's name nor be begun by one (record `self` aside).
std::string packer_name_refusal(const std::vector<arcdef>& programs, const char* name, std::size_t self);
// Whether a USEPACKER line can give a node the program at `program`
// (ARCTYPE_NONE: none, the word NONE): not when a program above it (any
// program, for NONE) has a name that begins the word, as a file may hold.
std::string node_program_refusal(const std::vector<arcdef>& programs, std::size_t program);

// ---- echo lists (echolist_refusal.cpp) -----------------------------------------------------
// The file says a list forwards requests only with FORWARD and a password:
// a list forwards exactly when it has a forward password.
void set_forwarding_by_password(echolist& list);
// A list whose forwarding does not follow its password, or with a password
// but no hub (FORWARD names the hub before the password).
std::string forwarding_refusal(const echolist& list);
// Forwarding goes to the hub: a list without one cannot forward.
std::string forwarding_hub_refusal(const echolist& list);
// An echo list path: one word, not the word FORWARD or HUB (read as the
// keyword), and not empty while the list has flags (the first flag would be
// read as the path).
std::string echolist_path_refusal(const echolist& list);

// ---- whole records (record_refusal.cpp) ------------------------------------------------------
// Every check above that applies to a record as it would be stored at
// position `self` of its table; the first refusal, or empty.
std::string node_refusal(const std::vector<nodecfg>& nodes, const nodecfg& node, std::size_t self);
std::string packer_refusal(const std::vector<arcdef>& programs, const arcdef& program, std::size_t self);
std::string echolist_refusal(const echolist& list);
// The paths of the Paths menu.
std::string settings_refusal(const tosser_config& cfg);
