// Node Options: every setting of one node record.
#pragma once

#include <cstddef>

// The menu of record k of tosser_cfg.nodecfgs; a loop until Esc.
void node_options_menu(std::size_t k);
