// The list menu's window: counting and sizing, placement, the saved
// background, the window image, and taking the window down again.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "vuko/draw.h"
#include "vuko/list_internal.h"
#include "vuko/vuko.h"

namespace {

constexpr int WIDEST_WINDOW = 72;
constexpr int MOUSE_BOXES_WIDTH = 8;  // ╔, the close and help boxes, ╗

struct rect {
  int left, top, right, bottom;
  int cells() const { return (right - left + 1) * (bottom - top + 1); }
};

// The window with its shadow.
rect saved_rect(const list_window& lw) {
  return {list_left(lw), list_top(lw), list_right(lw) + SHADOW_COLS, list_bottom(lw) + SHADOW_ROWS};
}
rect window_rect(const list_window& lw) { return {list_left(lw), list_top(lw), list_right(lw), list_bottom(lw)}; }

// Releases and wheel notches made before the window opened are not its own.
void discard_mouse_releases() {
  if (!mouse_present()) return;
  plat::mouse_releases(0, nullptr, nullptr);
  plat::mouse_releases(1, nullptr, nullptr);
  plat::mouse_wheel();
}

void draw_legend(std::uint16_t mode, const list_page* page) {
  std::uint16_t bits = page && page->find ? LEGEND_FIND : 0;
  if (mode & LIST_INSERT) bits |= LEGEND_INSERT;
  if (mode & LIST_DELETE) bits |= LEGEND_DELETE;
  if (mode & LIST_GET) bits |= LEGEND_GET;
  if (mode & LIST_PUT) bits |= LEGEND_PUT;
  if (page && page->lookup) bits |= LEGEND_LOOKUP;
  vuko_legend(bits, page ? page->lookup : nullptr);
}

int count_items(std::uint16_t mode, char** options) {
  const int limit = std::min<int>(max_options, LIST_MOST_ITEMS);
  int n = 0;
  while (n < limit && options[n][0] != '\0') ++n;
  if ((mode & LIST_BLANK_LAST) && n < limit) ++n;  // the empty end entry shows as a blank item
  return n;
}

// Automatic width trims the caller's items in place.
int automatic_width(int title_length, char** options, int n) {
  int w = title_length + 6;
  for (int i = 0; i < n; ++i) {
    vuko_trim(options[i]);
    w = std::max(w, static_cast<int>(std::strlen(options[i])) + LIST_ITEM_MARGIN);
  }
  return w;
}

void size_window(list_window& lw, int top, int width, int title_length) {
  lw.h = lw.n + 4;
  if (top + lw.h > body_bottom - 3) lw.h = body_bottom - top - 3;
  // A top too low for even one item row still shows one; a window never
  // grows taller than the screen.
  lw.h = std::max(lw.h, lw.n > 0 ? 5 : 4);
  lw.h = std::min(lw.h, std::max<int>(body_bottom, 4));

  const int wanted = static_cast<std::uint8_t>(width);
  if (wanted == 0 || wanted < title_length + 6)
    lw.w = automatic_width(title_length, lw.options, lw.n);
  else
    lw.w = wanted;
  if (lw.page) lw.w = std::max(lw.w, lw.page->least_item_length + LIST_ITEM_MARGIN);
  lw.w = std::min(lw.w, WIDEST_WINDOW);
  // The close and help boxes must fit between the corners.
  if (mouse_present()) lw.w = std::max(lw.w, MOUSE_BOXES_WIDTH);
}

void place_window(list_window& lw, int left, int top) {
  const int offset_x = static_cast<std::int8_t>(left);
  if (lw.mode & LIST_CENTRE_X)
    lw.x = 36 - lw.w / 2;
  else if (lw.mode & LIST_FROM_RIGHT)
    lw.x = 72 - offset_x - lw.w;
  else
    lw.x = offset_x;

  if (lw.mode & LIST_CENTRE_Y)
    lw.y = body_bottom / 2 - lw.h / 2 - 2;
  else if (lw.mode & LIST_FROM_BOTTOM)
    lw.y = body_bottom - lw.h - 3 - top;
  else
    lw.y = top;

  // Offsets that would put part of the window and its shadow off the screen
  // are pulled back, so every cell written and saved is a screen cell.
  const int rows = plat::screen_rows();
  lw.x = std::clamp(lw.x, -4, 74 - lw.w);
  lw.y = std::max(std::min(lw.y, rows - lw.h - 3), -2);
}

void report_alloc_failure(std::size_t bytes) {
  vuko_printf("VUKO: error allocating %u bytes.", static_cast<unsigned>(static_cast<std::uint16_t>(bytes)));
  vuko_mouse_show();
}

void read_into_slot(saved_window& slot, const rect& r) {
  plat::get_text(r.left, r.top, r.right, r.bottom, slot.cells.get());
  slot.left = static_cast<std::uint8_t>(r.left);
  slot.top = static_cast<std::uint8_t>(r.top);
  slot.right = static_cast<std::uint8_t>(r.right);
  slot.bottom = static_cast<std::uint8_t>(r.bottom);
}

void put_back_slot(saved_window& slot) {
  if (slot.cells) plat::put_text(slot.left, slot.top, slot.right, slot.bottom, slot.cells.get());
}

// The screen under the window, in slot save_level. A slot still holding the
// same rectangle from an earlier call is kept as it is.
bool save_background(const list_window& lw) {
  const rect r = saved_rect(lw);
  // One column and one row more than the rectangle needs, as the size
  // reported on failure has always been.
  const std::size_t bytes = static_cast<std::size_t>(lw.w + SHADOW_COLS + 1) * (lw.h + SHADOW_ROWS + 1) * 2;
  saved_window& slot = saved_windows[save_level];
  if (save_depth == save_level) {
    slot.cells = vuko_alloc(bytes);
    if (!slot.cells) {
      report_alloc_failure(bytes);
      return false;
    }
    read_into_slot(slot, r);
    ++save_depth;
    return true;
  }
  if (slot.cells && slot.left == r.left && slot.top == r.top && slot.right == r.right && slot.bottom == r.bottom)
    return true;
  put_back_slot(slot);
  slot.cells.reset();
  slot.cells = vuko_alloc(bytes);
  if (!slot.cells) {
    // The slot stays counted but empty; nothing is ever written from it.
    slot.left = slot.top = slot.right = slot.bottom = 0;
    report_alloc_failure(bytes);
    return false;
  }
  read_into_slot(slot, r);
  return true;
}

void show_free_bytes() {
  plat::goto_xy(58, 1);
  plat::set_attr(attr_inverse());
  // Capped to ten digits so the text stays within the title line.
  vuko_printf("%10ld bytes free", std::min(vuko_free_bytes(), 9999999999L));
}

void paint_backdrop(int left, int top, int right, int bottom) {
  if (left > right || top > bottom) return;
  plat::put_text(left, top, right, bottom, backdrop);
}

// Wipes leftovers of earlier windows from the work area around this one.
void repaint_surroundings(const list_window& lw) {
  const int x = lw.x, y = lw.y, w = lw.w, h = lw.h;
  if (y != 0) paint_backdrop(5, 3, 78, y + 2);
  if (body_bottom >= y + h + 3) paint_backdrop(5, y + h + 3, 78, body_bottom);
  if (x != 0) paint_backdrop(5, y + 3, x + 4, y + h + 3);
  if (x + w + 5 <= 76) paint_backdrop(x + w + 5, y + 3, 78, y + h + 3);
}

void settle_position(list_window& lw) {
  std::int16_t& cur = *lw.cur;
  const int n = lw.n, last_row = list_last_row(lw);
  if (cur >= n) cur = static_cast<std::int16_t>(n - 1);
  if (!lw.bar) {
    if (cur > last_row) cur = static_cast<std::int16_t>(last_row);
    lw.f = 0;
  } else {
    std::int16_t& bar = *lw.bar;
    if (bar >= n) bar = static_cast<std::int16_t>(n - 1);
    if (bar > last_row) bar = static_cast<std::int16_t>(last_row);
    if (cur == n - 1) bar = static_cast<std::int16_t>(last_row);
    if (bar < 0) bar = 0;
    if (cur < bar) cur = bar;
    lw.f = cur - bar;
    if (lw.f + last_row >= n) {  // the last row would be empty
      lw.f = n - list_rows(lw);
      cur = static_cast<std::int16_t>(bar + lw.f);
    }
  }
  if (cur < 0) cur = 0;
  if (lw.f < 0) lw.f = 0;
  lw.k = lw.bar ? *lw.bar : cur;
}

// A page opened where a key asked for it: the bar on `row` as far as the
// window stays full.
void place_bar_at_row(list_window& lw, int row) {
  std::int16_t& cur = *lw.cur;
  cur = static_cast<std::int16_t>(std::clamp<int>(cur, 0, std::max(lw.n - 1, 0)));
  row = std::clamp(row, 0, std::max(list_rows(lw) - 1, 0));  // a row the window has
  lw.f = std::clamp(cur - row, 0, std::max(lw.n - list_rows(lw), 0));
  lw.k = cur - lw.f;
  if (lw.bar) *lw.bar = static_cast<std::int16_t>(lw.k);
}

// A typed prefix carried over from the page before goes on here.
void take_prefix(list_window& lw) {
  if (!lw.page) return;
  lw.p = std::clamp(lw.page->prefix_length, 0, LIST_PREFIX_CHARS - 1);
  std::memcpy(lw.prefix, lw.page->prefix, static_cast<std::size_t>(lw.p));
  lw.prefix[lw.p] = '\0';
}

void build_top_frame(const cell_view& img) {
  if (!mouse_present()) return;
  const std::uint8_t frame = attr_frame();
  const std::uint8_t boxes[] = {'[', glyph::close_mark, ']', '[', '?', ']'};
  for (int i = 0; i < 6; ++i) img.put(LIST_CLOSE_BOX + i, 0, boxes[i], i % 3 == 1 ? attr_normal() : frame);
}

// The title centred, an odd spare cell going to the left; a title too long
// for the row is cut to it.
void build_title_row(const cell_view& img, const char* title) {
  const std::uint8_t frame = attr_frame();
  const int room = img.w - 2;
  const int length = std::min(static_cast<int>(std::strlen(title)), room);
  const int pad = (img.w - length - 1) / 2;
  img.fill(1, 1, img.w - 2, ' ', frame);
  for (int i = 0; i < length; ++i) img.put(1 + pad + i, 1, static_cast<std::uint8_t>(title[i]), frame);
}

// Item rows; also finds the longest item drawn, which the typed search needs.
void build_item_rows(const cell_view& img, list_window& lw) {
  const std::uint8_t frame = attr_frame(), normal = attr_normal();
  lw.longest = 0;
  for (int r = 0; r < list_rows(lw); ++r) {
    const int item = lw.f + r;
    const int row = LIST_ITEM_TOP + r;
    img.put(LIST_MARK_COL, row, ' ', frame);
    img.put(LIST_RULE_COL, row, glyph::single_vertical, normal);
    const char* text = item < lw.n ? lw.options[item] : "";
    lw.longest = std::max(lw.longest, static_cast<int>(std::strlen(text)));
    list_item_cells(img.at(LIST_TEXT_COL, row), text, list_text_width(lw), item == *lw.cur ? attr_bar() : normal);
  }
}

void build_scroll_marks(const cell_view& img, const list_window& lw) {
  const int rows = list_rows(lw);
  if (lw.f + rows < lw.n) img.put(LIST_MARK_COL, LIST_ITEM_TOP + rows - 1, glyph::arrow_down, attr_normal());
  if (lw.f > 0) img.put(LIST_MARK_COL, LIST_ITEM_TOP, glyph::arrow_up, attr_normal());
}

// The whole window goes to the screen in one rectangle write.
void draw_window(list_window& lw, const char* title) {
  std::vector<std::uint8_t> cells(static_cast<std::size_t>(lw.w) * lw.h * 2);
  const cell_view img{cells.data(), lw.w, lw.h};
  draw_frame(img, double_frame, attr_frame());
  build_top_frame(img);
  build_title_row(img, title);
  draw_rule(img, LIST_ITEM_TOP - 1, glyph::double_tee_right, glyph::double_tee_left, glyph::double_horizontal,
            attr_frame());
  build_item_rows(img, lw);
  build_scroll_marks(img, lw);
  img.show(list_left(lw), list_top(lw));
  plat::set_attr(attr_frame());
}

}  // namespace

