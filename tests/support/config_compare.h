// Comparing what the editor held with what reading the saved file gives,
// setting by setting, for the tests that save and read back.
#pragma once

#include <string>
#include <vector>

#include "config/config.h"

namespace cfgtest {

// Every setting of `read` that differs from `held`, one line each ("node
// 1:2/3 password: held X, read Y"); empty when they are the same. Node
// records are matched by address, since the writer groups them and reading
// recreates them in the order their addresses are first met. A setting is
// compared as the tosser uses it: a node's archive program as its program or
// none, a directory with the backslash reading adds, the log mask on the bits
// the file can hold (the top bit has no item and is not written).
std::string config_differences(const tosser_config& held, const tosser_config& read);

// A flag list as one text: [A B C].
std::string flags_text(const std::vector<areafix_flag>& flags);

// Reads text as a whole configuration file into tosser_cfg (from memory).
void read_cfg_text(const std::string& text);

}  // namespace cfgtest
