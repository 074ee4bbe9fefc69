// The patching save. The file is read again with the reader noting which
// piece gave which setting (reader_trace.h); the settings it gives are
// compared with the settings held now, record by record (a record keeps
// the place the file gave it, `origin`, through every edit); and only the
// pieces whose settings differ are changed:
// - a setting of one line: its last line is rewritten, or all its lines go
//   when the writer writes none; a new one goes where the writer puts it;
// - a node joining a group (a mail status, a program's USEPACKER, a route)
//   goes onto a line of that group after the node before it in the table,
//   while the line stays within what the reader takes, else on a new line;
//   one leaving it has its address taken out of every such line;
// - a record's own line (PKTPWD, PKTTYPE, AREAFIX, ECHOLIST, a PACKER block)
//   is rewritten where it is, or removed, or a new one is put after the
//   line of the record before it;
// - a node whose address changed has it changed wherever the file names it.
// Flags and addresses on a line that stays keep their spelling and spacing.
// The file's lines and the trace's pieces by line are the patch_index; the
// edits and new lines the passes decide are the patch_plan; render() makes
// the text of the two.
#include "config/write/patch.h"

#include <dtl/dtl.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "config/config_internal.h"
#include "config/write/piece_edit.h"
#include "config/read/reader_trace.h"
#include "config/save/settings_compare.h"
#include "config/write/writer_lines.h"

namespace {

constexpr std::uint32_t NONE = 0xFFFFFFFF;
// The key under which a group line whose words have all left offers its
// place (after its head) to the first node that joins: above every node's place.
constexpr std::uint32_t EMPTIED_LINE = NONE - 1;

// ---- the file's lines ------------------------------------------------------

struct file_line {
  std::size_t begin, content_end, end;  // end: after the line end, if any
};

std::vector<file_line> lines_of(const std::string& file) {
  std::vector<file_line> lines;
  for (std::size_t at = 0; at < file.size();) {
    const std::size_t lf = file.find('\n', at);
    if (lf == std::string::npos) {
      lines.push_back({at, file.size(), file.size()});
      break;
    }
    const std::size_t content_end = (lf > at && file[lf - 1] == '\r') ? lf - 1 : lf;
    lines.push_back({at, content_end, lf + 1});
    at = lf + 1;
  }
  return lines;
}

// The line end new lines get: the file's own, CR LF when it has none.
std::string line_end_of(const std::string& file) {
  const std::size_t lf = file.find('\n');
  if (lf == std::string::npos) return "\r\n";
  return (lf > 0 && file[lf - 1] == '\r') ? "\r\n" : "\n";
}


// ---- the file as read, and the plan of what changes ------------------------

// The file's lines and which pieces of the trace each holds.
struct patch_index {
  const std::string& file;
  const reading_trace& trace;
  std::vector<file_line> lines;
  std::string eol;  // the line end new lines get
  std::vector<std::uint32_t> line_first_piece, line_last_piece;

  std::string_view raw_piece(std::uint32_t p) const {
    const traced_piece& piece = trace.pieces[p];
    const file_line& line = lines[piece.line];
    return std::string_view(file).substr(line.begin + piece.offset, piece.length);
  }
  // A piece of a line longer than the reader takes.
  bool piece_is_split(std::uint32_t p) const {
    const std::uint32_t line = trace.pieces[p].line;
    return line_first_piece[line] != line_last_piece[line];
  }
};

struct new_line {
  std::string text;
  int rank;  // where the writer puts its keyword: new lines at one place go in this order
};

// What a save changes: the edits of pieces, and new lines before or after
// a piece's line or at the end (indexes into new_lines).
struct patch_plan {
  std::unordered_map<std::uint32_t, piece_edit> edits;
  // A deque: a group's overflow line is appended to through a pointer kept
  // while more lines are added, which a vector's growth would leave dangling.
  std::deque<new_line> new_lines;
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> before, after;
  std::vector<std::size_t> at_end;
};

// ---- the text ---------------------------------------------------------------
// The file's lines in order: each copied as it stands, or as its pieces
// with their edits, with the new lines planned before and after it.
class renderer {
 public:
  renderer(const patch_index& index, const patch_plan& plan) : index_(index), plan_(plan) {}
  friend std::string render(const patch_index& index, const patch_plan& plan);

 private:
  bool line_changes(std::uint32_t first, std::uint32_t last) const {
    for (std::uint32_t p = first; p <= last; ++p) {
      const auto e = plan_.edits.find(p);
      if (e != plan_.edits.end() && e->second.changes_text()) return true;
    }
    return false;
  }

  template <class M>
  static const std::vector<std::size_t>* lines_at(const M& map, std::uint32_t p) {
    const auto it = map.find(p);
    return it == map.end() ? nullptr : &it->second;
  }

  // Lines go out with their own line end; new lines with the file's. A
  // last line without a line end keeps none unless a line follows it.
  class output {
   public:
    output(std::string& out, const std::string& eol) : out_(out), eol_(eol) {}
    void line(std::string_view text, std::string_view ending) {
      if (open_) out_.append(eol_);
      out_.append(text).append(ending);
      open_ = ending.empty();
    }
    // Whole lines of the file as they stand; the file's last may have no end.
    void lines(std::string_view text) {
      if (text.empty()) return;
      if (open_) out_.append(eol_);
      out_.append(text);
      open_ = text.back() != '\n';
    }

   private:
    std::string& out_;
    const std::string& eol_;
    bool open_ = false;
  };

  void add_new_lines(output& out, const std::vector<std::size_t>* which) const {
    if (!which) return;
    for (std::size_t n : *which) out.line(plan_.new_lines[n].text, index_.eol);
  }

  // The file's lines that change or get new lines around them, in order.
  std::vector<std::uint32_t> touched_lines() const {
    std::vector<std::uint32_t> lines;
    for (const auto& [p, e] : plan_.edits)
      if (e.changes_text()) lines.push_back(index_.trace.pieces[p].line);
    for (const auto* around : {&plan_.before, &plan_.after})
      for (const auto& [p, which] : *around) lines.push_back(index_.trace.pieces[p].line);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
  }

