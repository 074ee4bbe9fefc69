// The tosser's configuration as it lives in memory: the one global record
// `tosser_cfg` with its tables of nodes, archive programs and echo lists,
// FidoNet addresses in text form, and the reader and writer of KELPMAIL.CFG.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// ---- FidoNet addresses ----------------------------------------------------
constexpr std::uint16_t ADDR_ALL = 0xFFFF;

struct fido_addr {
  std::uint16_t zone, net, node, point;
  bool operator==(const fido_addr&) const = default;
};

// An address as one number (every part kept), for hashing and ordering.
constexpr std::uint64_t address_key(const fido_addr& a) {
  return (std::uint64_t{a.zone} << 48) | (std::uint64_t{a.net} << 32) | (std::uint64_t{a.node} << 16) | a.point;
}

// ---- option bits of tosser_cfg.misc ----------------------------------------
constexpr std::uint32_t STORE_SEENBY = 0x00000040;
constexpr std::uint32_t STORE_PATH = 0x00000080;
constexpr std::uint32_t STORE_KLUDGE = 0x00000100;
constexpr std::uint32_t CHECKMEM = 0x00001000;
constexpr std::uint32_t FLO_MAILER = 0x01000000;
constexpr std::uint32_t FUZZY_ZONE = 0x04000000;
constexpr std::uint32_t SECURE_ECHOMAIL = 0x10000000;
constexpr std::uint32_t ELIST_ONLY = 0x20000000;

// ---- loggable items of tosser_cfg.log_mask ----------------------------------
constexpr std::uint32_t LOG_AREAFIX = 0x00000001;
constexpr std::uint32_t LOG_IMPORTED = 0x00000002;
constexpr std::uint32_t LOG_PACKETS = 0x00000004;
constexpr std::uint32_t LOG_SECURITY = 0x00000008;
constexpr std::uint32_t LOG_GRUNGED = 0x00000010;
constexpr std::uint32_t LOG_PRIVATE = 0x00000020;
constexpr std::uint32_t LOG_AREA_TOTALS = 0x00000040;
constexpr std::uint32_t LOG_TOTALS = 0x00000080;
constexpr std::uint32_t LOG_PACKING = 0x00000100;
constexpr std::uint32_t LOG_ROUTING = 0x00000200;
constexpr std::uint32_t LOG_DUPES = 0x01000000;
constexpr std::uint32_t LOG_CIRCULAR = 0x02000000;
constexpr std::uint32_t LOG_IGNORED = 0x04000000;
constexpr std::uint32_t LOG_UNKNOWN = 0x08000000;
constexpr std::uint32_t LOG_ALL = 0xFFFFFFFF;
constexpr std::uint32_t LOG_DEFAULT = 0x00FFFFFF;
constexpr std::uint32_t LOG_NONE = 0;

// ---- node attributes ------------------------------------------------------------
constexpr std::uint16_t ATTR_HOLD = 0x0001;
constexpr std::uint16_t ATTR_CRASH = 0x0002;
constexpr std::uint16_t ATTR_DIRECT = 0x0004;
constexpr std::uint16_t ATTR_PASSIVE = 0x0008;
constexpr std::uint16_t ATTR_SEND_NOTIFY = 0x0010;

constexpr std::uint16_t ARCTYPE_NONE = 0xFFFF;
constexpr std::uint16_t PKT_TYPE_2PLUS = 0;
constexpr std::uint16_t PKT_TYPE_2_2 = 1;
constexpr std::uint16_t PKT_TYPE_2 = 2;

// ---- echo list options ------------------------------------------------------------
constexpr std::uint16_t NOFWD = 0x0001;

// ---- find_nodecfg modes -----------------------------------------------------------
constexpr std::uint16_t FIND_EXACT_THEN_WILD = 0;
constexpr std::uint16_t FIND_EXACT = 1;
constexpr std::uint16_t FIND_WILD = 2;

// A record's place in its table as the file was read (the nth node, archive
// program or echo list the reader made), so that a save can find the lines
// that gave it; NOT_READ for a record made in the editor.
constexpr std::uint32_t NOT_READ = 0xFFFFFFFF;

// An Areafix flag: at most 4 characters and the NUL.
struct areafix_flag {
  char text[5];
};

// The tables are vectors: records keep their order and a change adds or
// removes exactly one record, but there is no 64 KiB cap on a table.
struct nodecfg {
  fido_addr addr;
  fido_addr route;      // zone 0 = no route
  std::uint16_t arctype;  // index into arcdefs, or ARCTYPE_NONE
  std::uint16_t pkttype;
  std::uint16_t attr;
  char password[26];    // Areafix password
  char pktpwd[9];       // packet password
  std::vector<areafix_flag> flags;
  std::uint32_t origin = NOT_READ;
  std::size_t numflags() const { return flags.size(); }
};

struct arcdef {
  char name[26];
  char hexid[26];
  char pack[81];
  char unpack[81];
  std::uint16_t offset;
  std::uint32_t origin = NOT_READ;
};

struct echolist {
  char path[129];
  std::uint16_t misc;   // NOFWD
  std::vector<areafix_flag> flags;
  fido_addr hub;        // zone 0 = none
  char password[72];
  std::uint32_t origin = NOT_READ;
  std::size_t numflags() const { return flags.size(); }
};

struct tosser_config {
  char inbound[82];
  char secure_inbound[82];
  char outbound[82];
  char areafile[128];
  char logfile[128];
  std::string cfg_path;  // as given, upper-cased: the title and the messages; held whole
  std::string cfg_file;  // the file cfg_path names, found once at start: the one read and saved
  std::uint32_t pktsize;
  std::uint32_t arcsize;
  std::uint32_t log_mask;
  std::uint16_t notify;
  std::vector<arcdef> arcdefs;
  std::vector<nodecfg> nodecfgs;
  std::vector<echolist> echolists;
  std::uint8_t swap = 1;
  std::uint32_t misc;

