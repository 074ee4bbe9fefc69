// The links of the file against the nodelist, for --check: every node,
// route target and echo-list hub with an exact address that the nodelist
// does not list, or lists Down or Hold, one line each.
#include "editor/nodelist_check.h"

#include <cstdio>
#include <set>
#include <string>

#include "config/config.h"
#include "config/read/reader_findings.h"
#include "nodelist/nodelist.h"

namespace {

bool exact(const fido_addr& a) {
  return a.zone != ADDR_ALL && a.net != ADDR_ALL && a.node != ADDR_ALL && a.point != ADDR_ALL;
}

std::string heading(const nodelist_set& set) {
  std::string names;
  for (const nodelist_file& file : set.files) names += (names.empty() ? "" : ", ") + printable(file.path);
  return "Links against the nodelist " + names + ":";
}

// One line for the address when the nodelist has something to say of it.
std::size_t name_link(const nodelist_set& set, const std::string& what, const fido_addr& addr) {
  if (!exact(addr)) return 0;
  const std::string trouble = link_trouble(set, addr);
  if (trouble.empty()) return 0;
  const fido_addr looked_up = looked_up_address(set, addr);
  std::string shown = what + " " + written_addr(addr);
  if (!(looked_up == addr)) shown += std::string(" (its boss ") + written_addr(looked_up) + ")";
  std::printf("%s: %s\n", shown.c_str(), trouble.c_str());
  return 1;
}

}  // namespace

int check_links_in_nodelist() {
  if (!nodelist_known()) return 0;
  const nodelist_set& set = loaded_nodelists();
  std::fflush(stdout);
  for (const std::string& failure : set.failures) std::fprintf(stderr, "kelpset: nodelist %s\n", printable(failure).c_str());
  if (set.files.empty()) return 2;
  std::printf("\n%s\n", heading(set).c_str());
  std::size_t named = 0;
  for (const nodecfg& node : tosser_cfg.nodecfgs) named += name_link(set, "node", node.addr);
  // A route target or a hub many records share is named once.
  std::set<std::uint64_t> seen;
  for (const nodecfg& node : tosser_cfg.nodecfgs)
    if (node.route.zone != 0 && seen.insert(address_key(node.route)).second)
      named += name_link(set, "ROUTE_TO", node.route);
  seen.clear();
  for (const echolist& list : tosser_cfg.echolists)
    if (list.hub.zone != 0 && seen.insert(address_key(list.hub)).second)
      named += name_link(set, "echo list hub", list.hub);
  if (named == 0)
    std::printf("The nodelist lists every link, route and hub, none Down or Hold.\n");
  else
    std::printf("The nodelist names %zu %s.\n", named, named == 1 ? "link" : "links");
  std::size_t bad = 0;
  for (const nodelist_file& file : set.files) bad += file.bad_lines;
  if (bad != 0) std::printf("(%zu lines of the nodelist were not understood and skipped.)\n", bad);
  std::fflush(stdout);
  return named == 0 ? 0 : CHECK_NODELIST_NAMES;
}
