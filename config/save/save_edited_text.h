// Saving a whole text over the configuration file (kelpset --edit), where
// the menus save the settings held: the same lock, one backup, the
// changed-file test and failures that name what failed.
#pragma once

#include <string>

#include "config/config.h"

// Replaces file with text. With expected, a file that is no longer the one
// expected is left alone and the result is changed; null overwrites.
save_outcome save_edited_text(const std::string& file, const std::string& text, const cfg_snapshot* expected);