bool list_open(list_window& lw, std::uint16_t mode, int left, int top, int width, std::int16_t* cur,
               std::int16_t* bar, const char* title, char** options, list_page* page) {
  lw = list_window{};
  lw.mode = mode;
  lw.cur = cur;
  lw.bar = bar;
  lw.options = options;
  lw.page = page;
  // The slots end at save_level 6; a window above them is drawn but not saved.
  if ((lw.mode & LIST_SAVE) && save_level >= SAVED_WINDOW_SLOTS) lw.mode &= static_cast<std::uint16_t>(~LIST_SAVE);

  vuko_mouse_hide();
  discard_mouse_releases();
  if ((mode & LIST_SAVE) && save_level >= 6) plat::put_char(7);
  draw_legend(mode, page);
  lw.n = count_items(mode, options);
  size_window(lw, top, width, static_cast<int>(std::strlen(title)));
  place_window(lw, left, top);
  if ((lw.mode & LIST_SAVE) && !save_background(lw)) return false;
  if (show_free_memory) show_free_bytes();
  if (mode & LIST_BACKDROP) repaint_surroundings(lw);
  if (page && page->row >= 0)
    place_bar_at_row(lw, page->row);
  else
    settle_position(lw);
  take_prefix(lw);
  draw_window(lw, title);
  draw_shadow(list_left(lw), list_top(lw), list_right(lw), list_bottom(lw));
  vuko_mouse_show();
  return true;
}

