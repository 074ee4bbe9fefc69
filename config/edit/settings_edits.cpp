// The edits of the one-line settings that hold text: the three mail
// directories and the area and log files.
#include <string>

#include "config/config.h"
#include "config/edit/record_edits.h"
#include "config/refuse/record_guards.h"

char* path_setting(tosser_config& cfg, settings_field field) {
  switch (field) {
    case settings_field::inbound: return cfg.inbound;
    case settings_field::secure_inbound: return cfg.secure_inbound;
    case settings_field::outbound: return cfg.outbound;
    case settings_field::areafile: return cfg.areafile;
    case settings_field::logfile: return cfg.logfile;
  }
  return cfg.inbound;
}

namespace {

bool is_directory(settings_field field) {
  return field == settings_field::inbound || field == settings_field::secure_inbound ||
         field == settings_field::outbound;
}

// The directory held, but for the final backslash that reading adds.
bool held_but_for_backslash(const char* held, std::string_view text) {
  const std::string_view kept(held);
  return !text.empty() && text.back() != '\\' && kept.size() == text.size() + 1 && kept.back() == '\\' &&
         kept.substr(0, text.size()) == text;
}

}  // namespace

std::string set_path(settings_field field, std::string_view text) {
  if (std::string why = field_refusal(field, text); !why.empty()) return why;
  char* path = path_setting(tosser_cfg, field);
  // C:\MAIL\IN for a directory held as C:\MAIL\IN\ is the same directory:
  // the held text stays, so the file's line does too.
  if (is_directory(field) && held_but_for_backslash(path, text)) return {};
  // Every field holds more than the reader keeps, which the refusal measured.
  text.copy(path, text.size());
  path[text.size()] = '\0';
  return {};
}
