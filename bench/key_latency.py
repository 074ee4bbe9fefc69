#!/usr/bin/env python3
"""Key-to-quiet times on a node list: kelpset beside whiptail and dialog
with the same node addresses, in one run of ttybench (a pseudo-terminal of
80x25, TERM=xterm-256color).

200 keys of each kind, each timed from the key to the last byte of the
screen's answer (ttybench's done_ms: output then stays quiet for --settle):

  Down     200 times down the list
  submenu  100 times Enter into the node's settings and Esc back (kelpset's
           Node Options; for the peers a second menu run by the script,
           which then reopens the list on the same address)
  letter   200 times the typed character 2 (every address starts with it)
  End      100 times End, each after a Home (the Homes are not counted)

and prints the median, 95th percentile and maximum of each kind side by
side, with kelpset's 95th percentile against the faster peer's.

  bench/key_latency.py [--kelpset PATH] [--nodes 300] [--keys 200]
                       [--only kelpset,whiptail,dialog] [--json FILE]

kelpset is looked for in build*/editor/kelpset when --kelpset is not given;
whiptail and dialog come from their Debian packages. A figure, not a test:
nothing here fails on a number.
"""
import argparse
import json
import os
import shlex
import subprocess
import sys
import tempfile

import node_lists

GROUPS = ["Down", "submenu", "letter", "End"]


def key_spec(keys):
    pairs = keys // 2
    spec = ["Down*%d@Down" % keys]
    spec += ["Enter@submenu Esc@submenu"] * pairs
    spec += ["2@letter"] * keys
    spec += ["Home@setup End@End"] * pairs
    return " ".join(spec)


def percentile(values, fraction):
    values = sorted(values)
    if not values:
        return None
    index = min(len(values) - 1, max(0, int(round(fraction * len(values) + 0.5)) - 1))
    return values[index]


def figures(entry, group):
    times = [k["done_ms"] for run in entry.get("runs", []) for k in run.get("keys", [])
             if k.get("label") == group and k.get("done_ms") is not None]
    if not times:
        return None
    return {"median": percentile(times, 0.5), "p95": percentile(times, 0.95), "max": max(times), "n": len(times)}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kelpset", default=None)
    parser.add_argument("--nodes", type=int, default=300)
    parser.add_argument("--keys", type=int, default=200, help="keys of each kind")
    parser.add_argument("--only", default="kelpset,whiptail,dialog")
    parser.add_argument("--json", default=None, help="also write ttybench's JSON here")
    parser.add_argument("--ttybench", default=node_lists.DEFAULT_TTYBENCH)
    parser.add_argument("--settle", default="0.1")
    args = parser.parse_args()

    only = set(args.only.split(","))
    kelpset = args.kelpset or node_lists.find_kelpset()
    if "kelpset" in only and (not kelpset or not os.access(kelpset, os.X_OK)):
        sys.exit("key_latency: build kelpset first, or give --kelpset")
    with tempfile.TemporaryDirectory() as tmp:
        cmds = []
        if "kelpset" in only:
            cfg = node_lists.write_config(tmp, args.nodes)
            cmds.append(("kelpset", "%s %s" % (shlex.quote(kelpset), shlex.quote(cfg)), node_lists.INTO_NODES + " "))
        for tool in node_lists.peers(only):
            cmds.append((tool, node_lists.peer_script(tmp, tool, args.nodes), ""))
        names = [name for name, _, _ in cmds]
        results = {}
        # One ttybench run per program: kelpset's key list starts with the way into its node list.
        for name, command, setup in cmds:
            out = os.path.join(tmp, name + ".json")
            run = [sys.executable, args.ttybench, "-k", setup + key_spec(args.keys), "--settle", args.settle,
                   "--timeout", "3000", "--env", "ESCDELAY=25", "--json", out, "-c", command, "--label", name]
            subprocess.run(run, check=True, stdout=subprocess.DEVNULL)
            with open(out) as f:
                result = json.load(f)
            results[name] = result[0] if isinstance(result, list) else result
        if args.json:
            with open(args.json, "w") as f:
                json.dump(results, f, indent=1)
    print_table(results, names)


def print_table(results, names):
    print("key-to-quiet ms (median / p95 / max) on a list of node addresses")
    print("%-9s" % "key" + "".join("%24s" % n for n in names) + ("%14s" % "p95 vs peer" if len(names) > 1 else ""))
    for group in GROUPS:
        row = "%-9s" % group
        stats = {n: figures(results.get(n, {}), group) for n in names}
        for n in names:
            s = stats[n]
            row += "%24s" % ("-" if s is None else "%.1f / %.1f / %.1f" % (s["median"], s["p95"], s["max"]))
        peer_p95 = [stats[n]["p95"] for n in names if n != "kelpset" and stats[n]]
        if "kelpset" in names and stats["kelpset"] and peer_p95:
            row += "%14s" % ("%.2fx" % (stats["kelpset"]["p95"] / max(min(peer_p95), 0.001)))
        print(row)
    for n in names:
        problems = results.get(n, {}).get("summary", {}).get("problems", [])
        for p in problems:
            print("%s: %s" % (n, p))


if __name__ == "__main__":
    main()
