"""What the latency and table benchmarks share: a KELPMAIL.CFG of N nodes,
the kelpset binary, and whiptail or dialog driven by a shell script over the
same node addresses, the way a script gives such a tool a sub-menu: Enter on
an address opens a menu of the node's settings, Esc there comes back to the
list on the same address.
"""
import glob
import os
import shlex
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_TTYBENCH = "/work/shared/tools/ttybench.py"
ROWS_SHOWN = 17  # item rows of a long list on a 25-row screen

# The main menu's "Nodes..." is its fifth item.
INTO_NODES = "Down*4@setup Enter@setup"

NODE_SETTINGS = ["Address", "Archive Type", "Packet Type", "Packet Password", "Areafix Password",
                 "Areafix Flags", "Status", "Direct", "Passive", "Send Notify List"]


def find_kelpset():
    found = sorted(glob.glob(os.path.join(HERE, "..", "build*", "editor", "kelpset")), key=os.path.getmtime)
    return found[-1] if found else None


def addresses(count):
    """Node addresses in the order kelpset lists them (the file's order)."""
    return ["2:%d/%d" % (100 + i // 1000, i % 1000) for i in range(count)]


def write_config(directory, count):
    path = os.path.join(directory, "KELPMAIL.CFG")
    with open(path, "w") as f:
        f.write("PKTSIZE 256000\nARCSIZE 256000\n")
        for address in addresses(count):
            f.write("PKTTYPE 2.2 %s\n" % address)
    return path


def peer_script(directory, tool, count):
    """A shell script that runs `tool` as a list of the nodes with a sub-menu."""
    items = addresses(count)
    if tool == "whiptail":
        pairs = " ".join("%s ''" % shlex.quote(a) for a in items)
        settings = " ".join("%s ''" % shlex.quote(s) for s in NODE_SETTINGS)
        list_cmd = "whiptail --title Nodes --noitem --default-item \"$cur\" --menu '' 24 30 %d %s" % (ROWS_SHOWN, pairs)
        menu_cmd = "whiptail --title \"$cur\" --noitem --menu '' 18 40 %d %s" % (len(NODE_SETTINGS), settings)
    else:
        tags = " ".join(shlex.quote(a) for a in items)
        settings = " ".join(shlex.quote(s) for s in NODE_SETTINGS)
        list_cmd = "dialog --title Nodes --no-items --default-item \"$cur\" --menu '' 24 30 %d %s" % (ROWS_SHOWN, tags)
        menu_cmd = "dialog --title \"$cur\" --no-items --menu '' 18 40 %d %s" % (len(NODE_SETTINGS), settings)
    path = os.path.join(directory, "%s-nodes.sh" % tool)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n")
        f.write("cur=%s\n" % shlex.quote(items[0]))
        f.write("while :; do\n")
        # The tool draws on stdout and answers on stderr: swap them to read the answer.
        f.write("  cur=$(%s 3>&1 1>&2 2>&3) || exit 0\n" % list_cmd)
        f.write("  %s 3>&1 1>&2 2>&3\n" % menu_cmd)
        f.write("done\n")
    os.chmod(path, 0o755)
    return path


def peers(only):
    return [tool for tool in ("whiptail", "dialog") if tool in only and shutil.which(tool)]
