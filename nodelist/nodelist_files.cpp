// Where the nodelists are (--nodelist, KELPSET_NODELIST), reading them on
// first use, and looking an address up in them.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <limits>

#include "nodelist/nodelist.h"

// The order here is the order in which find_in_nodelists searches the files.
std::vector<std::string> nodelist_paths;

namespace {

// Empty until the first loaded_nodelists call; forget_nodelists empties it again.
std::optional<nodelist_set> loaded;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// NODELIST.nnn: a day number as the extension, in any case.
bool is_day_numbered(const char* name, bool& packed) {
  // strncasecmp matches the nine-character prefix "NODELIST." in any case.
  if (strncasecmp(name, "NODELIST.", 9) != 0) return false;
  const char* ext = name + 9;
  if (std::strlen(ext) != 3) return false;
  // A packed nodelist keeps the day's last two digits behind a letter: .Z23, .A23.
  packed = !is_digit(ext[0]) && is_digit(ext[1]) && is_digit(ext[2]);
  // `packed` is written only after the length check. "NODELIST.123" gives true and not packed,
  // "NODELIST.Z23" gives true and packed, and "NODELIST.ABC" gives false.
  return packed || (is_digit(ext[0]) && is_digit(ext[1]) && is_digit(ext[2]));
}

// The archive formats a nodelist is sent in, by their first bytes.
bool looks_packed(const std::string& head) {
  static const std::string_view signatures[] = {"PK\x03\x04", "\x60\xEA", "Rar!", "\x1F\x8B", "7z\xBC\xAF",
                                                "BZh", "\xFD" "7zXZ"};
  // A head shorter than a signature compares unequal, so a short file is never taken as packed by
  // these.
  for (std::string_view s : signatures)
    if (head.compare(0, s.size(), s) == 0) return true;
  // LHA is known by bytes 2 to 4, so at least five bytes are needed.
  return head.size() > 4 && head[2] == '-' && head[3] == 'l' && (head[4] == 'h' || head[4] == 'z');  // LHA
}

// Keeps the newest plain and the newest packed day-numbered file apart; the packed one refuses the
// directory only when no plain one exists or it is strictly newer.
std::string newest_in_directory(const std::string& dir, std::string& why) {
  DIR* d = opendir(dir.c_str());
  if (!d) {
    why = std::strerror(errno);
    return {};
  }
  std::string newest, newest_packed;
  timespec newest_time{}, packed_time{};
  // Seconds are compared first, then nanoseconds; equal times are not later, so the first file
  // read keeps its place.
  auto later = [](const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
  };
  while (const dirent* e = readdir(d)) {
    bool packed = false;
    if (!is_day_numbered(e->d_name, packed)) continue;
    const std::string path = dir + "/" + e->d_name;
    struct stat st {};
    // stat follows links; names that fail or are not regular files are skipped without a word.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::string& best = packed ? newest_packed : newest;
    timespec& best_time = packed ? packed_time : newest_time;
    if (best.empty() || later(st.st_mtim, best_time)) {
      best = path;
      best_time = st.st_mtim;
    }
  }
  closedir(d);
  // With NODELIST.123 changed at time 10 and NODELIST.Z24 at 20, the directory is refused; if the
  // plain file's time were 20, it would be given.
  if (!newest_packed.empty() && (newest.empty() || later(packed_time, newest_time))) {
    why = newest_packed + " is packed; unpack it, nodelists are read as plain text";
    return {};
  }
  // `why` is set only when the path returned is empty.
  if (newest.empty()) why = "no NODELIST.nnn in it";
  return newest;
}

// The whole file, mapped: no copy of its bytes, and pages the kernel may
// drop and read again. The mapping goes with the last entry that needs it.
bool map_whole(const std::string& path, std::shared_ptr<const char>& bytes, std::size_t& size, std::string& why) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  // Sizes at or above the uint32 maximum are refused, since an entry keeps its line start as a
  // uint32.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<unsigned long long>(st.st_size) >= std::numeric_limits<std::uint32_t>::max()) {
    close(fd);
    why = "not a regular file of a nodelist's size";
    return false;
  }
  size = static_cast<std::size_t>(st.st_size);
  // mmap refuses a length of zero, so an empty file gets an empty literal with a deleter that does
  // nothing.
  if (size == 0) {
    close(fd);
    bytes = std::shared_ptr<const char>("", [](const char*) {});
    return true;
  }
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // The descriptor may be closed at once; the mapping stays until munmap.
  close(fd);
  if (map == MAP_FAILED) {
    why = std::strerror(errno);
    return false;
  }
  // The deleter keeps the size for munmap, so the mapping lives as long as any copy of `bytes`.
  bytes = std::shared_ptr<const char>(static_cast<const char*>(map), [size](const char* p) {
    munmap(const_cast<char*>(p), size);
  });
  return true;
}

}  // namespace

