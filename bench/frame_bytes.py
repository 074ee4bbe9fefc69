#!/usr/bin/env python3
"""Bytes the terminal back end sends: the first full 80x25 frame, a one-row
attribute change, and a key that changes nothing.

Runs the screen probe (tests/tools/screen_probe.cpp) in a pseudo-terminal
with TERM=xterm-256color and counts what it writes. A figure, not a test.

  bench/frame_bytes.py [--probe PATH] [--cols 80] [--rows 25] [--term TERM]

The probe is looked for in build*/tests/screen_probe when --probe is not given.

Figures (80x25, xterm-256color): first full frame 5711 bytes, one-row
attribute change 246, the same row changed back 254, a key that changes
nothing 0. The probe's rows are runs of the shade glyph, which goes out whole
(rep repeats only ASCII characters in every terminal that has it); while rep
repeated any glyph the figures were 494, 14, 22 and 0, and tmux garbled the
screen. (With curses drawing the cells: 5981, 279, 280, 0.)
"""
import argparse
import fcntl
import glob
import os
import pty
import select
import signal
import struct
import sys
import termios
import time

QUIET = 0.25  # seconds without output that end a frame


def find_probe():
    here = os.path.dirname(os.path.abspath(__file__))
    found = sorted(glob.glob(os.path.join(here, "..", "build*", "tests", "screen_probe")), key=os.path.getmtime)
    return found[-1] if found else None


def read_frame(fd, first_wait=5.0):
    """Bytes until output has been quiet for QUIET seconds after it began."""
    data = b""
    deadline = time.monotonic() + first_wait
    while True:
        timeout = QUIET if data else max(0.0, deadline - time.monotonic())
        ready, _, _ = select.select([fd], [], [], timeout)
        if not ready:
            return data
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return data
        if not chunk:
            return data
        data += chunk


def start(probe, cols, rows, term):
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        env = {k: v for k, v in os.environ.items() if k not in ("LINES", "COLUMNS", "NO_COLOR")}
        env["TERM"] = term
        os.execve(probe, [probe, os.devnull], env)
    return pid, fd


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--probe", default=None)
    parser.add_argument("--cols", type=int, default=80)
    parser.add_argument("--rows", type=int, default=25)
    parser.add_argument("--term", default="xterm-256color")
    args = parser.parse_args()
    probe = args.probe or find_probe()
    if not probe or not os.access(probe, os.X_OK):
        sys.exit("frame_bytes: build the screen probe first (tests/screen_probe in a build directory), or give --probe")

    pid, fd = start(probe, args.cols, args.rows, args.term)
    try:
        figures = [("first full frame", read_frame(fd))]
        for label, key in (("one-row attribute change", b"r"),
                           ("the same row changed back", b"r"),
                           ("a key that changes nothing", b"\x1b[B")):
            os.write(fd, key)
            figures.append((label, read_frame(fd, first_wait=1.0)))
    finally:
        os.kill(pid, signal.SIGTERM)
        os.waitpid(pid, 0)
        os.close(fd)

    print(f"{probe} in a {args.cols}x{args.rows} pseudo-terminal, TERM={args.term}")
    for label, data in figures:
        print(f"  {label:28} {len(data):6d} bytes")


if __name__ == "__main__":
    main()
