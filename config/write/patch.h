// A save that changes only what the sysop changed: the file as it was read,
// with only the lines whose settings differ rewritten, in the writer's form
// for that line. Comments, blank lines, spacing, letter case, line ends,
// unknown keywords and the order of lines stay as written.
#pragma once

#include <string>

#include "config/config.h"

// The text of `file` (the bytes read at start) changed to hold the settings
// `now` instead of those it gave when read. The text is read back (and
// patched once more where a kept line would say otherwise beside the
// changed ones); with reads_as_held, whether the text returned reads back
// as `now`, setting by setting (settings_differences finds none).
std::string patched_cfg_text(const std::string& file, const tosser_config& now, bool* reads_as_held = nullptr);
