// Archive program names as USEPACKER lines find them: the first program
// whose name begins the word, and none for the word NONE.
#include <algorithm>
#include <cstring>

#include "config/refuse/refusals.h"
#include "config/config_internal.h"

namespace {

// Either name begins the other (case ignored); equal names too.
bool names_clash(const char* a, const char* b) {
  const std::size_t n = std::min(std::strlen(a), std::strlen(b));
  return same_text_n(a, b, n);
}

}  // namespace

std::string packer_name_refusal(const std::vector<arcdef>& programs, const char* name, std::size_t self) {
  if (!name[0]) return "An archive program needs a name.";
  if (std::string why = one_word_refusal(name); !why.empty()) return why;
  if (same_text_n(name, "NONE", std::strlen(name)))
    return "N, NO, NON and NONE are taken: NONE stands for no program.";
  for (std::size_t i = 0; i < programs.size(); ++i) {
    if (i == self || !names_clash(programs[i].name, name)) continue;
    return std::string("Clashes with ") + programs[i].name + ": no name may begin another.";
  }
  return {};
}

std::string node_program_refusal(const std::vector<arcdef>& programs, std::size_t program) {
  const bool none = program >= programs.size();
  const char* word = none ? "NONE" : programs[program].name;
  for (std::size_t i = 0; i < programs.size() && (none || i < program); ++i) {
    const char* name = programs[i].name;
    if (!same_text_n(name, word, std::strlen(name))) continue;
    const std::string taken = name[0] ? std::string("program ") + name : std::string("the program with no name");
    if (none) return "USEPACKER NONE would be read as " + taken + ": rename it to give a node no program.";
    return std::string("USEPACKER ") + word + " would be read as " + taken + ", above it: rename one of them.";
  }
  return {};
}
