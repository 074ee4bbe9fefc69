// libFuzzer target for the reader: any input must read without a crash or a
// sanitizer report, and saving must settle. With f = read, then write:
//  - f(f(x)) and f(f(f(x))) hold the same settings, node for node;
//  - f(f(f(f(x)))) is f(f(f(x))) to the byte;
//  - f(f(f(x))) is f(f(x)) to the byte, except that the order of the node
//    lines may still change once when the first reading lost something the
//    file format cannot say (an empty packer name, a line past 255
//    characters). KELPSET_FUZZ_STRICT=1 makes that a failure too.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_internal.h"

namespace {

void read_text(const void* data, std::size_t size) {
  static const char empty_line[] = "\n";
  if (size == 0) {
    data = empty_line;
    size = 1;
  }
  reset_tosser_cfg();
  std::FILE* in = fmemopen(const_cast<void*>(data), size, "r");
  if (!in) std::abort();
  read_cfg_stream(in);
  std::fclose(in);
}

std::string read_then_write(const void* data, std::size_t size) {
  read_text(data, size);
  return cfg_text();
}

std::string read_then_write(const std::string& text) { return read_then_write(text.data(), text.size()); }

// The settings of the record just read, with the nodes in address order.
std::string settings_in_any_node_order() {
  char buf[512];
  std::vector<std::string> nodes;
  for (const nodecfg& n : tosser_cfg.nodecfgs) {
    std::string line = format_addr(n.addr);
    std::snprintf(buf, sizeof buf, " %s %u %u %u [%s] [%s]", format_addr(n.route), n.arctype, n.pkttype, n.attr,
                  n.password, n.pktpwd);
    line += buf;
    for (const areafix_flag& f : n.flags) line += std::string(" ") + f.text;
    nodes.push_back(line);
  }
  std::sort(nodes.begin(), nodes.end());
  // Every other setting, in its one order: the text without the nodes.
  std::vector<nodecfg> held = std::move(tosser_cfg.nodecfgs);
  tosser_cfg.nodecfgs.clear();
  std::string out = cfg_text();
  tosser_cfg.nodecfgs = std::move(held);
  for (const std::string& n : nodes) out += n + "\n";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool strict = std::getenv("KELPSET_FUZZ_STRICT") != nullptr;
  const std::string once = read_then_write(data, size);
  const std::string twice = read_then_write(once);
  const std::string twice_settings = settings_in_any_node_order();
  const std::string thrice = read_then_write(twice);
  const std::string thrice_settings = settings_in_any_node_order();
  const std::string four = read_then_write(thrice);
  const char* fault = nullptr;
  if (twice_settings != thrice_settings)
    fault = "a second save changed settings";
  else if (four != thrice)
    fault = "a third save changed the text";
  else if (strict && thrice != twice)
    fault = "a second save changed the text";
  if (fault) {
    std::fprintf(stderr, "%s\n--- f(x):\n%s\n--- f(f(x)):\n%s\n--- f(f(f(x))):\n%s\n", fault, once.c_str(),
                 twice.c_str(), thrice.c_str());
    std::abort();
  }
  return 0;
}
