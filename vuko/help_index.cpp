// The help index search: the first record whose name (letters compared
// without regard to case) and line match the help key gives the offset of
// the text in the help data file.
#include "vuko/help_index.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

#include "platform/platform.h"
#include "vuko/vuko.h"

namespace {

// A descriptor closed when it goes out of scope.
struct open_file {
  int fd;
  explicit open_file(const char* path)
      : fd(plat::open_shared(plat::resolve_path(path).c_str(), O_RDONLY, plat::share_deny_write)) {}
  ~open_file() {
    if (fd >= 0) ::close(fd);
  }
  open_file(const open_file&) = delete;
  open_file& operator=(const open_file&) = delete;
  explicit operator bool() const { return fd >= 0; }
};

// Reads up to n bytes, going on after short reads; the count actually read.
std::size_t read_up_to(int fd, void* into, std::size_t n) {
  auto* p = static_cast<unsigned char*>(into);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::read(fd, p + done, n - done);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

help_index_record decode_record(const unsigned char* raw) {
  help_index_record r{};
  std::memcpy(r.file_name, raw, sizeof r.file_name);
  r.line = static_cast<std::uint16_t>(raw[12] | raw[13] << 8);
  const std::uint32_t offset = static_cast<std::uint32_t>(raw[14]) | static_cast<std::uint32_t>(raw[15]) << 8 |
                               static_cast<std::uint32_t>(raw[16]) << 16 | static_cast<std::uint32_t>(raw[17]) << 24;
  r.offset = static_cast<std::int32_t>(offset);
  return r;
}

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The record's name (at most 12 bytes, ended by a NUL if shorter) against
// the key, letters compared without regard to case.
bool same_name(const char (&name)[12], const char* key) {
  for (std::size_t i = 0; i < sizeof name; ++i) {
    if (fold(name[i]) != fold(key[i])) return false;
    if (name[i] == '\0') return true;
  }
  return key[sizeof name] == '\0';
}

std::optional<std::int32_t> find_offset(int fd, const char* key_file, std::uint16_t key_line) {
  unsigned char raw[HELP_INDEX_RECORD_BYTES];
  while (read_up_to(fd, raw, sizeof raw) == sizeof raw) {
    const help_index_record r = decode_record(raw);
    if (r.line == key_line && same_name(r.file_name, key_file)) return r.offset;
  }
  return std::nullopt;  // a short last record matches nothing
}

// The text at offset, ended by its NUL or by the last byte actually read.
void read_help_data(int fd, std::int32_t offset, char* text) {
  std::size_t got = 0;
  if (offset >= 0 && ::lseek(fd, offset, SEEK_SET) == offset) got = read_up_to(fd, text, HELP_TEXT_BYTES - 1);
  text[got] = '\0';
}

}  // namespace

void help_text_from_files(char* text) {
  const char* key_file = help_key_file ? help_key_file : "";
  std::optional<std::int32_t> offset;
  {
    open_file index(help_index_path);
    if (!index) {
      std::snprintf(text, HELP_TEXT_BYTES, "\2 ERROR \2 Cannot open help index:\r\n          %s", help_index_path);
      return;
    }
    offset = find_offset(index.fd, key_file, help_key_line);
  }
  if (!offset) {
    std::snprintf(text, HELP_TEXT_BYTES, "\2 ERROR \2 Cannot locate help key (%s:%u) in:\r\n         %s", key_file,
                  static_cast<unsigned>(help_key_line), help_index_path);
    return;
  }
  open_file data(help_data_path);
  if (!data) {
    std::snprintf(text, HELP_TEXT_BYTES, "\2 ERROR \2 Cannot open help file:\r\n          %s", help_data_path);
    return;
  }
  read_help_data(data.fd, *offset, text);
}
