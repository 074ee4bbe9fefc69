#!/usr/bin/env python3
"""Bytes on the wire for a 300-item menu: kelpset's list menu beside
`whiptail --menu` and `dialog --menu` with the same labels, in one run of
ttybench (a pseudo-terminal of 80x25, TERM=xterm-256color by default).

Keys, each group measured per key:
  page    Down x16 from the first item: the bar moves inside the page
  scroll  Down x20 more: each one scrolls the list by one row
  Home    back to the first item (a new page)
  End     to the last item (a new page)
plus the first frame (startup). Two last rows give each program's peak
resident memory (VmHWM, KB) and the time to its whole first frame (ms).

  bench/list_bytes.py [--demo PATH] [--count 300] [-n RUNS] [--json FILE]
                      [--ttybench PATH] [--only kelpset,whiptail,dialog]
                      [--charsets utf8,cp437,acs,ascii]

With --charsets the demo runs once in each character set kelpset can speak
(KELPSET_CHARSET), all in the same ttybench run as whiptail and dialog (which
run in the UTF-8 locale).

With whiptail and dialog in the run, a last column gives the project's goal
for each row: no more than whiptail and at most half of dialog, and whether
kelpset meets it ("ok") or not ("OVER").

Figures of one run (-n 5, xterm-256color, 80x25, median bytes per key):

  phase        kelpset   whiptail   dialog   goal
  startup         5794       1876     5685   1876
  page              55         70      121     60
  scroll            74        197      359    179
  Home             116        209      409    204
  End              165        233      421    210
  peak KB         2912       4008     3424

One run in every character set (-n 5 --charsets cp437,utf8,acs,ascii; the
hidden cursor is left on the bar after every key):

  phase        cp437    utf8     acs   ascii   whiptail   dialog   goal
  startup       1498    5787    2915    1498       1876     5685   1876
  page            55      55      55      55         70      121     60
  scroll          80      80      80      80        197      359    179
  Home           120     122     122     120        209      409    204
  End            159     165     163     159        233      421    210

The peak memory is the demo's with the C++ runtime linked in
(KELPSET_STATIC_RUNTIME, the default); with the shared libstdc++ it was
4088 KB in the same run.

The terminal back end never scrolls the terminal (the list scrolls only its
item columns, so scrolling whole lines would cost a repaint of the backdrop),
moves the cursor the cheapest way, sets attributes only when they change and
sends runs of one ASCII character with rep where the terminal has it. Runs of
other glyphs (the backdrop's shade, the frames) go out whole, as tmux and
other terminals repeat nothing else: the first frame cost 1826 bytes while
rep repeated every glyph (and garbled the screen in tmux), 5794 since.

The demo (bench/list_demo.cpp) is looked for in build*/bench/list_demo when
--demo is not given. whiptail and dialog come from their Debian packages.
A figure, not a test: nothing here fails on a number.
"""
import argparse
import glob
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_TTYBENCH = "/work/shared/tools/ttybench.py"
KEYS = "Down*16@page Down*20@scroll Home End"
GROUPS = ["startup", "page", "scroll", "Home", "End"]
ROWS_SHOWN = 17  # item rows of a 300-item list menu on a 25-row screen


def find_demo():
    found = sorted(glob.glob(os.path.join(HERE, "..", "build*", "bench", "list_demo")), key=os.path.getmtime)
    return found[-1] if found else None


def labels(count):
    # The demo's labels, exactly.
    return ["Menu entry %03d" % (i + 1) for i in range(count)]


