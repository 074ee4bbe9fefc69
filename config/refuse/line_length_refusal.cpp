// AREAFIX and ECHOLIST lines hold one record each and cannot go on in a
// second line, so a record whose line the reader would cut is refused.
#include "config/refuse/refusals.h"
#include "config/config_internal.h"

namespace {

constexpr const char* areafix_too_long = "The node's AREAFIX line would pass 255 characters: too long.";
constexpr const char* echolist_too_long = "The list's ECHOLIST line would pass 255 characters: too long.";

// A line already too long (a file may hold one the writer widens) may still
// be made shorter; only a change that leaves it too long and no shorter is refused.
const char* grown_past_limit(std::size_t after, std::size_t before, const char* why) {
  return after > MAX_LINE && after >= before ? why : "";
}

}  // namespace

std::string areafix_line_refusal(const nodecfg& node) {
  if (areafix_line(node).size() <= MAX_LINE) return {};
  return areafix_too_long;
}

std::string echolist_line_refusal(const echolist& list) {
  if (echolist_line(list).size() <= MAX_LINE) return {};
  return echolist_too_long;
}

std::string areafix_line_refusal(const nodecfg& after, const nodecfg& before) {
  return grown_past_limit(areafix_line(after).size(), areafix_line(before).size(), areafix_too_long);
}

std::string echolist_line_refusal(const echolist& after, const echolist& before) {
  return grown_past_limit(echolist_line(after).size(), echolist_line(before).size(), echolist_too_long);
}
