// Reading the configuration without a word on the standard streams, for the
// scripting commands: the file found in tosser_cfg.cfg_file is read into
// tosser_cfg, and the snapshot and settings a save compares with are taken,
// as read_cfg takes them.
#pragma once

// False when the file cannot be opened for reading (tosser_cfg is then in
// its start state).
bool read_cfg_quietly();
