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

std::string set_path(settings_field field, std::string_view text) {
  if (std::string why = field_refusal(field, text); !why.empty()) return why;
  char* path = path_setting(tosser_cfg, field);
  // Every field holds more than the reader keeps, which the refusal measured.
  text.copy(path, text.size());
  path[text.size()] = '\0';
  return {};
}
