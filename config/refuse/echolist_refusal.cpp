// Echo lists as ECHOLIST lines can say them: forwarding only with a
// password and a hub before it, and a path that is read as a path.
#include "config/refuse/refusals.h"
#include "config/config_internal.h"

void set_forwarding_by_password(echolist& list) {
  if (list.password[0])
    list.misc &= static_cast<std::uint16_t>(~NOFWD);
  else
    list.misc |= NOFWD;
}

std::string forwarding_refusal(const echolist& list) {
  const bool has_password = list.password[0] != '\0';
  if (has_password == ((list.misc & NOFWD) != 0)) return "A list forwards requests exactly when it has a password.";
  return has_password ? forwarding_hub_refusal(list) : std::string();
}

std::string forwarding_hub_refusal(const echolist& list) {
  if (list.hub.zone == 0) return "Requests are forwarded to a hub: set the Hub Address first.";
  return {};
}

std::string echolist_path_refusal(const echolist& list) {
  if (std::string why = one_word_refusal(list.path); !why.empty()) return why;
  if (same_text(list.path, "FORWARD") || same_text(list.path, "HUB"))
    return "FORWARD and HUB cannot be paths: the file reads them as keywords.";
  if (!list.path[0] && !list.flags.empty()) return "A list with flags needs a path: the file puts it first.";
  return {};
}
