// A text the sysop wrote himself saved over the configuration file, by the
// same safe save as the menus'.
#include "config/save/save_edited_text.h"

#include "config/config_internal.h"

save_outcome save_edited_text(const std::string& file, const std::string& text, const cfg_snapshot* expected) {
  return save_file_safely(file.c_str(), text, expected);
}
