// The edits of an additional echo list and of the echo list table. The file
// can say that a list forwards requests only by giving its password, so a
// list forwards exactly when it has one.
#include <string>
#include <string_view>

#include "config/config.h"
#include "config/edit/record_edits.h"
#include "config/refuse/record_guards.h"
#include "config/refuse/refusals.h"

namespace {

// Every change to a list goes through a copy that forwards exactly when it
// has a password and that the guards of the field changed let through.
std::string store_if_kept(echolist& list, echolist changed, echolist_field field) {
  set_forwarding_by_password(changed);
  if (std::string why = field_refusal(field, {nullptr, NOT_IN_TABLE, list, changed}); !why.empty()) return why;
  list = changed;
  return {};
}

}  // namespace

// A new list has no hub, password or flags, so it does not forward requests.
echolist new_echo_list(std::string_view path) {
  echolist list{};
  copy_text_field(list.path, path);
  set_forwarding_by_password(list);
  return list;
}

record_table<echolist> echo_list_records() {
  return {.records = tosser_cfg.echolists,
          .clipboard = &echolist_clipboard,
          .make_record = new_echo_list,
          .refuse_new = [](std::size_t, std::string_view path) {
            if (std::string why = text_refusal(echolist_field::path, path); !why.empty()) return why;
            return echolist_path_refusal(new_echo_list(path));
          }};
}

std::string hub_text(const echolist& list) { return list.hub.zone != 0 ? written_addr(list.hub) : ""; }

std::string set_echo_list_path(echolist& list, std::string_view text) {
  if (text.empty()) return {};
  if (std::string why = text_refusal(echolist_field::path, text); !why.empty()) return why;
  echolist changed = list;
  copy_text_field(changed.path, text);
  return store_if_kept(list, changed, echolist_field::path);
}

std::string set_hub(echolist& list, std::string_view text) {
  if (std::string why = text_refusal(echolist_field::hub, text); !why.empty()) return why;
  echolist changed = list;
  if (text.empty()) {
    changed.hub = {};
  } else if (hub_text(list) != text) {
    if (std::string why = address_text_refusal(text, changed.hub); !why.empty()) return why;
  }
  return store_if_kept(list, changed, echolist_field::hub);
}

std::string set_forward_password(echolist& list, std::string_view text) {
  if (std::string why = text_refusal(echolist_field::forward_password, text); !why.empty()) return why;
  echolist changed = list;
  copy_text_field(changed.password, text);
  return store_if_kept(list, changed, echolist_field::forward_password);
}

void stop_forwarding(echolist& list) {
  list.password[0] = '\0';
  list.misc |= NOFWD;
}

std::string echo_list_flags_change_refusal(const echolist& list, const std::vector<areafix_flag>& flags) {
  echolist changed = list;
  changed.flags = flags;
  return field_refusal(echolist_field::flags, {nullptr, NOT_IN_TABLE, list, changed});
}
