// The one line the shell shows once an editing session ends, so that the
// sysop knows whether the file was written and where its previous text is.
// Paths as the sysop gave them, printable.
#include <string>

#include "config/read/reader_findings.h"
#include "editor/editor.h"

std::string cfg_path_as_given;

std::string saved_line(const std::string& path, const std::string& backup) {
  if (backup.empty()) return "Saved " + printable(path);
  return "Saved " + printable(path) + " (the previous text is in " + printable(backup) + ")";
}

std::string not_saved_line(const std::string& path) { return "Not saved: " + printable(path) + " is as it was"; }

std::string no_changes_line(const std::string& path) { return "No changes: " + printable(path) + " not written"; }
