// A value as the reader keeps it: no control byte inside (a line end would
// start a line of its own, a NUL end the value, an escape reach a terminal),
// and no more characters than the reader takes of it.
#include <cstdio>

#include "config/refuse/refusals.h"

namespace {

bool is_control(unsigned char byte) { return byte < 32 || byte == 127; }

}  // namespace

std::string kept_value_refusal(const char* name, std::string_view text, std::size_t most) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!is_control(byte)) continue;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(byte));
    return std::string(name) + " cannot hold a control character (byte " + hex + ").";
  }
  if (most == 0 || text.size() <= most) return {};
  return std::string(name) + ": the file keeps at most " + std::to_string(most) + " characters, not " +
         std::to_string(text.size()) + ".";
}
