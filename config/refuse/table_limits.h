// The tosser keeps each table, and each flag list, in one block of at most
// 65,535 bytes, its size counted in 16 bits: a file with more records than
// fit is one that tosser will not read. kelpset itself reads, edits and
// saves any number; these say where the tosser stops.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class tosser_table { nodes, archive_programs, echo_lists, flags };

constexpr std::size_t TOSSER_MOST_NODES = 1040;
constexpr std::size_t TOSSER_MOST_ARCHIVE_PROGRAMS = 303;
constexpr std::size_t TOSSER_MOST_ECHO_LISTS = 302;
constexpr std::size_t TOSSER_MOST_FLAGS = 13107;  // in one node's or echo list's flag list

std::size_t tosser_most(tosser_table which);
// What a table of `count` records past the limit means, in one line: the
// count, the limit and that the tosser will not read the file.
std::string past_limit_text(tosser_table which, std::size_t count);
// The same for a message box: "Past 1040 nodes the tosser will not read this file."
std::string past_limit_notice(tosser_table which);
// A line for every table of tosser_cfg past its limit, and for every flag
// list; empty when the tosser reads every table.
std::vector<std::string> tables_past_limits();
// kelpset --check: prints those lines; true when there was one.
bool print_tables_past_limits();
