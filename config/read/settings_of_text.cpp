// A configuration file's text read in memory into a record of its own, as
// a save reads the file again and reads back what it would write.
#include "config/read/settings_of_text.h"

#include <cstdio>
#include <cstring>

#include "config/config_internal.h"
#include "config/read/reader_trace.h"

namespace {

std::size_t lines_in(const std::string& text) {
  std::size_t lines = 1;
  for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', text.data() + text.size() - p)));
       ++p)
    ++lines;
  return lines;
}

// Room for the records and notes of a file of this text, reserved at once:
// growing the tables as the file is read would copy them again and again
// (and hold the old and the new copy at once). Memory reserved and not used
// costs nothing until it is touched, so the room is generous: a node for
// every two lines, as a file where each node has a PKTPWD and an AREAFIX
// line needs.
void reserve_for(const std::string& text, tosser_config& cfg, reading_trace* trace) {
  const std::size_t lines = lines_in(text);
  cfg.nodecfgs.reserve(lines / 2);
  if (!trace) return;
  trace->pieces.reserve(lines + lines / 8);
  trace->words.reserve(text.size() / 12);
  trace->flags.reserve(text.size() / 24);
}

}  // namespace

tosser_config settings_of_text(const std::string& text, reading_trace* trace) {
  tosser_config read{};  // every field zero, as reset_tosser_cfg leaves the global
  reserve_for(text, read, trace);
  // A memory stream cannot be empty; an empty line reads as nothing (and
  // gives no piece to trace). A stream opened for reading never writes.
  static char empty_line[] = "\n";
  std::FILE* in = text.empty() ? fmemopen(empty_line, 1, "r") : fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (in) {
    read_cfg_stream(in, read, text.empty() ? nullptr : trace, nullptr);
    std::fclose(in);
  }
  return read;
}
