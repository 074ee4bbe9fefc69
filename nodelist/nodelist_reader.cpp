// The reader of nodelist and point-list lines:
//   keyword,number,name,location,sysop,phone,speed[,flags...]
// Zone sets the zone (and its net), Region and Host the net, Hub and the
// other node keywords are nodes of the current net, Point lines points of
// the last node, and under a Boss,Z:N/F line the lines are that node's
// points. Comments begin with ';'; ^Z ends the file.
#include <cstring>

#include "nodelist/nodelist.h"

namespace {

struct keyword_row {
  const char* word;
  nodelist_status status;
};
constexpr keyword_row keywords[] = {{"Zone", nodelist_status::zone}, {"Region", nodelist_status::region},
                                    {"Host", nodelist_status::host}, {"Hub", nodelist_status::hub},
                                    {"Pvt", nodelist_status::pvt},   {"Hold", nodelist_status::hold},
                                    {"Down", nodelist_status::down}, {"Point", nodelist_status::point}};

bool same_ignoring_case(std::string_view a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    char d = b[i];
    if (d >= 'A' && d <= 'Z') d = static_cast<char>(d - 'A' + 'a');
    if (c != d) return false;
  }
  return true;
}

// A number of the format: decimal digits, below 65535 (which would read as ALL).
std::optional<std::uint16_t> number_of(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value >= ADDR_ALL) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// Boss,Z:N/F (a point number is no part of a boss).
std::optional<fido_addr> boss_of(std::string_view text) {
  const std::size_t colon = text.find(':'), slash = text.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon) return std::nullopt;
  const auto zone = number_of(text.substr(0, colon));
  const auto net = number_of(text.substr(colon + 1, slash - colon - 1));
  const auto node = number_of(text.substr(slash + 1));
  if (!zone || !net || !node) return std::nullopt;
  return fido_addr{*zone, *net, *node, 0};
}

// The field at `from` up to the next comma; `from` moves past it. Past the
// last field (a line that ends too soon), the field is empty.
std::string_view next_field(std::string_view line, std::size_t& from) {
  if (from > line.size()) return {};
  const std::size_t comma = line.find(',', from);
  const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
  const std::string_view field = line.substr(from, end - from);
  from = comma == std::string_view::npos ? line.size() + 1 : comma + 1;
  return field;
}

// How many fields the line has, counting at most `most`.
std::size_t field_count(std::string_view line, std::size_t most) {
  std::size_t n = 1;
  for (std::size_t at = line.find(','); at != std::string_view::npos && n < most; at = line.find(',', at + 1)) ++n;
  return n;
}

line_result bad(bad_line_kind kind, bad_line_kind& why) {
  why = kind;
  return line_result::bad;
}

std::optional<nodelist_status> status_of(std::string_view word) {
  if (word.empty()) return nodelist_status::node;
  for (const keyword_row& row : keywords)
    if (same_ignoring_case(word, row.word)) return row.status;
  return std::nullopt;
}

}  // namespace

const char* status_keyword(nodelist_status status) {
  switch (status) {
    case nodelist_status::zone: return "Zone";
    case nodelist_status::region: return "Region";
    case nodelist_status::host: return "Host";
    case nodelist_status::hub: return "Hub";
    case nodelist_status::pvt: return "Pvt";
    case nodelist_status::hold: return "Hold";
    case nodelist_status::down: return "Down";
    case nodelist_status::node: return "";
    case nodelist_status::point: return "Point";
  }
  return "";
}

line_result read_nodelist_line(std::string_view line, nodelist_cursor& at, nodelist_entry& entry,
                               bad_line_kind& why) {
  if (line.size() > nodelist_line_most) return bad(bad_line_kind::too_long, why);
  if (line.find('\0') != std::string_view::npos) return bad(bad_line_kind::nul_byte, why);
  if (line.empty() || line[0] == ';') return line_result::skipped;
  std::size_t from = 0;
  const std::string_view word = next_field(line, from);
  if (same_ignoring_case(word, "Boss")) {
    const auto boss = boss_of(next_field(line, from));
    if (!boss) return bad(bad_line_kind::not_a_number, why);
    at.boss = boss;
    return line_result::skipped;
  }
  const std::optional<nodelist_status> status = status_of(word);
  if (!status) return bad(bad_line_kind::unknown_keyword, why);
  if (field_count(line, 7) < 7) return bad(bad_line_kind::too_few_fields, why);
  const std::optional<std::uint16_t> number = number_of(next_field(line, from));
  if (!number) return bad(bad_line_kind::not_a_number, why);

  switch (*status) {
    case nodelist_status::zone:
      at = {*number, *number, std::nullopt, std::nullopt};
      entry.addr = {*number, *number, 0, 0};
      break;
    case nodelist_status::region:
    case nodelist_status::host:
      at.net = *number;
      at.node.reset();
      at.boss.reset();
      entry.addr = {at.zone, *number, 0, 0};
      break;
    case nodelist_status::point:
      if (at.boss) {
        entry.addr = *at.boss;
      } else {
        if (!at.net || !at.node) return bad(bad_line_kind::no_net, why);
        entry.addr = {at.zone, *at.net, *at.node, 0};
      }
      entry.addr.point = *number;
      break;
    default:
      if (at.boss) {  // a point list: the lines are the boss's points
        entry.addr = *at.boss;
        entry.addr.point = *number;
        break;
      }
      if (!at.net) return bad(bad_line_kind::no_net, why);
      at.node = *number;
      entry.addr = {at.zone, *at.net, *number, 0};
      break;
  }
  // A point list's plain lines are points; their status stays their own.
  entry.status = *status == nodelist_status::node && entry.addr.point != 0 ? nodelist_status::point : *status;
  return line_result::entry;
}