  // What a rewritten or removed piece keeps of the text the reader does
  // not read, byte for byte: on the same line, or on a line of its own.
  struct kept_tail {
    std::string same_line, own_line;
  };

  // A rewritten piece keeps its tail from a tab, a NUL or a bare CR on:
  // after the new text where the reader still ignores it there (a tab and
  // a NUL end what it reads; after a bare CR it reads on, so a tab goes in
  // front unless the line is one value's), else, past what the reader
  // takes as one line, on a line of its own behind a tab, which the reader
  // reads as blank. A removed piece keeps what follows a bare CR (lines to
  // an editor that honours CR) that way; a note after a tab goes with it.
  kept_tail tail_kept(std::uint32_t p, const piece_edit& e) const {
    if (!e.removed && !e.rewritten) return {};
    const std::string_view raw = index_.raw_piece(p);
    const std::size_t at = raw.find_first_of(std::string_view("\t\r\0", 3));
    if (at == std::string_view::npos) return {};
    const std::string_view tail = raw.substr(at);
    const bool words_after_cr = tail[0] == '\r' && std::any_of(tail.begin(), tail.end(), [](char c) {
      return static_cast<unsigned char>(c) > ' ';
    });
    std::string own(tail[0] == '\r' ? 1 : 0, '\t');
    own.append(tail);
    if (e.removed) return {"", words_after_cr ? own : ""};
    // After a value the reader reads no further; a keyword alone ends only at a space.
    const bool reads_no_further = index_.trace.pieces[p].role == piece_role::setting && e.text.find(' ') != std::string::npos;
    const std::string same = (words_after_cr && !reads_no_further) ? own : std::string(tail);
    if (e.text.size() + same.size() <= MAX_LINE) return {same, ""};
    return {"", own};
  }

  void render_line(output& out, std::size_t l) const {
    const file_line& line = index_.lines[l];
    const std::string_view ending = std::string_view(index_.file).substr(line.content_end, line.end - line.content_end);
    const std::uint32_t first = index_.line_first_piece[l], last = index_.line_last_piece[l];
    add_new_lines(out, lines_at(plan_.before, first));
    if (!line_changes(first, last)) {
      out.line(std::string_view(index_.file).substr(line.begin, line.content_end - line.begin), ending);
    } else {
      // A line longer than the reader takes goes out as the pieces it read.
      const std::string_view piece_end = ending.empty() ? std::string_view(index_.eol) : ending;
      for (std::uint32_t p = first; p <= last; ++p) {
        const auto e = plan_.edits.find(p);
        const std::string_view end = p == last ? ending : piece_end;
        if (e == plan_.edits.end()) {
          out.line(index_.raw_piece(p), end);
          continue;
        }
        const kept_tail tail = tail_kept(p, e->second);
        if (!e->second.removed) out.line(render_piece(index_.raw_piece(p), e->second) + tail.same_line, end);
        if (!tail.own_line.empty()) out.line(tail.own_line, end);
      }
    }
    add_new_lines(out, lines_at(plan_.after, last));
  }

  // The lines that stay go out as one copy of the file's bytes between the
  // lines that change.
  std::string render() const {
    std::string text;
    text.reserve(index_.file.size() + index_.file.size() / 16 + 256);
    output out(text, index_.eol);
    std::size_t next = 0;
    for (std::uint32_t l : touched_lines()) {
      if (l > next) out.lines(std::string_view(index_.file).substr(index_.lines[next].begin, index_.lines[l].begin - index_.lines[next].begin));
      render_line(out, l);
      next = l + 1;
    }
    if (next < index_.lines.size()) out.lines(std::string_view(index_.file).substr(index_.lines[next].begin));
    add_new_lines(out, &plan_.at_end);
    return text;
  }


  const patch_index& index_;
  const patch_plan& plan_;
};

std::string render(const patch_index& index, const patch_plan& plan) { return renderer(index, plan).render(); }

// ---- what a node-list piece lists ------------------------------------------

enum class list_kind : std::uint8_t { none, status, usepacker, pkttype, route };

struct group_key {
  list_kind kind;
  std::uint64_t value;  // the status's index, the program, the type or the route
  bool operator<(const group_key& o) const { return kind != o.kind ? kind < o.kind : value < o.value; }
};

// A program as both records know it: its place as read, or its place now for
// one made in the editor, or none.
constexpr std::uint64_t PROGRAM_NONE = 0xFFFFFFFFFFFFFFFFull;
constexpr std::uint64_t NEW_PROGRAM = 1ull << 32;

// ---- a node's own lines -----------------------------------------------------
// The lines a node has of its own, one each: the keyword, the writer's line,
// and where a new one goes (after the same kind's line of the node before it,
// else by the keyword's rank). A new kind is added here and in the switches
// over own_kind, which have no default, so the compiler names every place.
enum class own_kind : std::uint8_t { pktpwd, pkttype, areafix };
constexpr std::size_t own_kinds = 3;

struct own_line_kind {
  const char* keyword;
  std::string (*line)(const nodecfg& n);  // "" when the node has none
};
const own_line_kind own_line_kinds[own_kinds] = {
    {"PKTPWD", pktpwd_line},
    {"PKTTYPE", pkttype_line},
    {"AREAFIX", areafix_line},
};
const own_line_kind& kind_of(own_kind k) { return own_line_kinds[static_cast<std::size_t>(k)]; }

class patcher {
  using own_pieces_before = std::array<std::uint32_t, own_kinds>;

 public:
  patcher(const std::string& file, const tosser_config& was, const reading_trace& trace, const tosser_config& now)
      : index_{file, trace, lines_of(file), line_end_of(file), {}, {}}, was_(was), now_(now) {}

  std::string text() {
    index_pieces();
    match_records();
    patch_settings();
    patch_programs();
    patch_echolists();
    patch_nodes();
    add_node_lines();
    add_usepacker_where_needed();
    return render(index_, plan_);
  }

