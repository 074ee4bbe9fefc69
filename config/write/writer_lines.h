// The writer's text of single lines and heads, for a save that rewrites only
// the lines whose settings changed: a changed line takes the form the writer
// gives it. Lines are without their line end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "config/config.h"

// The whole text of the settings c, CR LF line ends.
std::string cfg_text(const tosser_config& c);

// written_addr, the form an address is kept in, is in config.h.

// A setting of one line (NOSWAP to PKTSIZE): its keyword as the reader
// knows it, and its line, "" when the writer writes none.
struct setting_writer {
  const char* keyword;
  std::string (*line)(const tosser_config& c);
};
std::span<const setting_writer> setting_lines();

// The nodes a node record with ALL parts covers, as one number: records of
// one number cover the same nodes, and the tosser tries them in table
// order (2:ALL/7 and 2:ALL). 0 for a record without an ALL part.
std::uint64_t wildcard_class(const fido_addr& a);

// writer_rank, the writer's order of keywords, is in config_internal.h.

// The five mail status keywords and their node attribute.
struct mail_status_group {
  std::uint16_t bit;
  const char* keyword;
};
inline constexpr mail_status_group mail_status_groups[] = {
    {ATTR_SEND_NOTIFY, "SEND_NOTIFY"}, {ATTR_HOLD, "HOLD"},       {ATTR_DIRECT, "DIRECT"},
    {ATTR_CRASH, "CRASH"},             {ATTR_PASSIVE, "PASSIVE"},
};

// The mask a LOG line keeps: every bit but the top one, which has no item
// and would read back as 7FFFFFFF; ALL stays ALL.
std::uint32_t log_mask_as_written(std::uint32_t mask);

// "2+", "2.2" or "2": a node's packet type in the file's words, as the
// menus and the scripting commands show it.
const char* packet_type_name(std::uint16_t type);
// "2.2" or "2"; the type a node's packet type reads back as.
const char* packet_type_word(std::uint16_t type);
std::uint16_t packet_type_as_read_back(std::uint16_t type);

std::string pktpwd_line(const nodecfg& n);   // "" without a packet password
std::string pkttype_line(const nodecfg& n);  // "" for type 2+
std::string packer_head_line(const arcdef& a);
std::string pack_line(const arcdef& a);
std::string unpack_line(const arcdef& a);
// A whole PACKER block: head, PACK, UNPACK and END, eol between them and none after.
std::string packer_block(const arcdef& a, std::string_view eol);
// The start of a line that lists nodes: "USEPACKER  ZIP", "ROUTE_TO   1:2/3".
std::string usepacker_head(const char* name);
std::string route_head(const fido_addr& route);
