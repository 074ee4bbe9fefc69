// The edits the table menus make, without their boxes: each stores the new
// value, or leaves the record as it was and answers why the file could not
// keep it (one line for a message box). The menus call them with what the
// user typed; the property test calls them with generated values.
#pragma once

#include <cstddef>
#include <string>

#include "config/config.h"
#include "editor/flag_list.h"
#include "editor/table_menu.h"

// ---- nodes (node_table.cpp, node_record_menu.cpp) ----------------------------------
// The node list: Ins takes a complete address no other node has; F6 pastes
// every setting but the address.
table_description<nodecfg> node_table();
// Node `self` of the table gets the address typed; an empty text, or the
// text the box showed, keeps the address exactly.
std::string set_node_address(nodecfg& node, std::size_t self, const char* text);
// An empty text, or the text the box showed, keeps the route.
std::string set_route(nodecfg& node, const char* text);
std::string set_packet_password(nodecfg& node, const char* text);
std::string set_areafix_password(nodecfg& node, const char* text);
// Why the node could not keep these Areafix flags, or "".
std::string areafix_flags_change_refusal(const nodecfg& node, const std::vector<areafix_flag>& flags);

// ---- archive programs (archive_program_table.cpp) ------------------------------------
// Ins and F6 refuse names that clash; nodes and the node clipboard follow
// the programs as they move.
table_description<arcdef> archive_program_table();
// Program `self` of the table gets the name typed.
std::string set_packer_name(arcdef& program, std::size_t self, const char* text);
std::string set_hex_id(arcdef& program, const char* text);
std::string set_pack_command(arcdef& program, const char* text);
std::string set_unpack_command(arcdef& program, const char* text);

// ---- echo lists (echo_list_table.cpp) ---------------------------------------------------
// A list forwards requests exactly when it has a forward password.
table_description<echolist> echo_list_table();
// An empty text keeps the path.
std::string set_echo_list_path(echolist& list, const char* text);
// An empty text removes the hub; the text the box showed keeps it exactly.
std::string set_hub(echolist& list, const char* text);
// A password turns forwarding on, an empty one turns it off.
std::string set_forward_password(echolist& list, const char* text);
// Forward Requests switched off: the password goes with it.
void stop_forwarding(echolist& list);
std::string echo_list_flags_change_refusal(const echolist& list, const std::vector<areafix_flag>& flags);