void add_nodelist_paths_from_environment() {
  const char* value = std::getenv("KELPSET_NODELIST");
  if (value == nullptr) return;
  const std::string_view all(value);
  std::size_t start = 0;
  // Using <= lets a piece after the last ':' be read; empty pieces are skipped, so "a::b:" adds
  // only "a" and "b".
  while (start <= all.size()) {
    std::size_t end = all.find(':', start);
    if (end == std::string_view::npos) end = all.size();
    if (end > start) nodelist_paths.emplace_back(all.substr(start, end - start));
    start = end + 1;
  }
}

bool nodelist_known() { return !nodelist_paths.empty(); }

std::string nodelist_file_of(const std::string& path, std::string& why) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    why = std::strerror(errno);
    return {};
  }
  // A plain file is refused as packed only by its name here; its first bytes are checked later, in
  // loaded_nodelists.
  if (S_ISDIR(st.st_mode)) return newest_in_directory(path, why);
  const char* base = std::strrchr(path.c_str(), '/');
  bool packed = false;
  if (is_day_numbered(base ? base + 1 : path.c_str(), packed) && packed) {
    why = "packed; unpack it, nodelists are read as plain text";
    return {};
  }
  return path;
}

bool nodelist_set::has_points() const {
  for (const nodelist_file& file : files)
    if (file.has_points) return true;
  return false;
}

const nodelist_set& loaded_nodelists() {
  // Only the first call reads; later calls return the same set even if nodelist_paths has changed,
  // until forget_nodelists.
  if (loaded) return *loaded;
  loaded.emplace();
  for (const std::string& path : nodelist_paths) {
    std::string why;
    std::shared_ptr<const char> bytes;
    std::size_t size = 0;
    const std::string file = nodelist_file_of(path, why);
    // Each path that gives no file is recorded with its reason and the rest are still read.
    if (file.empty() || !map_whole(file, bytes, size, why)) {
      loaded->failures.push_back(path + ": " + why);
      continue;
    }
    // At most the first 8 bytes are checked; an empty file gives an empty head and is read as an
    // empty nodelist.
    if (looks_packed(std::string(bytes.get(), std::min<std::size_t>(size, 8)))) {
      loaded->failures.push_back(file + ": packed; unpack it, nodelists are read as plain text");
      continue;
    }
    // The bytes move into the nodelist_file, so its text and entries keep the mapping alive.
    loaded->files.push_back(read_nodelist_bytes(std::move(bytes), size, file));
  }
  return *loaded;
}

void forget_nodelists() { loaded.reset(); }

// An entry of a segment without a Zone line has zone 0: it stands for its
// net and node in any zone.
std::optional<nodelist_hit> find_in_nodelists(const nodelist_set& set, const fido_addr& addr) {
  // The first match wins, file by file in the order given, then entry by entry in file order.
  for (const nodelist_file& file : set.files)
    for (const nodelist_entry& entry : file.entries) {
      const fido_addr& a = entry.addr;
      if (a.net == addr.net && a.node == addr.node && a.point == addr.point && (a.zone == addr.zone || a.zone == 0))
        return nodelist_hit{&file, &entry};
    }
  return std::nullopt;
}

fido_addr looked_up_address(const nodelist_set& set, const fido_addr& addr) {
  // With no point list loaded, 2:5020/100.5 is looked up as 2:5020/100.0.
  if (addr.point == 0 || set.has_points()) return addr;
  return {addr.zone, addr.net, addr.node, 0};
}

std::string link_trouble(const nodelist_set& set, const fido_addr& addr) {
  const auto hit = find_in_nodelists(set, looked_up_address(set, addr));
  if (!hit) return "not in the nodelist";
  const nodelist_status status = hit->entry->status;
  // Only Down and Hold count as trouble; Pvt, Hub and other listed entries give no text.
  if (status == nodelist_status::down || status == nodelist_status::hold)
    return std::string(status_keyword(status)) + " in the nodelist";
  return {};
}
