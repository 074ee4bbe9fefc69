// The edits of a flag list that a node or an echo list owns.
#include <string>
#include <string_view>
#include <vector>

#include "config/edit/record_edits.h"
#include "config/refuse/refusals.h"

areafix_flag flag_of(std::string_view text) {
  areafix_flag flag{};
  copy_text_field(flag.text, text);
  return flag;
}

// The refuse_new check sees the whole list as the insert at `at` would leave it, so the owner's
// guard judges the list and not just the new flag; the lambda holds flags and refuse by reference,
// so the table must not outlive them.
record_table<areafix_flag> flag_records(std::vector<areafix_flag>& flags, const flags_check& refuse) {
  return {.records = flags,
          .clipboard = nullptr,
          .make_record = flag_of,
          .refuse_new = [&flags, &refuse](std::size_t at, std::string_view text) {
            if (std::string why = flag_text_refusal(text); !why.empty()) return why;
            std::vector<areafix_flag> changed = flags;
            changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(at), flag_of(text));
            return refuse(changed);
          }};
}

std::string set_flag(std::vector<areafix_flag>& flags, std::size_t j, std::string_view text, const flags_check& refuse) {
  // An index past the end changes nothing and is no refusal.
  if (j >= flags.size()) return {};
  if (std::string why = flag_text_refusal(text); !why.empty()) return why;
  // The list changes only after both checks pass, so a refusal leaves it as it was.
  std::vector<areafix_flag> changed = flags;
  changed[j] = flag_of(text);
  if (std::string why = refuse(changed); !why.empty()) return why;
  flags = std::move(changed);
  return {};
}

std::string set_flags(std::vector<areafix_flag>& flags, const std::vector<areafix_flag>& wanted,
                      const flags_check& refuse) {
  // The wanted list is judged whole; its flags' texts are not checked one by one here.
  if (std::string why = refuse(wanted); !why.empty()) return why;
  check_record_alloc();
  flags = wanted;
  return {};
}
