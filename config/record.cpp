// The one global configuration record and its start state.
#include "config/config.h"

tosser_config tosser_cfg;

void reset_tosser_cfg() { tosser_cfg = tosser_config{}; }