 private:
  // ---- indexes ----
  void index_pieces() {
    const auto& pieces = index_.trace.pieces;
    index_.line_first_piece.assign(index_.lines.size() + 1, NONE);
    index_.line_last_piece.assign(index_.lines.size() + 1, NONE);
    kinds_.assign(pieces.size(), list_kind::none);
    block_first_.assign(was_.arcdefs.size(), NONE);
    block_last_.assign(was_.arcdefs.size(), NONE);
    block_pack_.assign(was_.arcdefs.size(), NONE);
    block_unpack_.assign(was_.arcdefs.size(), NONE);
    list_piece_.assign(was_.echolists.size(), NONE);
    for (std::uint32_t p = 0; p < pieces.size(); ++p) {
      const traced_piece& piece = pieces[p];
      if (index_.line_first_piece[piece.line] == NONE) index_.line_first_piece[piece.line] = p;
      index_.line_last_piece[piece.line] = p;
      index_piece(p, piece);
    }
    index_node_words();
  }

  void index_piece(std::uint32_t p, const traced_piece& piece) {
    if (piece.keyword && piece.role != piece_role::other) {
      const int rank = rank_of(piece.keyword);
      if (rank >= 0) {
        const std::uint32_t unit_first = is_block(piece) ? block_first_of(piece, p) : p;
        if (!rank_first_.count(rank)) rank_first_[rank] = unit_first;
        rank_last_[rank] = p;
      }
    }
    switch (piece.role) {
      case piece_role::setting: setting_pieces_[piece.keyword].push_back(p); break;
      case piece_role::packer_head: case piece_role::packer_pack: case piece_role::packer_unpack:
      case piece_role::packer_other: case piece_role::packer_end: index_block_piece(p, piece); break;
      case piece_role::echolist: list_piece_[piece.record] = p; break;
      case piece_role::node_list: index_list_piece(p, piece); break;
      default: break;
    }
  }

  // The keywords are the reader's own few strings: their ranks are looked
  // up once each.
  int rank_of(const char* keyword) {
    for (const auto& [k, rank] : ranks_)
      if (k == keyword) return rank;
    ranks_.emplace_back(keyword, writer_rank(keyword));
    return ranks_.back().second;
  }

  static bool is_block(const traced_piece& piece) {
    return piece.role >= piece_role::packer_head && piece.role <= piece_role::packer_end;
  }
  std::uint32_t block_first_of(const traced_piece& piece, std::uint32_t p) const {
    return piece.role == piece_role::packer_head ? p : block_first_[piece.record];
  }

  void index_block_piece(std::uint32_t p, const traced_piece& piece) {
    const std::uint32_t b = piece.record;
    if (block_first_[b] == NONE) block_first_[b] = p;
    block_last_[b] = p;
    if (piece.role == piece_role::packer_pack) block_pack_[b] = p;
    if (piece.role == piece_role::packer_unpack) block_unpack_[b] = p;
  }

  void index_list_piece(std::uint32_t p, const traced_piece& piece) {
    group_key key{list_kind::none, 0};
    const std::string_view keyword = piece.keyword;
    if (keyword == "USEPACKER") {
      key = {list_kind::usepacker, piece.head_value == ARCTYPE_NONE ? PROGRAM_NONE : piece.head_value};
    } else if (keyword == "PKTTYPE") {
      key = {list_kind::pkttype, piece.head_value};
    } else if (keyword == "ROUTE_TO") {
      key = {list_kind::route, address_key(piece.route)};
    } else if (const std::uint64_t g = status_of(piece); g != NONE) {
      key = {list_kind::status, g};
    }
    kinds_[p] = key.kind;
    group_pieces_[key].push_back(p);
  }

  // Every node's words, found by node: a counting sort of the trace's words.
  void index_node_words() {
    const std::size_t nodes = was_.nodecfgs.size();
    node_words_start_.assign(nodes + 1, 0);
    for (const traced_word& w : index_.trace.words) ++node_words_start_[w.node + 1];
    for (std::size_t n = 0; n < nodes; ++n) node_words_start_[n + 1] += node_words_start_[n];
    node_words_.resize(index_.trace.words.size());
    std::vector<std::uint32_t> fill(node_words_start_.begin(), node_words_start_.end() - 1);
    for (std::uint32_t w = 0; w < index_.trace.words.size(); ++w) node_words_[fill[index_.trace.words[w].node]++] = w;
    word_gone_.assign(index_.trace.words.size(), false);
  }

  template <class T>
  static void match(const std::vector<T>& was, const std::vector<T>& now, std::vector<std::uint32_t>& now_of_was,
                    std::vector<std::uint32_t>& was_of_now) {
    now_of_was.assign(was.size(), NONE);
    was_of_now.assign(now.size(), NONE);
    for (std::uint32_t j = 0; j < now.size(); ++j) {
      const std::uint32_t o = now[j].origin;
      if (o < was.size() && now_of_was[o] == NONE) {
        now_of_was[o] = j;
        was_of_now[j] = o;
      }
    }
  }

  void match_records() {
    match(was_.nodecfgs, now_.nodecfgs, node_now_, node_was_);
    match(was_.arcdefs, now_.arcdefs, program_now_, program_was_);
    match(was_.echolists, now_.echolists, list_now_, list_was_);
    mentioned_.assign(now_.nodecfgs.size(), false);
  }

  // ---- edits ----
  piece_edit& edit(std::uint32_t p) { return plan_.edits[p]; }

  void remove_piece(std::uint32_t p) {
    edit(p).removed = true;
    const traced_piece& piece = index_.trace.pieces[p];
    for (std::uint32_t w = piece.first_word; w < piece.first_word + piece.words; ++w) word_gone_[w] = true;
  }

  void rewrite_piece(std::uint32_t p, std::string text) {
    piece_edit& e = edit(p);
    e.rewritten = true;
    e.text = std::move(text);
  }

  void remove_word(std::uint32_t w) {
    if (word_gone_[w]) return;
    word_gone_[w] = true;
    const traced_word& word = index_.trace.words[w];
    edit(word.piece).removed_words.push_back(word.at);
    if (words_left(word.piece) == 0 && edit(word.piece).inserted.empty()) edit(word.piece).removed = true;
  }

