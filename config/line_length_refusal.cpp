// AREAFIX and ECHOLIST lines hold one record each and cannot go on in a
// second line, so a record whose line the reader would cut is refused.
#include "config/refusals.h"
#include "config/config_internal.h"

std::string areafix_line_refusal(const nodecfg& node) {
  if (areafix_line(node).size() <= MAX_LINE) return {};
  return "The node's AREAFIX line would pass 255 characters: too long.";
}

std::string echolist_line_refusal(const echolist& list) {
  if (echolist_line(list).size() <= MAX_LINE) return {};
  return "The list's ECHOLIST line would pass 255 characters: too long.";
}
