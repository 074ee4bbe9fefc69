// A record as it would be stored, checked as a whole: what a menu asks
// after it has applied an edit to a copy, and what the tests ask of every
// record they make.
#include "config/refusals.h"

namespace {

// The first refusal of a list of checks.
std::string first_of(std::initializer_list<std::string> refusals) {
  for (const std::string& why : refusals)
    if (!why.empty()) return why;
  return {};
}

}  // namespace

std::string node_refusal(const std::vector<nodecfg>& nodes, const nodecfg& node, std::size_t self) {
  return first_of({
      address_in_use_refusal(nodes, node.addr, self),
      phrase_refusal(node.pktpwd),
      one_word_refusal(node.password),
      flag_list_refusal(node.flags),
      areafix_flags_refusal(node),
      areafix_line_refusal(node),
  });
}

std::string packer_refusal(const std::vector<arcdef>& programs, const arcdef& program, std::size_t self) {
  return first_of({
      packer_name_refusal(programs, program.name, self),
      one_word_refusal(program.hexid),
      phrase_refusal(program.pack),
      phrase_refusal(program.unpack),
  });
}

std::string echolist_refusal(const echolist& list) {
  return first_of({
      echolist_path_refusal(list),
      one_word_refusal(list.password),
      forwarding_refusal(list),
      flag_list_refusal(list.flags),
      echolist_line_refusal(list),
  });
}

std::string settings_refusal(const tosser_config& cfg) {
  return first_of({
      one_word_refusal(cfg.inbound),
      one_word_refusal(cfg.secure_inbound),
      one_word_refusal(cfg.outbound),
      one_word_refusal(cfg.areafile),
      one_word_refusal(cfg.logfile),
  });
}