  std::size_t words_left(std::uint32_t p) const {
    const traced_piece& piece = index_.trace.pieces[p];
    std::size_t left = 0;
    for (std::uint32_t w = piece.first_word; w < piece.first_word + piece.words; ++w) left += !word_gone_[w];
    return left;
  }

  // A new line before or after a piece: around its whole line, which a
  // line longer than the reader takes may hold several pieces of.
  // New lines at one place go in the writer's order of their keywords (its
  // rank), and in the order they were made for one keyword.
  std::string& add_line(std::vector<std::size_t>& lines, std::string text, int rank) {
    plan_.new_lines.push_back({std::move(text), rank});
    auto at = lines.end();
    while (at != lines.begin() && plan_.new_lines[*std::prev(at)].rank > rank) --at;
    lines.insert(at, plan_.new_lines.size() - 1);
    return plan_.new_lines.back().text;
  }
  std::string& new_line_after(std::uint32_t p, std::string text, int rank) {
    return add_line(plan_.after[index_.line_last_piece[index_.trace.pieces[p].line]], std::move(text), rank);
  }
  std::string& new_line_before(std::uint32_t p, std::string text, int rank) {
    return add_line(plan_.before[index_.line_first_piece[index_.trace.pieces[p].line]], std::move(text), rank);
  }
  // A place for new lines: after or before a piece, or at the end.
  struct line_place {
    enum { after, before, end } where = end;
    std::uint32_t piece = NONE;
  };
  std::string& put_line(const line_place& place, std::string text, int rank) {
    if (place.where == line_place::after) return new_line_after(place.piece, std::move(text), rank);
    if (place.where == line_place::before) return new_line_before(place.piece, std::move(text), rank);
    return add_line(plan_.at_end, std::move(text), rank);
  }
  // Where the writer puts a keyword's line: after the last line of the same
  // keyword, else after the lines the writer puts before it, else before the
  // lines it puts after it, else at the end.
  line_place rank_place(const char* keyword) const {
    const int rank = writer_rank(keyword);
    if (auto it = rank_last_.upper_bound(rank); it != rank_last_.begin()) return {line_place::after, unit_last(std::prev(it)->second)};
    if (auto it = rank_first_.upper_bound(rank); it != rank_first_.end()) return {line_place::before, it->second};
    return {};
  }
  std::string& new_line_by_rank(const char* keyword, std::string text) {
    return put_line(rank_place(keyword), std::move(text), writer_rank(keyword));
  }
  // A record's new line: after the line of the record before it, else
  // before the first line of its keyword, else where the writer puts it.
  line_place record_place(const char* keyword, std::uint32_t after) const {
    if (after != NONE) return {line_place::after, unit_last(after)};
    if (auto it = rank_first_.find(writer_rank(keyword)); it != rank_first_.end()) return {line_place::before, it->second};
    return rank_place(keyword);
  }
  std::string& new_record_line(const char* keyword, std::uint32_t after, std::string text) {
    return put_line(record_place(keyword, after), std::move(text), writer_rank(keyword));
  }
  // A new USEPACKER line must follow the block of its program, which the
  // reader has to have met: a new program's line goes right after the new
  // block, an old one's no earlier than after its block.
  line_place usepacker_place(std::uint64_t program) const {
    if (program >= NEW_PROGRAM && program != PROGRAM_NONE) return new_block_place_.at(static_cast<std::uint32_t>(program - NEW_PROGRAM));
    line_place place = rank_place("USEPACKER");
    if (program == PROGRAM_NONE || block_last_[program] == NONE) return place;
    const std::uint32_t block_end = block_last_[program];
    if (place.where == line_place::end || place.piece > block_end) return place;
    return {line_place::after, block_end};
  }
  // The last piece of a PACKER block, for a line put after one.
  std::uint32_t unit_last(std::uint32_t p) const {
    const traced_piece& piece = index_.trace.pieces[p];
    return is_block(piece) ? block_last_[piece.record] : p;
  }

  // ---- settings of one line ----
  // What a setting's line means: the line the writer gives what the reader
  // reads from it, so that INBOUND C:\IN and INBOUND C:\IN\ (the reader adds
  // the backslash) are one setting and its line stays as written.
  static std::string meaning(const setting_writer& w, const std::string& line) {
    return line.empty() ? line : w.line(settings_of_text(line));
  }

  void patch_settings() {
    for (const setting_writer& w : setting_lines()) {
      const std::string was = w.line(was_), now = w.line(now_);
      // A kept line says what the reader reads from it: a mask the writer
      // puts as NONE may be written -80000000.
      const bool kept_says_now = std::strcmp(w.keyword, "LOG") != 0 || log_mask_reads_as_held(now_.log_mask, was_.log_mask);
      if ((was == now || meaning(w, was) == meaning(w, now)) && kept_says_now) continue;
      const auto found = setting_pieces_.find(w.keyword);
      if (now.empty()) {
        if (found != setting_pieces_.end())
          for (std::uint32_t p : found->second) remove_piece(p);
      } else if (found != setting_pieces_.end()) {
        rewrite_piece(found->second.back(), now);  // the last line is the one that counts
      } else {
        new_line_by_rank(w.keyword, now);
      }
    }
  }

  // ---- archive programs ----
  void patch_programs() {
    for (std::uint32_t b = 0; b < was_.arcdefs.size(); ++b) {
      if (block_first_[b] == NONE) continue;
      if (program_now_[b] == NONE) {
        for (std::uint32_t p = block_first_[b]; p <= block_last_[b]; ++p) remove_piece(p);
        continue;
      }
      patch_program(b, was_.arcdefs[b], now_.arcdefs[program_now_[b]]);
    }
    std::uint32_t before = NONE;
    for (std::uint32_t k = 0; k < now_.arcdefs.size(); ++k) {
      const std::uint32_t b = program_was_[k];
      if (b != NONE && block_first_[b] != NONE) {
        before = block_last_[b];
        continue;
      }
      if (b != NONE) continue;
      const arcdef& a = now_.arcdefs[k];
      const std::string block = packer_block(a, index_.eol);
      new_block_place_[k] = record_place("PACKER", before);
      put_line(new_block_place_[k], block, writer_rank("PACKER"));
    }
  }

