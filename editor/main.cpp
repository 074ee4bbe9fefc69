// The program entry: the banner, which file to edit, reading it, and the
// editor.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/config.h"
#include "editor/editor.h"
#include "platform/platform.h"

namespace {

constexpr const char* version = "1.20";
constexpr const char* cfg_name = "KELPMAIL.CFG";
constexpr const char* cfg_beside_node = "..\\CTRL\\KELPMAIL.CFG";

// A directory from the environment and a name in it. An empty value adds no
// backslash, so the name is taken from the current directory.
std::string in_directory(const char* dir, const char* name) {
  std::string path = dir;
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + name;
}

// The argument, else the control directory, else the control directory
// beside the node directory. Held whole: a cut path would name another file.
bool find_cfg_path(int argc, char** argv, std::string& path) {
  if (argc > 1)
    path = argv[1];
  else if (const char* ctrl = std::getenv("VLVRCTRL"))
    path = in_directory(ctrl, cfg_name);
  else if (const char* node = std::getenv("VLVRNODE"))
    path = in_directory(node, cfg_beside_node);
  else
    return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::fprintf(stderr, "\nKelpmail Configuration  Version %s\n\n", version);
  reset_tosser_cfg();
  std::string path;
  if (!find_cfg_path(argc, argv, path)) {
    std::fputs("usage: kelpset [cfg_file]\n", stdout);
    std::fflush(stdout);
    plat::exit_program(1);
  }
  for (char& c : path)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  tosser_cfg.cfg_path = path;
  read_cfg();
  run_editor();
}