void list_restore(const list_window& lw) {
  if (!(lw.mode & LIST_SAVE)) return;
  saved_window& slot = saved_windows[save_level];
  vuko_mouse_hide();
  put_back_slot(slot);
  vuko_mouse_show();
  slot.cells.reset();
  if (save_depth > 0) --save_depth;
}

void list_dim(const list_window& lw, bool mark) {
  const rect r = window_rect(lw);
  std::vector<std::uint8_t> cells(static_cast<std::size_t>(r.cells()) * 2);
  vuko_mouse_hide();
  plat::get_text(r.left, r.top, r.right, r.bottom, cells.data());
  for (std::size_t i = 1; i < cells.size(); i += 2) cells[i] = attr_dimmed();
  if (mark && lw.n > 0) {
    const cell_view window{cells.data(), lw.w, lw.h};
    for (int col = LIST_TEXT_COL; col <= lw.w - 2; ++col) window.at(col, LIST_ITEM_TOP + lw.k)[1] = attr_dimmed_mark();
  }
  plat::put_text(r.left, r.top, r.right, r.bottom, cells.data());
  vuko_mouse_show();
}

void list_item_cells(std::uint8_t* cells, const char* item, int width, std::uint8_t attr) {
  int i = 0;
  for (; i < width && item[i] != '\0'; ++i) put_cell(cells, i, static_cast<std::uint8_t>(item[i]), attr);
  for (; i < width; ++i) put_cell(cells, i, ' ', attr);
}