  void patch_program(std::uint32_t b, const arcdef& was, const arcdef& now) {
    if (packer_head_line(was) != packer_head_line(now)) rewrite_piece(block_first_[b], packer_head_line(now));
    if (std::strcmp(was.name, now.name) != 0) rename_usepacker_lines(b, now.name);
    patch_command(b, was.pack, now.pack, block_pack_[b], pack_line(now));
    patch_command(b, was.unpack, now.unpack, block_unpack_[b], unpack_line(now));
  }

  void patch_command(std::uint32_t b, const char* was, const char* now, std::uint32_t piece, std::string line) {
    if (std::strcmp(was, now) == 0) return;
    if (piece != NONE)
      rewrite_piece(piece, std::move(line));  // a later command line replaces the earlier ones
    else
      new_line_after(block_first_[b], std::move(line), writer_rank("PACKER"));
  }

  // A longer name takes room from the line: the nodes at its end that no
  // longer fit leave it, and the last pass puts them on another line.
  void rename_usepacker_lines(std::uint32_t b, const char* name) {
    const auto found = group_pieces_.find({list_kind::usepacker, b});
    if (found == group_pieces_.end()) return;
    const std::size_t length = std::strlen(name);
    for (std::uint32_t p : found->second) {
      const traced_piece& piece = index_.trace.pieces[p];
      piece_edit& e = edit(p);
      const std::size_t before = piece.head.end - piece.head.begin;
      e.added_length += length > before ? length - before : 0;
      std::size_t used = room_used(p) + e.added_length;
      for (std::uint32_t w = piece.first_word + piece.words; w-- > piece.first_word && used > MAX_LINE;) {
        if (word_gone_[w]) continue;
        used -= index_.trace.words[w].at.end - index_.trace.words[w].at.begin + 1;
        remove_word(w);
      }
      e.replaced_words.push_back({piece.head, name});
    }
  }

  // ---- echo lists ----
  void patch_echolists() {
    for (std::uint32_t l = 0; l < was_.echolists.size(); ++l) {
      const std::uint32_t p = list_piece_[l];
      if (p == NONE) continue;
      if (list_now_[l] == NONE) {
        remove_piece(p);
        continue;
      }
      const echolist &was = was_.echolists[l], &now = now_.echolists[list_now_[l]];
      const std::string line = echolist_line(now);
      if (echolist_line(was) == line) continue;
      echolist bare_was = was, bare_now = now;
      bare_was.flags.clear();
      bare_now.flags.clear();
      if (echolist_line(bare_was) != echolist_line(bare_now) || !patch_flags(p, was.flags, now.flags))
        rewrite_piece(p, line);
    }
    std::uint32_t before = NONE;
    for (std::uint32_t k = 0; k < now_.echolists.size(); ++k) {
      const std::uint32_t l = list_was_[k];
      if (l != NONE && list_piece_[l] != NONE) before = list_piece_[l];
      // New lines after one piece keep the order they were made in.
      if (l == NONE) new_record_line("ECHOLIST", before, echolist_line(now_.echolists[k]));
    }
  }

  // Flags of a line that stays: only the flags that changed, the others as
  // written. False when the line cannot be changed so (a flag word the
  // reader did not store as it stands, or a line that would grow too long).
  bool patch_flags(std::uint32_t p, const std::vector<areafix_flag>& was, const std::vector<areafix_flag>& now) {
    const traced_piece& piece = index_.trace.pieces[p];
    if (!piece.flags_as_written || piece.flags != was.size() || index_.piece_is_split(p)) return false;
    std::vector<std::string> a, b;
    for (const areafix_flag& f : was) a.emplace_back(f.text);
    for (const areafix_flag& f : now) b.emplace_back(f.text);
    dtl::Diff<std::string> diff(a, b);
    diff.compose();
    piece_edit changed;
    std::uint16_t anchor = piece.head.end;
    std::uint32_t next = piece.first_flag;
    for (const auto& [flag, info] : diff.getSes().getSequence()) {
      if (info.type == dtl::SES_COMMON) {
        anchor = index_.trace.flags[next++].end;
      } else if (info.type == dtl::SES_DELETE) {
        changed.removed_words.push_back(index_.trace.flags[next]);
        anchor = index_.trace.flags[next++].end;
      } else {
        changed.add_word(anchor, false, flag);
      }
    }
    if (room_used(p) + changed.added_length > MAX_LINE) return false;
    piece_edit& e = edit(p);
    for (const word_at& w : changed.removed_words) e.removed_words.push_back(w);
    for (word_insertion& i : changed.inserted) e.add_word(i.at, i.before_word, std::move(i.text));
    return true;
  }

  // ---- nodes: what changed on the lines that name them ----
  template <class F>
  void for_each_word(std::uint32_t node, F f) {
    for (std::uint32_t i = node_words_start_[node]; i < node_words_start_[node + 1]; ++i) {
      const std::uint32_t w = node_words_[i];
      f(w, index_.trace.pieces[index_.trace.words[w].piece]);
    }
  }

  void remove_words(std::uint32_t node, list_kind kind, std::uint64_t value, bool any_value) {
    for_each_word(node, [&](std::uint32_t w, const traced_piece& piece) {
      if (piece.role != piece_role::node_list || kinds_[index_.trace.words[w].piece] != kind) return;
      if (!any_value && status_of(piece) != value) return;
      remove_word(w);
    });
  }

  // The mail status group a list piece's keyword names, or NONE.
  static std::uint64_t status_of(const traced_piece& piece) {
    for (std::size_t g = 0; g < std::size(mail_status_groups); ++g)
      if (std::strcmp(piece.keyword, mail_status_groups[g].keyword) == 0) return g;
    return NONE;
  }