  std::size_t total_arcdefs() const { return arcdefs.size(); }
  std::size_t total_nodecfgs() const { return nodecfgs.size(); }
  std::size_t total_echolists() const { return echolists.size(); }
};

extern tosser_config tosser_cfg;

// Back to the start state: every field zero, every table empty, swap 1.
void reset_tosser_cfg();

// ---- addresses ------------------------------------------------------------------
char* cut_at_blank(char* text);
fido_addr parse_addr(const char* text);
const char* format_addr(const fido_addr& addr);  // static buffer, overwritten by the next call
// An address as the file keeps it and the editor shows it: format_addr's
// text, or, for an address whose parts below an ALL matter, every part
// spelled out (ALL:2/3, 1:5/ALL.3, 2:ALL/7), which reads back part for part,
// so no two records look alike. A static buffer, overwritten by the next
// call of either function.
const char* written_addr(const fido_addr& addr);
std::size_t find_nodecfg(const fido_addr& addr, std::uint16_t mode);

// ---- file access flags (the platform's low-level open flags) ----------------------
constexpr std::uint16_t ACCESS_READ = 0x0001;
constexpr std::uint16_t ACCESS_WRITE = 0x0002;
constexpr std::uint16_t ACCESS_READ_WRITE = 0x0004;
constexpr std::uint16_t ACCESS_DENY_NONE = 0x0040;
constexpr std::uint16_t ACCESS_CREATE = 0x0100;
constexpr std::uint16_t ACCESS_TRUNCATE = 0x0200;
constexpr std::uint16_t ACCESS_APPEND = 0x0800;
constexpr std::uint16_t ACCESS_BINARY = 0x8000;

// ---- reading and writing ---------------------------------------------------------
int nopen(const char* path, std::uint16_t access);
std::FILE* open_stream(int* fd, const char* path, std::uint16_t access);
std::size_t add_nodecfg(const fido_addr& addr);
void read_cfg();

// ---- saving ----------------------------------------------------------------------
// A configuration file as read_cfg read it or a save found it: which file
// it was and the bytes it held, or that the path named no file.
struct cfg_snapshot {
  bool known = false;
  bool absent = false;
  std::uint64_t dev = 0;
  std::uint64_t ino = 0;
  std::string bytes;
};
extern cfg_snapshot cfg_as_read;

enum class save_result { ok, open_failed, write_failed, changed };
// Every field starts empty, so an outcome is built naming only what it sets
// ({.result = ..., .reason = ...}).
struct save_outcome {
  save_result result = save_result::ok;
  std::string reason{};  // the system's text for a failure, such as "Permission denied"
  cfg_snapshot found{};  // when changed: what the path names now, the change the user is asked about
  bool written_in_full = false;  // saved as the writer's whole text, not as the file patched
  std::string backup{};          // where the previous text went
  std::string failed_path{};     // the file that failed when it is not the configuration (its backup)
};

// What a save writes: the file as read with only the changed settings'
// lines rewritten, or the writer's whole text (in_full when the file was
// not in the writer's form: its comments and order are then gone).
struct save_text {
  std::string text;
  bool in_full = false;
  bool read_back = false;    // text was read back and gives every setting held
  std::string not_kept{};    // with in_full: what the patched text would not have kept (settings_not_kept)
};
save_text text_to_save();
// The settings that `text`, read back, would not give as tosser_cfg holds
// them, by name ("inbound", "node 1:2/3 pktpwd"; no values, which may be
// passwords), one a line; empty when it gives back every one.
std::string settings_not_kept(const std::string& text);
// What a save of `text` would lose: its not_kept when it is the writer's
// whole text in place of the file patched, else the settings it would not
// give back (read back only when text_to_save has not done so).
std::string settings_lost(const save_text& text);
// How often a patched text did not read back as the settings held and the
// writer's whole text was saved instead.
extern unsigned long patch_fallbacks;

// Notes the writer's text of the settings as read, for settings_changed
// (read_cfg does, once the file is read).
void remember_settings_as_read();
// Whether a save would write anything other than the settings as read.
bool settings_changed();
// How long a quiet read (quiet_read.h) and a save wait for another program
// to let go of the file, in milliseconds: 0, not at all, for the editor,
// whose read retries as nopen does; the scripting commands wait.
extern int file_lock_wait_ms;
// Saves tosser_cfg over cfg_path. With expected, a file that is not the
// expected one (cfg_as_read at first, then what the user agreed to
// overwrite) is left alone and the result is changed; null overwrites.
// A text that is the expected file's bytes already is not written: no
// backup, the file and its modification time stay as they are.
save_outcome save_cfg(const cfg_snapshot* expected);
// The same with the text already made (text_to_save).
save_outcome save_cfg_text(const save_text& text, const cfg_snapshot* expected);
// Attribute 7, a cleared screen, "Error opening PATH" or "Error writing
// PATH", and the reason on the next line.
void report_save_failure(const save_outcome& outcome);
// Saves with overwrite and reports a failure: 0 when saved, 1 when not.
int write_cfg();

// kelpset --check: lists on the standard output every line of the file that
// the reader reads otherwise than written, then a summary and the tables past
// the tosser's limits; writes nothing. Returns 0 when every line is read as
// written and every table fits, 1 otherwise, 2 when the file cannot be read.
// shown names file in the messages.
int check_cfg(const std::string& shown, const std::string& file);