void list_paint_bar(const list_window& lw, std::uint8_t attr) {
  const int left = list_text_left(lw), right = list_text_right(lw), row = list_item_row(lw, lw.k);
  std::uint8_t cells[2 * WIDEST_WINDOW];
  vuko_mouse_hide();
  plat::get_text(left, row, right, row, cells);
  for (int i = 0; i < list_text_width(lw); ++i) cells[2 * i + 1] = attr;
  plat::put_text(left, row, right, row, cells);
  vuko_mouse_show();
}

// Written as cells rather than through the console output, so that a control
// byte in an item shows as its glyph, as in the window image, and never moves
// the cursor or rings the bell.
void list_print_item(const list_window& lw, int item, int row, std::uint8_t attr) {
  std::uint8_t cells[2 * WIDEST_WINDOW];
  const int screen_row = list_item_row(lw, row);
  list_item_cells(cells, item < lw.n ? lw.options[item] : "", list_text_width(lw), attr);
  vuko_mouse_hide();
  plat::put_text(list_text_left(lw), screen_row, list_text_right(lw), screen_row, cells);
  vuko_mouse_show();
}

void list_park_cursor(const list_window& lw) { plat::goto_xy(list_text_left(lw), list_item_row(lw, lw.k)); }

void list_redraw_page(const list_window& lw, int first) {
  for (int r = 0; r < list_rows(lw); ++r)
    list_print_item(lw, first + r, r, first + r == *lw.cur ? attr_bar() : attr_normal());
}

namespace {
void scroll_mark(const list_window& lw, int row, std::uint8_t ch) {
  const int col = list_left(lw) + LIST_MARK_COL;
  const std::uint8_t cell[2] = {ch, attr_normal()};
  vuko_mouse_hide();
  plat::put_text(col, row, col, row, cell);
  vuko_mouse_show();
}
}  // namespace

void list_mark_up(const list_window& lw, bool shown) {
  scroll_mark(lw, list_item_row(lw, 0), shown ? glyph::arrow_up : ' ');
}
void list_mark_down(const list_window& lw, bool shown) {
  scroll_mark(lw, list_item_row(lw, list_last_row(lw)), shown ? glyph::arrow_down : ' ');
}

void list_retake_saved_windows() {
  for (int level = 0; level < save_depth && level < SAVED_WINDOW_SLOTS; ++level) {
    saved_window& slot = saved_windows[level];
    if (!slot.cells) continue;
    const int bottom = std::min<int>(slot.bottom, plat::screen_rows());
    if (bottom < slot.top) {
      slot.cells.reset();
      continue;
    }
    read_into_slot(slot, rect{slot.left, slot.top, slot.right, bottom});
  }
}

std::int16_t vuko_list(std::uint16_t mode, int left, int top, int width, std::int16_t* cur, std::int16_t* bar,
                       const char* title, char** options) {
  list_page placement;  // after a new screen size: the bar back on its row, nothing of a page
  list_page* page = nullptr;
  for (;;) {
    list_window lw;
    if (!list_open(lw, mode, left, top, width, cur, bar, title, options, page)) return -1;
    const std::int16_t result = list_run(lw);
    if (result != LIST_REDRAW) return result;
    placement.row = lw.k;
    page = &placement;
  }
}

std::int16_t vuko_list_page(std::uint16_t mode, int left, int top, int width, std::int16_t* cur, std::int16_t* bar,
                            const char* title, char** options, list_page& page) {
  page.turn = list_turn::none;
  for (;;) {
    list_window lw;
    if (!list_open(lw, mode, left, top, width, cur, bar, title, options, &page)) return -1;
    const std::int16_t result = list_run(lw);
    if (result != LIST_REDRAW) return result;
    page.row = lw.k;
  }
}
