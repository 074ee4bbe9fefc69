// The FidoNet nodelist beside the configuration: which system an address
// is, whether it is Down or Hold, which host a link dials. A nodelist (or a
// regional segment, or a point list) is read on first use, never at start:
// its text is kept whole and each entry is its address, status and the
// place of its line, so a nodelist of the whole network costs little more
// memory than its bytes. The configuration does not depend on this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"

// An entry's keyword: the status of a node, or what a line makes it.
enum class nodelist_status : std::uint8_t { zone, region, host, hub, pvt, hold, down, node, point };

// "Zone", "Region", "Host", "Hub", "Pvt", "Hold", "Down", "" or "Point".
const char* status_keyword(nodelist_status status);

struct nodelist_entry {
  fido_addr addr;
  std::uint32_t line_start;   // where the entry's line begins in the file's text
  std::uint16_t line_length;  // without its line end
  nodelist_status status;
};

// The fields of an entry's line, underscores in name, location and sysop
// read as blanks. Bytes stay as the file has them (code page 437).
struct nodelist_fields {
  std::string name, location, sysop, phone, speed;
  std::vector<std::string> flags;
};

// Why a line was skipped.
enum class bad_line_kind : std::uint8_t { too_few_fields, not_a_number, unknown_keyword, nul_byte, too_long, no_net };

struct nodelist_file {
  std::string path;
  std::shared_ptr<const char> bytes;  // the file's bytes: mapped from the file, or held
  std::string_view text;             // the bytes up to a ^Z
  std::vector<nodelist_entry> entries;
  std::size_t lines = 0;      // every line, comments and bad ones included
  std::size_t bad_lines = 0;  // skipped
  bool has_points = false;    // a point list, or a nodelist with Point lines
};

// The longest line the format allows, without its line end.
constexpr std::size_t nodelist_line_most = 157;

// Where the reader stands between lines: the zone, net and node the lines
// so far give, and the boss of a point list.
struct nodelist_cursor {
  std::uint16_t zone = 0;  // 0: a segment without a Zone line
  std::optional<std::uint16_t> net;
  std::optional<std::uint16_t> node;  // the last node, for Point lines
  std::optional<fido_addr> boss;      // under a Boss line
};

enum class line_result { entry, skipped, bad };

// One line without its line end: an entry, a line that makes none (blank,
// comment, Boss), or a bad one (`why`).
line_result read_nodelist_line(std::string_view line, nodelist_cursor& at, nodelist_entry& entry, bad_line_kind& why);

// The text of a whole file read into its entries; bad lines skipped and counted.
nodelist_file read_nodelist_text(std::string_view text, std::string path = {});
// The same over bytes the file keeps (a mapping of the file).
nodelist_file read_nodelist_bytes(std::shared_ptr<const char> bytes, std::size_t size, std::string path);

// An entry's line and its fields.
std::string_view entry_line(const nodelist_file& file, const nodelist_entry& entry);
nodelist_fields entry_fields(const nodelist_file& file, const nodelist_entry& entry);
// The Internet host an entry's flags give (IBN:host, INA:host), or empty.
std::string internet_host(const std::vector<std::string>& flags);

// ---- where the nodelists are, and reading them on first use -----------------------------

// The paths given (--nodelist, KELPSET_NODELIST), in order. Empty: no nodelist.
extern std::vector<std::string> nodelist_paths;
// The paths of KELPSET_NODELIST (':'-separated) added after those given.
void add_nodelist_paths_from_environment();
bool nodelist_known();

// A path given: the file itself, or in a directory the newest NODELIST.nnn
// by modification time. Empty with `why` set when there is none, or when
// it is packed (an archive is not read).
std::string nodelist_file_of(const std::string& path, std::string& why);

struct nodelist_set {
  std::vector<nodelist_file> files;
  std::vector<std::string> failures;  // a path that gave no nodelist, and why
  bool has_points() const;
};

// Every nodelist given, read at the first call and kept.
const nodelist_set& loaded_nodelists();
// Forgets what was read (tests).
void forget_nodelists();

struct nodelist_hit {
  const nodelist_file* file;
  const nodelist_entry* entry;
};
// The first entry of that exact address in the nodelists, in the order given.
std::optional<nodelist_hit> find_in_nodelists(const nodelist_set& set, const fido_addr& addr);

// What a link's address is looked up as: the address itself, or the boss
// of a point when no point list is known.
fido_addr looked_up_address(const nodelist_set& set, const fido_addr& addr);

// The entry's name, location or sysop holds `query` as text.
bool entry_holds_text(const nodelist_file& file, const nodelist_entry& entry, std::string_view query);

// Text holds `query` without regard to case, blanks and underscores alike.
bool holds_as_text(std::string_view text, std::string_view query);

// What the nodelist says against a link: "not in the nodelist", "Down in
// the nodelist", "Hold in the nodelist", or empty when it is listed and up.
// A point is looked up as its boss when no point list is known.
std::string link_trouble(const nodelist_set& set, const fido_addr& addr);