  // The node's own lines of a kind (PKTPWD, AREAFIX), in file order.
  std::vector<std::uint32_t> own_pieces(std::uint32_t node, piece_role role) {
    std::vector<std::uint32_t> found;
    for_each_word(node, [&](std::uint32_t w, const traced_piece& piece) {
      if (piece.role == role) found.push_back(index_.trace.words[w].piece);
    });
    return found;
  }

  std::uint64_t program_was(const nodecfg& n) const {
    return n.arctype < was_.arcdefs.size() ? std::uint64_t{n.arctype} : PROGRAM_NONE;
  }
  std::uint64_t program_now(const nodecfg& n) const {
    if (n.arctype >= now_.arcdefs.size()) return PROGRAM_NONE;
    const std::uint32_t b = program_was_[n.arctype];
    return b != NONE ? std::uint64_t{b} : NEW_PROGRAM + n.arctype;
  }

  void patch_nodes() {
    for (std::uint32_t i = 0; i < was_.nodecfgs.size(); ++i) {
      if (node_now_[i] == NONE) {
        for_each_word(i, [&](std::uint32_t w, const traced_piece& piece) {
          if (piece.role == piece_role::node_list)
            remove_word(w);
          else
            remove_piece(index_.trace.words[w].piece);
        });
        continue;
      }
      patch_node(i, was_.nodecfgs[i], now_.nodecfgs[node_now_[i]]);
    }
  }

  void patch_node(std::uint32_t i, const nodecfg& was, const nodecfg& now) {
    if (!(was.addr == now.addr)) rename_node(i, now);
    for (std::size_t g = 0; g < std::size(mail_status_groups); ++g)
      if ((was.attr & mail_status_groups[g].bit) && !(now.attr & mail_status_groups[g].bit))
        remove_words(i, list_kind::status, g, false);
    if (std::strcmp(was.pktpwd, now.pktpwd) != 0) patch_packet_password(i, now);
    if (packet_type_as_read_back(was.pkttype) != packet_type_as_read_back(now.pkttype)) {
      for_each_word(i, [&](std::uint32_t w, const traced_piece& piece) {
        if (kinds_[index_.trace.words[w].piece] == list_kind::pkttype && piece.head_value != UNKNOWN_TYPE) remove_word(w);
      });
    }
    if (program_was(was) != program_now(now)) remove_words(i, list_kind::usepacker, 0, true);
    if (!(was.route == now.route)) remove_words(i, list_kind::route, 0, true);
    if (std::strcmp(was.password, now.password) != 0 || !same_flags(was.flags, now.flags))
      patch_areafix(i, was, now);
  }

  // A node's new address wherever the file names it. Where the longer
  // address would take a line past what the reader takes, the node leaves
  // that line and joins its group again like a new member, and a line of
  // its own is written whole.
  void rename_node(std::uint32_t i, const nodecfg& now) {
    const std::string text = written_addr(now.addr);
    for_each_word(i, [&](std::uint32_t w, const traced_piece& piece) {
      const traced_word& word = index_.trace.words[w];
      piece_edit& e = edit(word.piece);
      const std::size_t before = word.at.end - word.at.begin;
      const std::size_t growth = text.size() > before ? text.size() - before : 0;
      if (room_used(word.piece) + e.added_length + growth <= MAX_LINE) {
        e.added_length += growth;
        e.replaced_words.push_back({word.at, text});
      } else if (piece.role == piece_role::node_list) {
        remove_word(w);
        rejoin_[node_now_[i]].push_back(word.piece);
      } else {
        rewrite_piece(word.piece, own_line(piece.role, now));
      }
    });
  }

  // The whole line a node's own piece is rewritten to. Every role is named,
  // so that a new kind of a node's own line cannot go unhandled here.
  static std::string own_line(piece_role role, const nodecfg& now) {
    switch (role) {
      case piece_role::pktpwd: return kind_of(own_kind::pktpwd).line(now);
      case piece_role::areafix: return kind_of(own_kind::areafix).line(now);
      case piece_role::other: case piece_role::setting: case piece_role::packer_head: case piece_role::packer_pack:
      case piece_role::packer_unpack: case piece_role::packer_other: case piece_role::packer_end:
      case piece_role::node_list: case piece_role::echolist: break;  // no node's own line (PKTTYPE is a list)
    }
    return {};
  }

  // The groups a renamed node left for want of room and still belongs to.
  void rejoin_groups(std::uint32_t j, const nodecfg& was, const nodecfg& now, const own_pieces_before& last) {
    const auto found = rejoin_.find(j);
    if (found == rejoin_.end()) return;
    for (std::uint32_t p : found->second) {
      const traced_piece& piece = index_.trace.pieces[p];
      if (kinds_[p] == list_kind::status) {
        const mail_status_group& g = mail_status_groups[status_of(piece)];
        if ((was.attr & g.bit) && (now.attr & g.bit)) join_group({list_kind::status, status_of(piece)}, j, g.keyword, g.keyword);
      } else if (kinds_[p] == list_kind::route && was.route == now.route) {
        join_group({list_kind::route, address_key(now.route)}, j, "ROUTE_TO", route_head(now.route));
      } else if (kinds_[p] == list_kind::pkttype && piece.head_value == packet_type_as_read_back(now.pkttype) &&
                 now.pkttype != PKT_TYPE_2PLUS) {
        add_own_line(own_kind::pkttype, last, now, j);
      }  // a USEPACKER line: the last pass puts the node where it must be
    }
  }

  void patch_packet_password(std::uint32_t i, const nodecfg& now) {
    const std::vector<std::uint32_t> pieces = own_pieces(i, piece_role::pktpwd);
    if (!now.pktpwd[0]) {
      for (std::uint32_t p : pieces) remove_piece(p);
    } else if (!pieces.empty()) {
      rewrite_piece(pieces.back(), kind_of(own_kind::pktpwd).line(now));  // the last line is the one that counts
    }  // else a new line, with the new nodes' lines
  }

