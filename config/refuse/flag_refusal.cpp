// Areafix and echo list flags as the reader takes them back: each a word,
// and none that an earlier flag of the same list begins.
#include <cstring>

#include "config/refuse/refusals.h"
#include "config/config_internal.h"

// The reader keeps a flag's first four characters.
std::string flag_text_refusal(std::string_view text) {
  return kept_value_refusal("A flag", text, sizeof(areafix_flag::text) - 1);
}

std::string flag_list_refusal(const std::vector<areafix_flag>& flags) {
  for (std::size_t j = 0; j < flags.size(); ++j) {
    const char* flag = flags[j].text;
    if (!flag[0]) return "A flag cannot be empty.";
    if (!one_word_refusal(flag).empty()) return "A flag is one word: it cannot hold a blank.";
    for (std::size_t i = 0; i < j; ++i) {
      const char* earlier = flags[i].text;
      if (same_text(earlier, flag)) return std::string("Flag ") + flag + " is in the list already.";
      if (same_text_n(earlier, flag, std::strlen(earlier)))
        return std::string("Flag ") + flag + " would be lost: flag " + earlier + " begins it.";
    }
  }
  return {};
}

std::string areafix_flags_refusal(const nodecfg& node) {
  if (node.flags.empty() || node.password[0]) return {};
  return "Areafix flags are kept only with an Areafix password.";
}
