// The commands' side of the nodelist: the nodelist command, the nodelist
// object of node --json, the notes of node add and put.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "commands/command_internal.h"
#include "config/config.h"

// nodelist QUERY: entries by address mask or by name, location or sysop.
void nodelist_command(command_args args, command_output& out);
// The nodelist command on its own: it needs no configuration file.
int run_nodelist_line(const command_line& line);
// The node's nodelist entry (its boss's, for a point without a point
// list) as JSON, or null when it is not listed or has an ALL part.
nlohmann::ordered_json node_nodelist_json(const fido_addr& addr);
// On standard error: the address is not in the nodelist, or is Down or
// Hold there. Nothing without a nodelist, or for an address with ALL.
void note_nodelist_status(const fido_addr& addr);
