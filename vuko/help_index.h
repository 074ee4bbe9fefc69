// Help texts looked up by key in the help index and help data files.
// Internal to the library: hosts call vuko_help.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t HELP_TEXT_BYTES = 4000;

// One record of the help index file: 18 bytes on disk, little-endian, no
// header.
struct help_index_record {
  char file_name[12];   // NUL-ended unless exactly 12 characters long
  std::uint16_t line;
  std::int32_t offset;  // of the text in the help data file
};
constexpr std::size_t HELP_INDEX_RECORD_BYTES = 18;

// Fills text (HELP_TEXT_BYTES bytes) with the help text for help_key_file and
// help_key_line, or with the error text that says why there is none.
void help_text_from_files(char* text);
