#!/usr/bin/env python3
"""The scripting commands' cost with the real binary, on a file of 1,040
nodes (the most the tosser reads), against `kelpset --check` on the same
file, which only reads it:

  check      kelpset FILE --check
  set        kelpset FILE set NOTIFY n            (a new value every run)
  node set   kelpset FILE node set ADDR PKTPWD p  (a new value every run)
  batch      kelpset FILE batch B                 (1,000 node set lines)

Every command run changes the file (values alternate), so each one reads,
patches, checks the text read back, backs up and saves. Wall time and CPU
(user + system of the child) are the median of --runs runs.

  bench/commands_cost.py [--kelpset PATH] [--runs 15] [--json FILE]

A figure, not a test: nothing here fails on a number.
"""
import argparse
import json
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

NODES = 1040


def address(i):
    return "2:%d/%d" % (5000 + i // 100, i % 100 + 1)


def sample_file():
    """A hand-written file: comments, two programs, 1,040 nodes with
    passwords, flags, a packer and a mail status."""
    lines = ["; 1,040 links", "NOTIFY 1", "PACKER ZIP 0 504B0304", "  PACK pkzip -a", "  UNPACK pkunzip",
             "END", "PACKER ARJ 0 60EA", "  PACK arj a", "  UNPACK arj e", "END"]
    addrs = [address(i) for i in range(NODES)]
    for start in range(0, NODES, 20):
        lines.append("USEPACKER %s %s" % ("ZIP" if start % 40 else "ARJ", " ".join(addrs[start:start + 20])))
        lines.append("HOLD " + " ".join(addrs[start:start + 20]))
    for i, a in enumerate(addrs):
        lines.append("; link %d" % i)
        lines.append("PKTPWD %s P%d" % (a, i))
        lines.append("AREAFIX %s F%d A B C" % (a, i))
    return "\r\n".join(lines) + "\r\n"


def measure(command, runs, before_each=None):
    walls, cpus = [], []
    for n in range(runs):
        if before_each:
            before_each(n)
        usage_before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        done = subprocess.run(command(n), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              env={"PATH": os.environ.get("PATH", "/usr/bin:/bin")})
        walls.append(time.perf_counter() - start)
        usage_after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpus.append((usage_after.ru_utime - usage_before.ru_utime) + (usage_after.ru_stime - usage_before.ru_stime))
        if done.returncode not in (0, 1):
            sys.exit("%s: status %d: %s" % (" ".join(command(n)), done.returncode, done.stderr.decode()))
    return {"wall_ms": statistics.median(walls) * 1000, "cpu_ms": statistics.median(cpus) * 1000}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--kelpset", default=os.path.join(here, "..", "build", "editor", "kelpset"))
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--json")
    args = parser.parse_args()
    kelpset = os.path.abspath(args.kelpset)
    with tempfile.TemporaryDirectory() as tmp:
        cfg = os.path.join(tmp, "KELPMAIL.CFG")
        with open(cfg, "w", newline="") as f:
            f.write(sample_file())
        batches = []
        for variant in range(2):
            path = os.path.join(tmp, "batch%d" % variant)
            with open(path, "w") as f:
                for i in range(1000):
                    f.write("node set %s PKTPWD B%d%d\n" % (address(i), variant, i % 1000))
            batches.append(path)
        results = {
            "check": measure(lambda n: [kelpset, cfg, "--check"], args.runs),
            "set": measure(lambda n: [kelpset, cfg, "set", "NOTIFY", str(2 + n % 2)], args.runs),
            "node set": measure(lambda n: [kelpset, cfg, "node", "set", address(517), "PKTPWD", "N%d" % (n % 2)],
                                args.runs),
            "batch of 1000": measure(lambda n: [kelpset, cfg, "batch", batches[n % 2]], args.runs),
        }
        shutil.copy(cfg, os.path.join(tmp, "last"))
    check = results["check"]["wall_ms"]
    one = results["node set"]["wall_ms"]
    print("%-14s %10s %10s %8s" % ("", "wall ms", "cpu ms", "ratio"))
    for name, r in results.items():
        base = one if name == "batch of 1000" else check
        print("%-14s %10.1f %10.1f %7.2fx" % (name, r["wall_ms"], r["cpu_ms"], r["wall_ms"] / base))
    print("(ratios: a command against --check; the batch against one node set)")
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=2)


if __name__ == "__main__":
    main()
