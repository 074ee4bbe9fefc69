// The real kelpset binary in a real terminal emulator: what a user sees, the
// keys a user presses, and the file left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "tests/support/kelpset_e2e.h"
#include "tests/support/scratch_files.h"
#include "tests/support/terminal_session.h"

namespace e2e {
namespace {

// A small configuration with a comment, so that any rewrite shows.
const std::string fixture =
    "; the end-to-end tests' configuration\n"
    "NOTIFY 1\n"
    "SECURE_ECHOMAIL\n"
    "STORE_PATH\n"
    "AREAFILE C:\\VLVR\\AREAS.BBS\n"
    "INBOUND C:\\MAIL\\IN\n"
    "OUTBOUND C:\\MAIL\\OUT\\\n"
    "PKTSIZE 128000\n"
    "PACKER ZIP 0 504B0304\n"
    "  PACK PKZIP -ex\n"
    "  UNPACK PKUNZIP -o\n"
    "END\n"
    "USEPACKER ZIP 2:250/100\n"
    "PKTPWD 2:250/100 SECRET\n"
    "CRASH 2:250/100\n";

std::string lf_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Enter on Mailer Type (Binkley/FLO), then Esc and Yes: the program ends with status 0.
void switch_mailer_type_and_save(terminal_session& s) {
  s.enter();
  ASSERT_TRUE(s.wait_for_text(main_item("Mailer Type", "Binkley/FLO"))) << s.screen_text();
  ASSERT_TRUE(save_and_leave(s)) << s.screen_text();
}

// The fixture saved with Mailer Type switched: one new line where the writer puts it.
std::string fixture_with_flo_mailer() {
  std::string expected = fixture;
  return expected.insert(expected.find("AREAFILE"), "FLO_MAILER\n");
}


// Main menu rows and columns on an 80x25 screen.
constexpr int menu_text_col = 18;
constexpr int menu_first_row = 9;
int menu_row(int item) { return menu_first_row + item; }

bool bar_on(const terminal_session& s, int col, int row) { return s.pc_attr(col, row) == 0x71; }

TEST(E2eMainMenu, TitleFrameBarAndItemsWhereAUserSeesThem) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, fixture);
  terminal_session s(kelpset_options({cfg}));
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  ASSERT_TRUE(s.wait_for_text("F1 Help  ESC Exit")) << s.screen_text();

  // Title line: blue on cyan across the whole row.
  EXPECT_EQ(s.text_at(3, 1, 28), "Kelpmail Configuration v" KELPSET_VERSION);
  EXPECT_EQ(s.pc_attr(1, 1), 0x31);
  EXPECT_EQ(s.pc_attr(80, 1), 0x31);

  // Frame: yellow on blue, corners at columns 15 and 66.
  EXPECT_EQ(s.at(15, 6).text, "╔");
  EXPECT_EQ(s.at(66, 6).text, "╗");
  EXPECT_EQ(s.at(15, 19).text, "╚");
  EXPECT_EQ(s.at(66, 19).text, "╝");
  EXPECT_EQ(s.pc_attr(15, 6), 0x1E);
  EXPECT_EQ(s.pc_attr(66, 19), 0x1E);

  // The window title is the upper-cased path, centred on row 7 in the 52
  // columns of the window; an odd spare cell goes to the left.
  // (A longer path, from a long TMPDIR, widens the window instead.)
  const std::string title = upper(cfg);
  const std::string inside = s.text_at(16, 7, 50);
  if (title.size() <= 46) {
    EXPECT_EQ(inside.find(title), (52 - title.size() - 1) / 2) << inside;
  }

  const std::vector<std::string> items = {
      main_item("Mailer Type", "FrontDoor/Attach"),
      main_item("Maximum Packet Size", "125K"),
      main_item("Maximum Bundle Size", "250K"),
      main_item("Areafix Failure Notification", "User #1"),
      "Nodes...",
      "Paths...",
      "Log Options...",
      "Toggle Options...",
      "Archive Programs...",
      "Additional Echo Lists...",
  };
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(s.text_at(menu_text_col, menu_row(i), static_cast<int>(items[i].size())), items[i]) << "item " << i;

  // The bar: blue on light grey over the whole first item, the rest plain.
  for (int col = menu_text_col; col < menu_text_col + 47; ++col) EXPECT_TRUE(bar_on(s, col, menu_row(0))) << col;
  EXPECT_FALSE(bar_on(s, menu_text_col, menu_row(1)));

  s.down();
  ASSERT_TRUE(s.wait_until([&] { return bar_on(s, menu_text_col, menu_row(1)); })) << s.screen_text();
  EXPECT_FALSE(bar_on(s, menu_text_col, menu_row(0)));
  leave_without_saving(s);
}