nodelist_file read_nodelist_text(std::string_view text, std::string path) {
  std::shared_ptr<char[]> copy(new char[text.size() + 1]);
  text.copy(copy.get(), text.size());
  return read_nodelist_bytes(std::shared_ptr<const char>(copy, copy.get()), text.size(), std::move(path));
}

nodelist_file read_nodelist_bytes(std::shared_ptr<const char> bytes, std::size_t size, std::string path) {
  nodelist_file file;
  file.path = std::move(path);
  file.bytes = std::move(bytes);
  file.text = std::string_view(file.bytes.get(), size);
  if (const std::size_t eof = file.text.find('\x1A'); eof != std::string_view::npos) file.text = file.text.substr(0, eof);
  const std::string_view all(file.text);
  // As many entries as lines at most: one allocation, no copies as it grows.
  std::size_t lines = 1;
  for (std::size_t at = all.find('\n'); at != std::string_view::npos; at = all.find('\n', at + 1)) ++lines;
  file.entries.reserve(lines);
  nodelist_cursor at;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++file.lines;
    nodelist_entry entry{};
    bad_line_kind why{};
    switch (read_nodelist_line(line, at, entry, why)) {
      case line_result::entry:
        entry.line_start = static_cast<std::uint32_t>(start);
        entry.line_length = static_cast<std::uint16_t>(line.size());
        file.has_points = file.has_points || entry.addr.point != 0;
        file.entries.push_back(entry);
        break;
      case line_result::bad: ++file.bad_lines; break;
      case line_result::skipped: break;
    }
    start = end + 1;
  }
  return file;
}

std::string_view entry_line(const nodelist_file& file, const nodelist_entry& entry) {
  return file.text.substr(entry.line_start, entry.line_length);
}

nodelist_fields entry_fields(const nodelist_file& file, const nodelist_entry& entry) {
  const std::string_view line = entry_line(file, entry);
  std::vector<std::string> fields;
  for (std::size_t from = 0; from <= line.size();) fields.emplace_back(next_field(line, from));
  fields.resize(std::max<std::size_t>(fields.size(), 7));
  for (std::size_t i = 2; i <= 4; ++i)
    for (char& c : fields[i])
      if (c == '_') c = ' ';
  nodelist_fields out{fields[2], fields[3], fields[4], fields[5], fields[6], {}};
  for (std::size_t i = 7; i < fields.size(); ++i)
    if (!fields[i].empty()) out.flags.push_back(fields[i]);
  return out;
}

// IBN:host or IBN:host:port names the binkp host; IBN:port alone does not;
// INA:host names the host of every Internet flag.
std::string internet_host(const std::vector<std::string>& flags) {
  std::string ina;
  for (const std::string& flag : flags) {
    const std::size_t colon = flag.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = flag.substr(0, colon), value = flag.substr(colon + 1);
    if (value.empty()) continue;
    if (same_ignoring_case(key, "IBN") && value.find_first_not_of("0123456789") != std::string::npos)
      return value;
    if (same_ignoring_case(key, "INA") && ina.empty()) ina = value;
  }
  return ina;
}

namespace {

// Where the nth comma of a line stands, or npos.
std::size_t comma_at(std::string_view line, int n) {
  std::size_t at = std::string_view::npos;
  for (int i = 0; i < n; ++i)
    if ((at = line.find(',', at + 1)) == std::string_view::npos) break;
  return at;
}

}  // namespace

// The name, location and sysop are fields 3 to 5 (after the second comma,
// before the fifth): a text only the keyword, number or phone hold is no match.
bool entry_holds_text(const nodelist_file& file, const nodelist_entry& entry, std::string_view query) {
  const std::string_view line = entry_line(file, entry);
  const std::size_t first = comma_at(line, 2), last = comma_at(line, 5);
  if (first == std::string_view::npos) return false;
  return holds_as_text(line.substr(first + 1, last == std::string_view::npos ? last : last - first - 1), query);
}

bool holds_as_text(std::string_view text, std::string_view query) {
  auto fold = [](char c) {
    if (c == '_') return ' ';
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c;
  };
  if (query.empty()) return true;
  if (query.size() > text.size()) return false;
  for (std::size_t i = 0; i + query.size() <= text.size(); ++i) {
    std::size_t j = 0;
    while (j < query.size() && fold(text[i + j]) == fold(query[j])) ++j;
    if (j == query.size()) return true;
  }
  return false;
}