  void patch_areafix(std::uint32_t i, const nodecfg& was, const nodecfg& now) {
    const std::vector<std::uint32_t> pieces = own_pieces(i, piece_role::areafix);
    if (!now.password[0]) {
      for (std::uint32_t p : pieces) remove_piece(p);
      return;
    }
    if (pieces.empty()) return;  // a new line, with the new nodes' lines
    const std::uint32_t last = pieces.back();  // it replaces the password and flags of any before it
    if (std::strcmp(was.password, now.password) != 0 || !patch_flags(last, was.flags, now.flags))
      rewrite_piece(last, kind_of(own_kind::areafix).line(now));
  }

  // ---- nodes: new lines and joined groups ----
  // Nodes join in table order, so each goes after the one before it.
  void add_node_lines() {
    own_pieces_before last;
    last.fill(NONE);
    for (std::uint32_t j = 0; j < now_.nodecfgs.size(); ++j) {
      const nodecfg& now = now_.nodecfgs[j];
      const std::uint32_t i = node_was_[j];
      const nodecfg* was = i == NONE ? nullptr : &was_.nodecfgs[i];
      if (i != NONE) {
        note_own_lines(i, last);
        rejoin_groups(j, *was, now, last);
      }
      for (std::size_t g = 0; g < std::size(mail_status_groups); ++g)
        if ((now.attr & mail_status_groups[g].bit) && !(was && (was->attr & mail_status_groups[g].bit)))
          join_group({list_kind::status, g}, j, mail_status_groups[g].keyword, mail_status_groups[g].keyword);
      if (now.route.zone != 0 && (!was || !(was->route == now.route)))
        join_group({list_kind::route, address_key(now.route)}, j, "ROUTE_TO", route_head(now.route));
      for (const own_kind k : {own_kind::pktpwd, own_kind::pkttype, own_kind::areafix})
        if (needs_new_own_line(k, i, was, now)) add_own_line(k, last, now, j);
    }
  }

  // Whether a node gets a new line of the kind: one it had none of, or one
  // whose line the node's own pass did not rewrite.
  bool needs_new_own_line(own_kind k, std::uint32_t i, const nodecfg* was, const nodecfg& now) {
    switch (k) {
      case own_kind::pktpwd:
        return now.pktpwd[0] && (!was || (std::strcmp(was->pktpwd, now.pktpwd) != 0 && own_pieces(i, piece_role::pktpwd).empty()));
      case own_kind::pkttype:
        return now.pkttype != PKT_TYPE_2PLUS &&
               (!was || packet_type_as_read_back(was->pkttype) != packet_type_as_read_back(now.pkttype));
      case own_kind::areafix:
        return now.password[0] && (!was || (!was->password[0] && own_pieces(i, piece_role::areafix).empty()));
    }
    return false;
  }

  // The last own line of each kind of a node read, in table order: a new
  // line of that kind goes after it.
  void note_own_lines(std::uint32_t i, own_pieces_before& last) {
    for_each_word(i, [&](std::uint32_t w, const traced_piece& piece) {
      const std::uint32_t p = index_.trace.words[w].piece;
      if (piece.role == piece_role::pktpwd) last[static_cast<std::size_t>(own_kind::pktpwd)] = p;
      if (piece.role == piece_role::areafix) last[static_cast<std::size_t>(own_kind::areafix)] = p;
      if (kinds_[p] == list_kind::pkttype) last[static_cast<std::size_t>(own_kind::pkttype)] = p;
    });
  }

  void add_own_line(own_kind k, const own_pieces_before& last, const nodecfg& now, std::uint32_t j) {
    new_record_line(kind_of(k).keyword, last[static_cast<std::size_t>(k)], kind_of(k).line(now));
    mentioned_[j] = true;
  }

  // A node joining a group goes onto one of the group's lines, after the
  // node before it in the table (or in front of the one after it), while
  // the line stays within what the reader takes; else onto a new line.
  void join_group(const group_key& key, std::uint32_t j, const char* keyword, const std::string& head) {
    mentioned_[j] = true;
    group_state& g = group(key);
    const std::string word = written_addr(now_.nodecfgs[j].addr);
    place where = g.places.empty() ? place{} : neighbour_place(g, j);
    if (where.piece != NONE && fits(where.piece, word)) {
      edit(where.piece).removed = false;  // a line whose words all left takes the new one
      edit(where.piece).add_word(where.at, where.before_word, word);
      g.places[j] = where;
      return;
    }
    // A new line after the line it would have joined, or the group's
    // last line; one new line takes every node that does not fit.
    std::string*& overflow = g.overflow[where.piece];
    if (overflow && overflow->size() + 1 + word.size() <= MAX_LINE) {
      overflow->append(" ").append(word);
      return;
    }
    const std::uint32_t anchor = where.piece != NONE ? where.piece : g.last_piece;
    std::string line = head + " " + word;
    if (anchor != NONE)
      overflow = &new_line_after(anchor, std::move(line), writer_rank(keyword));
    else if (key.kind == list_kind::usepacker)
      overflow = &put_line(usepacker_place(key.value), std::move(line), writer_rank(keyword));
    else
      overflow = &new_line_by_rank(keyword, std::move(line));
  }

  struct place {
    std::uint32_t piece = NONE;
    std::uint16_t at = 0;
    bool before_word = false;
  };
  struct group_state {
    std::map<std::uint32_t, place> places;  // by the node's place in the table now
    std::uint32_t last_piece = NONE;
    std::map<std::uint32_t, std::string*> overflow;
  };

  group_state& group(const group_key& key) {
    auto [it, fresh] = groups_.try_emplace(key);
    if (!fresh) return it->second;
    const auto found = group_pieces_.find(key);
    if (found == group_pieces_.end()) return it->second;
    for (std::uint32_t p : found->second) {
      if (index_.piece_is_split(p)) continue;
      it->second.last_piece = p;
      const traced_piece& piece = index_.trace.pieces[p];
      for (std::uint32_t w = piece.first_word; w < piece.first_word + piece.words; ++w) {
        const std::uint32_t j = node_now_[index_.trace.words[w].node];
        if (!word_gone_[w] && j != NONE) it->second.places.emplace(j, place{p, index_.trace.words[w].at.end, false});
      }
    }
    if (it->second.places.empty() && it->second.last_piece != NONE)  // every word gone: the line takes new ones
      it->second.places.emplace(EMPTIED_LINE, place{it->second.last_piece, end_of_head(it->second.last_piece), false});
    return it->second;
  }

