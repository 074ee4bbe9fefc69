// Comparing what the editor holds with what reading a file gives, setting by
// setting: the check a save makes before its text replaces the file, and
// the tests that save and read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/config.h"

// Every setting of `read` that differs from `held`, one line each ("node
// 1:2/3 password: held X, read Y"); empty when they are the same. Node
// records are matched by address, since their order follows the file. A
// setting is compared as the tosser uses it: a node's archive program as its
// program or none, a directory with the backslash reading adds, the log mask
// as held (a line kept as written) or on the bits the writer writes (the top
// bit has no item and is not written).
std::string settings_differences(const tosser_config& held, const tosser_config& read);

// A mask is read back as held when its line was kept as written (LOG -0x10
// is FFFFFFF0 again), or as the writer writes it when its line was rewritten.
bool log_mask_reads_as_held(std::uint32_t held, std::uint32_t read);

// The same flags in the same order.
bool same_flags(const std::vector<areafix_flag>& a, const std::vector<areafix_flag>& b);

// A flag list as one text: [A B C].
std::string flags_text(const std::vector<areafix_flag>& flags);
