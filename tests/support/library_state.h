// Every test starts from the state a program starts in: the dialogue
// library's display state, the configuration record and the reader's
// notes, the editor's bars and clipboards, and every failure point disarmed. CTest runs each test in a process of its own, but
// a test binary run by hand runs them all in one.
#pragma once

// Puts every global of the library, the editor and the failure points back
// to its start. Call it before vuko_init.
void reset_library_state();
