/*
 * Test-namespace wrappers over the library's flag formatting, settings comparison and reading of
 * configuration text.
 */
#include "tests/support/config_compare.h"

#include "config/read/settings_of_text.h"
#include "config/write/settings_compare.h"

namespace cfgtest {

std::string flags_text(const std::vector<areafix_flag>& flags) { return ::flags_text(flags); }

std::string config_differences(const tosser_config& held, const tosser_config& read) {
  return settings_differences(held, read);
}

// The parsed result replaces tosser_cfg whole.
void read_cfg_text(const std::string& text) { tosser_cfg = settings_of_text(text); }

}  // namespace cfgtest
