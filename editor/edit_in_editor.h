// kelpset --edit: the configuration file in the sysop's own editor, with the
// menus' safety (as visudo gives sudoers): a private copy is edited, read
// by the reader, its new notes and its diff shown, and saved only when the
// sysop says so, by the same safe save as the menus'.
#pragma once

#include <string>

// path as given (the messages name it), file the one it names on the disk.
// The exit status: 0 saved or nothing changed, 1 not saved, 2 the file could
// not be read or saved.
int edit_in_editor(const std::string& path, const std::string& file);
