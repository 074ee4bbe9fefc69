// A configuration file's text read in memory, as a save reads the file again
// and reads back what it would write.
#pragma once

#include <string>

#include "config/config.h"

struct reading_trace;

// Reads text as a whole configuration file into a record of its own;
// tosser_cfg is not touched. With a trace, notes which piece of the text
// gave which setting.
tosser_config settings_of_text(const std::string& text, reading_trace* trace = nullptr);