// Every kind of edit the first menus offer, made with the keys, then saved.
TEST(E2eSave, EditsChangeOnlyTheirLines) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, fixture);
  terminal_session s(kelpset_options({cfg}));
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();

  // Mailer Type switches at once.
  s.enter();
  ASSERT_TRUE(s.wait_for_text(main_item("Mailer Type", "Binkley/FLO"))) << s.screen_text();

  // Maximum Packet Size: the box shows the bytes; typing replaces them.
  s.down().enter();
  ASSERT_TRUE(s.wait_for_text("Maximum Packet Size: 128000")) << s.screen_text();
  s.text("64000").enter();
  ASSERT_TRUE(s.wait_for_text(main_item("Maximum Packet Size", "62K"))) << s.screen_text();

  // Areafix Failure Notification.
  s.down().down().enter();
  ASSERT_TRUE(s.wait_for_text("Areafix Notification User Number: 1")) << s.screen_text();
  s.text("7").enter();
  ASSERT_TRUE(s.wait_for_text(main_item("Areafix Failure Notification", "User #7"))) << s.screen_text();

  // Paths...: a lower-case path is stored upper-cased, no backslash added.
  s.down().down().enter();
  ASSERT_TRUE(s.wait_for_text("Paths and Filenames")) << s.screen_text();
  ASSERT_TRUE(s.wait_for_text(main_item("Secure Inbound (optional)", "None Specified"))) << s.screen_text();
  s.down().enter();
  ASSERT_TRUE(s.wait_for_text("Secure Inbound:")) << s.screen_text();
  s.text("c:\\mail\\sec").enter();
  ASSERT_TRUE(s.wait_for_text(main_item("Secure Inbound (optional)", "C:\\MAIL\\SEC"))) << s.screen_text();
  s.esc();
  ASSERT_TRUE(wait_gone(s, "Paths and Filenames")) << s.screen_text();

  // Log Options...: the default mask, then Duplicate EchoMail Messages on.
  s.down().enter();
  ASSERT_TRUE(s.wait_for_text(log_item("Over-All Totals", "Yes"))) << s.screen_text();
  ASSERT_TRUE(s.screen_contains(log_item("Duplicate EchoMail Messages", "No"))) << s.screen_text();
  for (int i = 0; i < 14; ++i) s.down();
  s.enter();
  ASSERT_TRUE(s.wait_for_text(log_item("Duplicate EchoMail Messages", "Yes"))) << s.screen_text();
  s.esc();
  ASSERT_TRUE(wait_gone(s, "Over-All Totals")) << s.screen_text();

  // Toggle Options...: Fuzzy Zone on, Swap off.
  s.down().enter();
  ASSERT_TRUE(s.wait_for_text(toggle_item("Allow Nodes to Add Areas in the AREAS.BBS List", "Yes"))) << s.screen_text();
  s.down().down().enter();
  ASSERT_TRUE(s.wait_for_text(toggle_item("Fuzzy Zone Operation", "Yes"))) << s.screen_text();
  s.up().enter();
  ASSERT_TRUE(s.wait_for_text(toggle_item("Swap for Executables", "No"))) << s.screen_text();
  s.esc();
  ASSERT_TRUE(wait_gone(s, "Toggle Options ")) << s.screen_text();

  s.esc();
  ASSERT_TRUE(s.wait_for_text("Save Config File")) << s.screen_text();
  s.enter();  // the bar starts on Yes
  const session_end end = s.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  // Every changed setting has its line changed or put where the writer
  // puts it; the comment, the order and the line ends stay, and so does
  // INBOUND, which the reader gives its backslash.
  EXPECT_EQ(read_file(cfg), lf_lines({
                                "; the end-to-end tests' configuration",
                                "NOSWAP",
                                "NOTIFY 7",
                                "SECURE_ECHOMAIL",
                                "STORE_PATH",
                                "FUZZY_ZONE",
                                "FLO_MAILER",
                                "AREAFILE C:\\VLVR\\AREAS.BBS",
                                "LOG 01FFFFFF",
                                "INBOUND C:\\MAIL\\IN",
                                "SECURE_INBOUND C:\\MAIL\\SEC",
                                "OUTBOUND C:\\MAIL\\OUT\\",
                                "PKTSIZE 64000",
                                "PACKER ZIP 0 504B0304",
                                "  PACK PKZIP -ex",
                                "  UNPACK PKUNZIP -o",
                                "END",
                                "USEPACKER ZIP 2:250/100",
                                "PKTPWD 2:250/100 SECRET",
                                "CRASH 2:250/100",
                            }));
}

