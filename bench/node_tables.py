#!/usr/bin/env python3
"""kelpset's node list at 300, 30,000 and 100,000 nodes: keys to reach the
last node, bytes and CPU per key for End, PgDn and a find, peak memory and
the first frame, beside whiptail and dialog with the same addresses (memory,
first frame, End and PgDn). One ttybench run per program and size (80x25,
TERM=xterm-256color).

Keys after the way into the list (not counted):
  End    10 times End, each after a Home (the Homes are not counted)
  PgDn   20 times PgDn from the top
  find   10 finds of an address near the end (/, the address, Enter),
         each after a Home

  bench/node_tables.py [--kelpset PATH] [--sizes 300,30000,100000]
                       [--only kelpset,whiptail,dialog] [--json FILE]

Keys to reach the last node are counted, not measured: End lands on the
blank slot after the last node, and Up goes to the node.
A figure, not a test: nothing here fails on a number.
"""
import argparse
import json
import os
import shlex
import subprocess
import sys
import tempfile

import node_lists

GROUPS = ["End", "PgDn", "find"]


def key_spec(count, with_find):
    target = node_lists.addresses(count)[-2]
    spec = ["Home@setup End@End"] * 10 + ["Home@setup"] + ["PgDn@PgDn"] * 20
    if with_find:
        spec += ["Home@setup /@find text:%s@find Enter@find" % target] * 10
    return " ".join(spec)


def peer_command(tmp, tool, count):
    """whiptail or dialog alone with the addresses (no sub-menu): memory and drawing."""
    path = os.path.join(tmp, "%s-%d.args" % (tool, count))
    with open(path, "w") as f:
        # whiptail wants tag/item pairs even with --noitem.
        f.write("\n".join("%s ''" % a if tool == "whiptail" else a for a in node_lists.addresses(count)))
    no_items = "--noitem" if tool == "whiptail" else "--no-items"
    # exec: the process measured is the tool itself, not a shell or xargs.
    script = "eval exec %s --title Nodes %s --menu \"''\" 24 30 %d $(cat %s)" % (
        tool, no_items, node_lists.ROWS_SHOWN, shlex.quote(path))
    return "sh -c %s" % shlex.quote(script)


def run(ttybench, command, keys, label, out):
    cmd = [sys.executable, ttybench, "-k", keys, "--settle", "0.15", "--timeout", "900", "--start-wait", "60",
           "--env", "ESCDELAY=25", "--json", out, "-c", command, "--label", label]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        result = json.load(f)
    return result[0] if isinstance(result, list) else result


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kelpset", default=None)
    parser.add_argument("--sizes", default="300,30000,100000")
    parser.add_argument("--only", default="kelpset,whiptail,dialog")
    parser.add_argument("--json", default=None)
    parser.add_argument("--ttybench", default=node_lists.DEFAULT_TTYBENCH)
    args = parser.parse_args()
    only = set(args.only.split(","))
    kelpset = args.kelpset or node_lists.find_kelpset()
    results = {}
    with tempfile.TemporaryDirectory() as tmp:
        for count in [int(s) for s in args.sizes.split(",")]:
            if "kelpset" in only:
                d = os.path.join(tmp, "k%d" % count)
                os.mkdir(d)
                cfg = node_lists.write_config(d, count)
                results[("kelpset", count)] = run(
                    args.ttybench, "%s %s" % (shlex.quote(kelpset), shlex.quote(cfg)),
                    node_lists.INTO_NODES + " " + key_spec(count, True), "kelpset", os.path.join(d, "out.json"))
            for tool in node_lists.peers(only):
                results[(tool, count)] = run(args.ttybench, peer_command(tmp, tool, count), key_spec(count, False),
                                             tool, os.path.join(tmp, "%s-%d.json" % (tool, count)))
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"%s-%d" % k: v for k, v in results.items()}, f, indent=1)
    print_table(results)


def median_of(entry, group, field):
    values = sorted(k[field] for r in entry.get("runs", []) for k in r.get("keys", [])
                    if k.get("label") == group and k.get(field) is not None)
    return values[len(values) // 2] if values else None


def group_total(entry, group, field):
    values = [k[field] for r in entry.get("runs", []) for k in r.get("keys", [])
              if k.get("label") == group and k.get(field) is not None]
    return (sum(values), len(values)) if values else (None, 0)


def print_table(results):
    print("%-8s %8s %-6s %12s %12s %12s" % ("program", "nodes", "key", "bytes/key", "cpu ms/key", "done ms"))
    for (name, count), entry in sorted(results.items(), key=lambda kv: (kv[0][1], kv[0][0])):
        for group in GROUPS:
            if median_of(entry, group, "bytes") is None:
                continue
            if group == "find":  # three keys a find: the figures are per find
                finds = group_total(entry, group, "bytes")[1] // 3
                figures = [group_total(entry, group, f)[0] / finds for f in ("bytes", "cpu_ms", "done_ms")]
            else:
                figures = [median_of(entry, group, f) or 0 for f in ("bytes", "cpu_ms", "done_ms")]
            print("%-8s %8d %-6s %12g %12.2f %12.1f" % (name, count, group, figures[0], figures[1], figures[2]))
    print()
    print("%-8s %8s %12s %14s %14s" % ("program", "nodes", "peak KB", "first frame ms", "keys to last"))
    for (name, count), entry in sorted(results.items(), key=lambda kv: (kv[0][1], kv[0][0])):
        peak = (entry.get("summary", {}).get("rss_peak_kb") or {}).get("max")
        frame = (entry.get("summary", {}).get("startup", {}).get("done_ms") or {}).get("median")
        keys = "2 (End Up)" if name == "kelpset" else "1 (End)"
        print("%-8s %8d %12s %14s %14s" % (name, count, peak, frame, keys))
        for p in entry.get("summary", {}).get("problems", []):
            print("  %s %d: %s" % (name, count, p))


if __name__ == "__main__":
    main()
