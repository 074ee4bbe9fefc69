// A 300-item list menu in the real terminal, for measuring what the list
// menu sends on the wire (bench/list_bytes.py). Enter re-opens the menu at
// the same place; Esc ends the program.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "vuko/vuko.h"

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 300;
  std::vector<std::array<char, 75>> texts(static_cast<std::size_t>(count > 0 ? count : 0));
  std::vector<char*> options;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::snprintf(texts[i].data(), texts[i].size(), "Menu entry %03zu", i + 1);
    options.push_back(texts[i].data());
  }
  char end_mark[] = "";
  options.push_back(end_mark);

  vuko_init();
  vuko_title("List menu demo");
  help_text = "\2 List menu demo \2\r\n\r\nUp, Down, Home, End and letters move the bar.";
  std::int16_t cur = 0, bar = 0;
  while (vuko_list(0, 0, 0, 0, &cur, &bar, "Demo", options.data()) != -1) {
  }
  vuko_bail();
  plat::exit_program(0);
}