// Esc on the save prompt goes back with the bar where it was; "No" then
// leaves the file as it was, edits and all.
TEST(E2eSavePrompt, EscReturnsToTheBarAndNoLeavesTheFileUntouched) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, fixture);
  struct stat before {};
  ASSERT_EQ(stat(cfg.c_str(), &before), 0);
  terminal_session s(kelpset_options({cfg}));
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();

  s.enter();
  ASSERT_TRUE(s.wait_for_text(main_item("Mailer Type", "Binkley/FLO"))) << s.screen_text();
  s.down().enter();
  ASSERT_TRUE(s.wait_for_text("Maximum Packet Size: 128000")) << s.screen_text();
  s.text("1").enter();
  ASSERT_TRUE(s.wait_for_text(main_item("Maximum Packet Size", "0K"))) << s.screen_text();
  for (int i = 0; i < 5; ++i) s.down();
  ASSERT_TRUE(s.wait_until([&] { return bar_on(s, menu_text_col, menu_row(6)); })) << s.screen_text();

  s.esc();
  ASSERT_TRUE(s.wait_for_text("Save Config File")) << s.screen_text();
  s.esc();
  ASSERT_TRUE(wait_gone(s, "Save Config File")) << s.screen_text();
  ASSERT_TRUE(s.wait_until([&] { return bar_on(s, menu_text_col, menu_row(6)); })) << s.screen_text();
  EXPECT_FALSE(bar_on(s, menu_text_col, menu_row(0)));
  s.enter();  // the bar's item opens: Log Options
  ASSERT_TRUE(s.wait_for_text(log_item("Over-All Totals", "Yes"))) << s.screen_text();
  s.esc();
  ASSERT_TRUE(wait_gone(s, "Over-All Totals")) << s.screen_text();

  leave_without_saving(s);
  EXPECT_EQ(read_file(cfg), fixture);
  struct stat after {};
  ASSERT_EQ(stat(cfg.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

// Without an argument or a BBS variable the usage line is the answer (an
// error); --help and --version are asked for, so they succeed.
TEST(E2eCommandLine, UsageHelpAndVersionWithTheirStatuses) {
  struct row {
    std::vector<std::string> args;
    int status;
    const char* stdout_start;
  };
  const row rows[] = {
      {{}, 1, "usage: kelpset [cfg_file]\n"},
      {{"--help"}, 0, "usage: kelpset [cfg_file]\n"},
      {{"-h"}, 0, "usage: kelpset [cfg_file]\n"},
      {{"--version"}, 0, "kelpset " KELPSET_VERSION "\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.args.empty() ? "no argument" : r.args[0]);
    session_options o = kelpset_options(r.args);
    o.redirect_stdout = o.redirect_stderr = true;
    terminal_session s(o);
    const session_end end = s.wait_exit();
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.status, r.status);
    EXPECT_EQ(end.stdout_text.rfind(r.stdout_start, 0), 0u) << end.stdout_text;
    EXPECT_EQ(s.transcript().find("\033[?1049h"), std::string::npos) << "the screen was taken over";
    if (r.args.empty()) {  // the usage line alone, after the banner and with where it looked
      EXPECT_EQ(end.stdout_text, r.stdout_start);
      EXPECT_EQ(end.stderr_text,
                "\nKelpmail Configuration  Version " KELPSET_VERSION "\n\n"
                "kelpset: no configuration file: name one, or set VLVRCTRL\n");
    }
    if (r.args == std::vector<std::string>{"-h"}) {
      EXPECT_NE(end.stdout_text.find("--version"), std::string::npos);
    }
  }
}

// The usage line stays on the terminal when the streams are not redirected.
TEST(E2eCommandLine, UsageShowsOnTheTerminal) {
  terminal_session s(kelpset_options());
  const session_end end = s.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 1);
  EXPECT_TRUE(s.screen_contains("Kelpmail Configuration  Version " KELPSET_VERSION)) << s.screen_text();
  EXPECT_TRUE(s.screen_contains("usage: kelpset [cfg_file]")) << s.screen_text();
}

TEST(E2eCommandLine, AFileThatCannotBeReadEndsWithStatusOne) {
  scratch_dir dir;
  std::filesystem::create_directory(dir / "A_DIRECTORY.CFG");
  std::vector<std::string> paths = {dir / "MISSING.CFG", dir / "A_DIRECTORY.CFG"};
  if (geteuid() != 0) {  // root reads any file
    write_file(dir / "NO_READ.CFG", fixture);
    chmod((dir / "NO_READ.CFG").c_str(), 0);
    paths.push_back(dir / "NO_READ.CFG");
  }
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    session_options o = kelpset_options({path});
    o.redirect_stdout = true;
    terminal_session s(o);
    const session_end end = s.wait_exit();
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.status, 1);
    EXPECT_NE(end.stdout_text.find("Unable to open " + upper(path) + " for read.\n"), std::string::npos)
        << end.stdout_text;
    EXPECT_EQ(s.transcript().find("\033[?1049h"), std::string::npos) << "the screen was taken over";
  }
}

