#include "tests/support/config_compare.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "config/config_internal.h"
#include "config/settings_compare.h"

namespace cfgtest {

std::string flags_text(const std::vector<areafix_flag>& flags) { return ::flags_text(flags); }

std::string config_differences(const tosser_config& held, const tosser_config& read) {
  return settings_differences(held, read);
}

void read_cfg_text(const std::string& text) {
  reset_tosser_cfg();
  // A memory stream cannot be empty; an empty line reads as nothing.
  std::string bytes = text.empty() ? std::string("\n") : text;
  std::FILE* in = fmemopen(bytes.data(), bytes.size(), "r");
  if (!in) throw std::runtime_error("fmemopen failed");
  read_cfg_stream(in);
  std::fclose(in);
}

}  // namespace cfgtest
