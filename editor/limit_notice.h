// Ins and F6 may take a table past what the tosser reads: they go ahead, and
// say so in a message box the first time in a run for each kind of table.
#pragma once

#include <cstddef>

#include "config/refuse/table_limits.h"

void notice_past_limit(tosser_table which, std::size_t count);
// Every notice may show again (a new run; tests).
void forget_limit_notices();