// VLVRCTRL names the control directory, VLVRNODE a node directory beside
// it; both may be written the DOS way and in any case.
TEST(E2eCommandLine, ControlAndNodeDirectoriesFromTheEnvironment) {
  scratch_dir dir;
  std::filesystem::create_directories(dir / "ctrl");
  std::filesystem::create_directories(dir / "node1");
  std::filesystem::create_directories(dir / "other");
  write_file(dir / "ctrl/kelpmail.cfg", fixture);  // 125K
  write_file(dir / "other/KELPMAIL.CFG", "PKTSIZE 64000\n");
  write_file(dir / "ARGUMENT.CFG", "PKTSIZE 10240\n");
  const std::string ctrl = dos_path(dir / "ctrl");
  const std::string node = dos_path(dir / "node1");
  const std::string other = dos_path(dir / "other");

  struct row {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string path_read;
    const char* packet_size;
    std::string working_dir = {};
  };
  const row rows[] = {
      {"control directory", {}, {"VLVRCTRL=" + ctrl}, ctrl + "\\KELPMAIL.CFG", "125K"},
      {"control directory ending in a backslash", {}, {"VLVRCTRL=" + ctrl + "\\"}, ctrl + "\\KELPMAIL.CFG", "125K"},
      {"node directory", {}, {"VLVRNODE=" + node}, node + "\\..\\CTRL\\KELPMAIL.CFG", "125K"},
      {"control directory wins", {}, {"VLVRNODE=" + node, "VLVRCTRL=" + other}, other + "\\KELPMAIL.CFG", "62K"},
      {"argument wins", {dir / "argument.cfg"}, {"VLVRNODE=" + node, "VLVRCTRL=" + other}, dir / "ARGUMENT.CFG", "10K"},
      {"empty control directory: the current one", {}, {"VLVRCTRL="}, "KELPMAIL.CFG", "62K", dir / "other"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    session_options o = kelpset_options(r.args, r.env);
    o.working_dir = r.working_dir;
    o.redirect_stdout = true;
    terminal_session s(o);
    ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
    EXPECT_TRUE(s.screen_contains(main_item("Maximum Packet Size", r.packet_size))) << s.screen_text();
    leave_without_saving(s);
    const session_end end = s.wait_exit();
    EXPECT_NE(end.stdout_text.find("Reading " + upper(r.path_read) + "\n"), std::string::npos) << end.stdout_text;
  }
}

// A path longer than the main menu's title row keeps its end, cut at a
// directory's separator, so the file name stays in sight.
TEST(E2eCommandLine, ALongPathShowsItsEndInTheTitle) {
  scratch_dir dir;
  const std::string sub = "directory-with-a-rather-long-name/and-another-one-below-it";
  std::filesystem::create_directories(dir / sub);
  const std::string cfg = dir / (sub + "/kelpmail.cfg");
  ASSERT_GT(cfg.size(), 66u);
  write_file(cfg, fixture);
  terminal_session s(kelpset_options({cfg}));
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  EXPECT_TRUE(s.screen_contains("...") && s.screen_contains("/AND-ANOTHER-ONE-BELOW-IT/KELPMAIL.CFG")) << s.screen_text();
  EXPECT_FALSE(s.screen_contains(upper(dir.path()))) << s.screen_text();
  leave_without_saving(s);

  const struct {
    std::string path, title;
  } cases[] = {
      {std::string(66, 'A'), std::string(66, 'A')},
      {"C:\\" + std::string(60, 'B') + "\\CTRL\\KELPMAIL.CFG", "...\\CTRL\\KELPMAIL.CFG"},
      {"C:\\" + std::string(70, 'N') + ".CFG", "..." + std::string(59, 'N') + ".CFG"},  // no separator in sight
  };
  for (const auto& c : cases) EXPECT_EQ(main_menu_title(c.path), c.title) << c.path;
}

// Up to 50 rows the screen has the terminal's rows; a taller terminal shows
// a 50-row screen in its top rows and leaves the rest blank.
TEST(E2eScreenSize, FiftyRowsRunAndTallerTerminalsShowFiftyAtTheTop) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  write_file(cfg, fixture);
  for (int rows : {50, 60}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    terminal_session s(kelpset_options({cfg}, {}, rows));
    ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
    EXPECT_TRUE(s.wait_for_text_at(4, 50, "F1 Help  ESC Exit")) << s.screen_text();
    for (int row = 51; row <= rows; ++row) EXPECT_EQ(s.screen_lines()[static_cast<std::size_t>(row - 1)], "") << row;
    leave_without_saving(s);
  }
  EXPECT_EQ(read_file(cfg), fixture);
}

// On a case-sensitive file system the upper-cased path still finds the
// lower-case file, and the save replaces that file under its own name.
TEST(E2eCaseSensitivePaths, LowerCasePathIsFoundAndRewrittenInPlace) {
  scratch_dir dir;
  std::filesystem::create_directories(dir / "xyz/sub");
  const std::string cfg = dir / "xyz/sub/kelpmail.cfg";
  write_file(cfg, fixture);
  terminal_session s(kelpset_options({cfg}));
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  EXPECT_TRUE(s.screen_contains(upper(cfg))) << s.screen_text();
  EXPECT_TRUE(s.screen_contains(main_item("Maximum Packet Size", "125K"))) << s.screen_text();

  switch_mailer_type_and_save(s);

  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "xyz/sub"))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"kelpmail.bak", "kelpmail.cfg"}));
  EXPECT_EQ(read_file(dir / "xyz/sub/kelpmail.bak"), fixture);
  EXPECT_EQ(read_file(cfg), fixture_with_flo_mailer());
}

// A file beside another whose name differs only in case: the one named is
// the one shown and saved; the other is never touched.
TEST(E2eCaseSensitivePaths, TheFileNamedIsSavedNotItsCaseVariant) {
  scratch_dir dir;
  const std::string cfg = dir / "kelpmail.cfg", other = dir / "KelpMail.cfg";
  write_file(cfg, fixture);
  write_file(other, "PKTSIZE 64000\n");
  terminal_session s(kelpset_options({cfg}));
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();
  EXPECT_TRUE(s.screen_contains(main_item("Maximum Packet Size", "125K"))) << s.screen_text();
  switch_mailer_type_and_save(s);
  EXPECT_EQ(read_file(cfg), fixture_with_flo_mailer());
  EXPECT_EQ(read_file(other), "PKTSIZE 64000\n");
  EXPECT_EQ(read_file(dir / "kelpmail.bak"), fixture);
}

// Values wider than their boxes: a path of 70 characters in a 50-character
// box and a size of ten digits in a nine-digit box survive being opened and
// accepted or cancelled without typing.
TEST(E2eSave, LongValuesSurviveTheirBoxesUntouched) {
  scratch_dir dir;
  const std::string cfg = dir / "KELPMAIL.CFG";
  const std::string inbound = "C:\\AAAAAAAAAA\\BBBBBBBBBB\\CCCCCCCCCC\\DDDDDDDDDD\\EEEEEEEEEE\\FFFFF\\";
  write_file(cfg, "INBOUND " + inbound + "\nARCSIZE 1500000000\n");
  terminal_session s(kelpset_options({cfg}));
  ASSERT_TRUE(wait_main_menu(s)) << s.screen_text();

  s.down().down().enter();
  ASSERT_TRUE(s.wait_for_text("Maximum Bundle Size: 1500000000")) << s.screen_text();
  s.enter();
  ASSERT_TRUE(wait_gone(s, "Maximum Bundle Size: ")) << s.screen_text();
  ASSERT_TRUE(s.wait_for_text(main_item("Maximum Bundle Size", "1464843K"))) << s.screen_text();

  s.down().down().down().enter();
  ASSERT_TRUE(s.wait_for_text("Paths and Filenames")) << s.screen_text();
  for (int accept = 1; accept >= 0; --accept) {
    s.enter();
    ASSERT_TRUE(s.wait_for_text("Inbound: C:\\AAAAAAAAAA")) << s.screen_text();
    accept ? s.enter() : s.esc();
    ASSERT_TRUE(wait_gone(s, "Inbound: ")) << s.screen_text();
  }
  s.esc();
  ASSERT_TRUE(wait_gone(s, "Paths and Filenames")) << s.screen_text();
  s.esc();
  ASSERT_TRUE(s.wait_for_text("Save Config File")) << s.screen_text();
  s.enter();
  const session_end end = s.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  // Nothing changed, so nothing was written.
  EXPECT_EQ(read_file(cfg), "INBOUND " + inbound + "\nARCSIZE 1500000000\n");
}

}  // namespace
}  // namespace e2e