def commands(demo, count, only, charsets):
    items = labels(count)
    cmds = []
    if "kelpset" in only:
        for charset in charsets:
            # The first is the one the goal column measures.
            name = "kelpset" if charset == charsets[0] else "kelpset-" + charset
            cmds.append((name, ["env", "KELPSET_CHARSET=" + charset, demo, str(count)]))
    if "whiptail" in only and shutil.which("whiptail"):
        # whiptail wants tag/item pairs even with --noitem.
        args = ["whiptail", "--title", "Demo", "--noitem", "--menu", "", "24", "30", str(ROWS_SHOWN)]
        for label in items:
            args += [label, ""]
        cmds.append(("whiptail", args))
    if "dialog" in only and shutil.which("dialog"):
        args = ["dialog", "--title", "Demo", "--no-items", "--menu", "", "24", "30", str(ROWS_SHOWN)] + items
        cmds.append(("dialog", args))
    return cmds


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--demo", default=None)
    parser.add_argument("--count", type=int, default=300)
    parser.add_argument("-n", type=int, default=1, help="measured runs of each command")
    parser.add_argument("--json", default=None, help="also write ttybench's JSON here")
    parser.add_argument("--ttybench", default=DEFAULT_TTYBENCH)
    parser.add_argument("--only", default="kelpset,whiptail,dialog")
    parser.add_argument("--term", default="xterm-256color")
    parser.add_argument("--charsets", default="utf8",
                        help="kelpset's character sets to run, comma separated (utf8,cp437,acs,ascii); "
                             "the goal column measures the first")
    args = parser.parse_args()

    only = set(args.only.split(","))
    demo = args.demo or find_demo()
    if "kelpset" in only and (not demo or not os.access(demo, os.X_OK)):
        sys.exit("list_bytes: build bench/list_demo first (cmake --build <dir> --target list_demo), or give --demo")
    with tempfile.TemporaryDirectory() as tmp:
        cmds = commands(demo, args.count, only, args.charsets.split(","))
        missing = only - {name.split("-")[0] for name, _ in cmds}
        if missing:
            print("list_bytes: not installed, left out: %s" % ", ".join(sorted(missing)), file=sys.stderr)
        json_path = args.json or os.path.join(tmp, "list_bytes.json")
        run = [sys.executable, args.ttybench, "-k", KEYS, "-n", str(args.n), "--term", args.term,
               "--json", json_path]
        for name, argv in cmds:
            run += ["-c", " ".join(shlex.quote(a) for a in argv), "--label", name]
        subprocess.run(run, check=True, stdout=subprocess.DEVNULL)
        with open(json_path) as f:
            result = json.load(f)
    print_table(result, [name for name, _ in cmds])


def lookup(entry, group, stat):
    """Median bytes per key (stat "bytes") or per run ("per_run_total") of a group."""
    if not entry:
        return None
    summary = entry.get("summary", {})
    if group == "startup":
        return summary.get("startup", {}).get("bytes", {}).get("median") if stat == "bytes" else None
    return summary.get("keys", {}).get(group, {}).get(stat, {}).get("median")


def goal(per_command, group):
    """No more than whiptail and at most half of dialog, when both ran."""
    whiptail = lookup(per_command.get("whiptail"), group, "bytes")
    dialog = lookup(per_command.get("dialog"), group, "bytes")
    if whiptail is None or dialog is None:
        return None
    return min(whiptail, dialog // 2)


def print_table(result, names):
    if isinstance(result, dict):
        result = [result]
    per_command = {entry.get("label"): entry for entry in result}
    if len(result) == 1 and names:
        per_command = {names[0]: result[0]}
    width = 12
    with_goal = "kelpset" in names and goal(per_command, "startup") is not None
    print("bytes sent per key (median); startup is the first frame; per run in brackets")
    print("%-10s" % "phase" + "".join("%*s" % (width + 8, n) for n in names) + ("%*s" % (width + 4, "goal") if with_goal else ""))
    for group in GROUPS:
        row = "%-10s" % group
        for name in names:
            per_key = lookup(per_command.get(name), group, "bytes")
            per_run = lookup(per_command.get(name), group, "per_run_total")
            cell = "-" if per_key is None else "%g" % per_key
            if per_run is not None and group in ("page", "scroll"):
                cell += " [%g]" % per_run
            row += "%*s" % (width + 8, cell)
        if with_goal:
            target = goal(per_command, group)
            ours = lookup(per_command.get("kelpset"), group, "bytes")
            verdict = "ok" if ours is not None and ours <= target else "OVER"
            row += "%*s" % (width + 4, "%g %s" % (target, verdict))
        print(row)
    # Memory and time of the first frame, beside the bytes.
    for title, figure in (("peak KB", peak_kb), ("frame ms", first_frame_ms)):
        row = "%-10s" % title
        for name in names:
            value = figure(per_command.get(name))
            row += "%*s" % (width + 8, "-" if value is None else "%g" % value)
        print(row)


def median(values):
    values = sorted(v for v in values if v is not None)
    return values[len(values) // 2] if values else None


def peak_kb(entry):
    """Median over the runs of the program's peak resident memory (VmHWM)."""
    return median([run.get("rss", {}).get("peak_kb") for run in entry.get("runs", [])]) if entry else None


def first_frame_ms(entry):
    """Median time from the start to the last byte of the first frame."""
    return entry.get("summary", {}).get("startup", {}).get("done_ms", {}).get("median") if entry else None


if __name__ == "__main__":
    main()
