// What the record tables share: the clipboards, the growth a test may make
// fail, and what counts as nothing typed.
#include "config/edit/record_edits.h"

std::optional<nodecfg> node_clipboard;
std::optional<arcdef> arcdef_clipboard;
std::optional<echolist> echolist_clipboard;

plat::fault_point record_alloc_fault;

bool is_blank_text(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }
