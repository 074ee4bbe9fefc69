// libFuzzer target for the nodelist reader: any bytes must read without a
// crash or a sanitizer report; every entry's line lies in the text and
// gives its fields, and every line is read, skipped or counted as bad.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "nodelist/nodelist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nodelist_file file = read_nodelist_text(std::string(reinterpret_cast<const char*>(data), size));
  if (file.entries.size() + file.bad_lines > file.lines) std::abort();
  for (const nodelist_entry& entry : file.entries) {
    if (std::size_t{entry.line_start} + entry.line_length > file.text.size()) std::abort();
    if (entry.line_length > nodelist_line_most) std::abort();
    const nodelist_fields fields = entry_fields(file, entry);
    (void)internet_host(fields.flags);
    (void)entry_holds_text(file, entry, "kelp");
    (void)status_keyword(entry.status);
  }
  return 0;
}