  place neighbour_place(const group_state& g, std::uint32_t j) const {
    auto after = g.places.lower_bound(j);
    if (after != g.places.begin()) return std::prev(after)->second;
    if (after->first == EMPTIED_LINE) return after->second;
    const traced_piece& piece = index_.trace.pieces[after->second.piece];
    for (std::uint32_t w = piece.first_word; w < piece.first_word + piece.words; ++w)
      if (index_.trace.words[w].at.end == after->second.at) return {after->second.piece, index_.trace.words[w].at.begin, true};
    return after->second;
  }

  // Where words go on a list line that has none left: after its head word
  // (USEPACKER's name, ROUTE_TO's route), or after the keyword.
  std::uint16_t end_of_head(std::uint32_t p) const {
    const traced_piece& piece = index_.trace.pieces[p];
    if (piece.head.end > 0) return piece.head.end;
    const std::string_view raw = index_.raw_piece(p);
    std::size_t at = 0;
    while (at < raw.size() && static_cast<unsigned char>(raw[at]) <= ' ') ++at;
    while (at < raw.size() && static_cast<unsigned char>(raw[at]) > ' ') ++at;
    return static_cast<std::uint16_t>(at);
  }

  bool fits(std::uint32_t p, const std::string& word) const {
    const auto e = plan_.edits.find(p);
    return room_used(p) + (e == plan_.edits.end() ? 0 : e->second.added_length) + 1 + word.size() <= MAX_LINE;
  }

  // What a piece takes of a line as the reader reads it: its whole line, or
  // itself where a line longer than the reader takes is written as its pieces.
  std::size_t room_used(std::uint32_t p) const {
    if (index_.piece_is_split(p)) return index_.trace.pieces[p].length;
    const file_line& line = index_.lines[index_.trace.pieces[p].line];
    return line.content_end - line.begin;
  }

  // Every node must be named by some line, and one that no USEPACKER line
  // names reads as using the first program: where that is not its program,
  // it joins its program's line.
  void add_usepacker_where_needed() {
    const std::uint64_t first = now_.arcdefs.empty() ? PROGRAM_NONE : program_now_of_index(0);
    for (std::uint32_t j = 0; j < now_.nodecfgs.size(); ++j) {
      const nodecfg& now = now_.nodecfgs[j];
      const std::uint32_t i = node_was_[j];
      bool named = mentioned_[j], on_usepacker = false;
      if (i != NONE) {
        for_each_word(i, [&](std::uint32_t w, const traced_piece&) {
          if (word_gone_[w]) return;
          named = true;
          on_usepacker |= kinds_[index_.trace.words[w].piece] == list_kind::usepacker;
        });
      }
      const std::uint64_t program = program_now(now);
      if (on_usepacker || (named && program == first)) continue;
      const std::string name = program == PROGRAM_NONE ? "NONE" : now_.arcdefs[now.arctype].name;
      join_group({list_kind::usepacker, program}, j, "USEPACKER", usepacker_head(name.c_str()));
    }
  }

  std::uint64_t program_now_of_index(std::uint32_t k) const {
    return program_was_[k] != NONE ? std::uint64_t{program_was_[k]} : NEW_PROGRAM + k;
  }

  patch_index index_;
  const tosser_config& was_;
  const tosser_config& now_;

  std::vector<list_kind> kinds_;
  std::map<int, std::uint32_t> rank_first_, rank_last_;
  std::vector<std::pair<const char*, int>> ranks_;
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> setting_pieces_;
  std::map<group_key, std::vector<std::uint32_t>> group_pieces_;
  std::vector<std::uint32_t> block_first_, block_last_, block_pack_, block_unpack_, list_piece_;
  std::vector<std::uint32_t> node_words_start_, node_words_;
  std::vector<bool> word_gone_;
  std::vector<std::uint32_t> node_now_, node_was_, program_now_, program_was_, list_now_, list_was_;
  std::vector<bool> mentioned_;

  patch_plan plan_;
  std::map<group_key, group_state> groups_;
  std::unordered_map<std::uint32_t, line_place> new_block_place_;
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> rejoin_;
};

}  // namespace

namespace {

std::string patched_once(const std::string& file, const tosser_config& now) {
  reading_trace trace;
  const tosser_config was = settings_of_text(file, &trace);
  return patcher(file, was, trace, now).text();
}

// The records held, each with its place in what text reads as for its
// origin: nodes by address, programs and echo lists by place.
tosser_config with_origins_in(const tosser_config& now, const tosser_config& read) {
  tosser_config again = now;
  std::unordered_map<std::uint64_t, std::uint32_t> node_of;
  for (std::uint32_t i = 0; i < read.nodecfgs.size(); ++i) node_of.emplace(address_key(read.nodecfgs[i].addr), i);
  for (nodecfg& n : again.nodecfgs) {
    const auto found = node_of.find(address_key(n.addr));
    n.origin = found == node_of.end() ? NOT_READ : found->second;
  }
  for (std::uint32_t k = 0; k < again.arcdefs.size(); ++k) again.arcdefs[k].origin = k < read.arcdefs.size() ? k : NOT_READ;
  for (std::uint32_t k = 0; k < again.echolists.size(); ++k) again.echolists[k].origin = k < read.echolists.size() ? k : NOT_READ;
  return again;
}

}  // namespace

std::string patched_cfg_text(const std::string& file, const tosser_config& now, tosser_config* read_back) {
  std::string text = patched_once(file, now);
  // A line kept as written can say something else beside the lines that
  // changed: USEPACKER RAR 1:1/2, read as none while no program RAR was
  // defined above it, names the program RAR the sysop has added since. The
  // text is patched once more from what it says to what the menus hold.
  tosser_config read = settings_of_text(text);
  if (!settings_differences(now, read).empty()) {
    text = patched_once(text, with_origins_in(now, read));
    if (read_back) read = settings_of_text(text);
  }
  if (read_back) *read_back = std::move(read);
  return text;
}
