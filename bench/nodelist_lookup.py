#!/usr/bin/env python3
"""`kelpset nodelist 2:250/100` over a generated nodelist of 40,000 entries,
against `wc -l` of the same file, in one run: both are run in turn, --runs
times each, and the medians of their wall and CPU times compared (the aim:
the lookup at most 3x wc -l; on a loaded machine CPU time is the steadier
figure). The peak memory of the lookup (the child's
maximum resident set) is set against the nodelist's size (the aim: at most
twice it), and against `kelpset --version`, which reads no nodelist.

  bench/nodelist_lookup.py [--kelpset PATH] [--runs 31] [--entries 40000] [--json FILE]

Then, with ttybench (unless --no-keys), the editor over the same nodelist
in a pseudo-terminal: Down in the node table beside F2 (the first reads the
nodelist), and in the address box's browser over all 40,000 entries Down,
PgDn, End, Home and a typed digit, key to quiet.

A figure, not a test: nothing here fails on a number.
"""
import argparse
import json
import os
import shutil
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def nodelist_text(entries):
    """Zones, regions, hosts, hubs and nodes in the distribution nodelist's
    form: CR LF lines, a header comment, flags, ^Z at the end."""
    lines = [";A FidoNet Nodelist for Friday, December 11, 2026 -- Day number 345 : 12345",
             ";S generated for kelpset's lookup benchmark", ";"]
    count = 0
    zone = 0
    statuses = ["", "", "", "", "", "Pvt", "Hold", "Down"]
    while count < entries:
        zone += 1
        lines.append("Zone,%d,Zone_%d_Coordination,Somewhere,Zone_Coordinator,-Unpublished-,300,CM,INA:z%d.example"
                     % (zone, zone, zone))
        count += 1
        for region in range(10, 30):
            if count >= entries:
                break
            lines.append("Region,%d,Region_%d,Some_Region,Region_Coordinator,-Unpublished-,300,CM" % (region, region))
            count += 1
            for net in range(region * 10 + 1, region * 10 + 6):
                if count >= entries:
                    break
                lines.append("Host,%d,Net_%d_Host,Some_City,Host_Sysop,-Unpublished-,300,CM,IBN" % (net, net))
                count += 1
                for node in range(1, 200):
                    if count >= entries:
                        break
                    if node % 50 == 1:
                        keyword = "Hub"
                    else:
                        keyword = statuses[node % len(statuses)]
                    lines.append("%s,%d,Some_BBS_%d,Some_City_%d,Firstname_Lastname_%d,49-30-%07d,9600,"
                                 "CM,XA,IBN:bbs%d-%d.example,INA:bbs%d.example,U,ENC"
                                 % (keyword, node, node, net, node, node, net, node, node))
                    count += 1
    # The address looked up stands in zone 2, half way down the file.
    at = next(i for i, line in enumerate(lines) if line.startswith("Zone,2,")) + 1
    lines[at:at] = ["Host,250,Kelp_Net,Berlin,Host_Sysop,-Unpublished-,300,CM",
                    ",100,Kelp_Uplink,Berlin,Anna_Kelp,49-30-1000,9600,CM,XA,IBN:uplink.example"]
    return ("\r\n".join(lines) + "\r\n\x1a").encode("ascii")


def timed(argv):
    """Wall seconds and CPU seconds (user + system) of one run. posix_spawn,
    so that the child starts without a copy of this interpreter."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    pid = os.posix_spawnp(argv[0], argv, os.environ,
                          file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
                                        (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)])
    _, status = os.waitpid(pid, 0)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s ended with %d" % (" ".join(argv), os.waitstatus_to_exitcode(status)))
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def peak_kib(argv):
    """The peak resident set, as GNU time reports it: a child of this
    interpreter would count the interpreter's pages from before its exec."""
    result = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, check=True)
    return int(result.stderr.strip().splitlines()[-1])


DEFAULT_TTYBENCH = os.environ.get("TTYBENCH", "/work/shared/tools/ttybench.py")
BROWSER_KEYS = ("N@open Enter@open Down*40@table-Down F2@entry-first Esc@close F2@entry Esc@close "
                "Ins@box F2@browser-open Down*100@browser-Down PgDn*20@browser-PgDn End@browser-End "
                "Home@browser-Home type:5@browser-digit Esc@close")


def browser_key_times(kelpset, ttybench, nodelist, work):
    """ttybench's table of the editor's keys over the nodelist."""
    cfg = os.path.join(work, "KELPMAIL.CFG")
    shutil.copy(os.path.join(os.path.dirname(__file__), "..", "examples", "KELPMAIL.CFG"), cfg)
    result = subprocess.run([sys.executable, ttybench, "--env", "LANG=C.UTF-8", "--cwd", work, "-k", BROWSER_KEYS,
                             "--", kelpset, "--nodelist", nodelist, "KELPMAIL.CFG"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=600)
    return result.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kelpset", default=os.path.join(os.path.dirname(__file__), "..", "build", "editor", "kelpset"))
    parser.add_argument("--runs", type=int, default=31)
    parser.add_argument("--entries", type=int, default=40000)
    parser.add_argument("--json")
    parser.add_argument("--ttybench", default=DEFAULT_TTYBENCH)
    parser.add_argument("--no-keys", action="store_true")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "NODELIST.345")
        with open(path, "wb") as out:
            out.write(nodelist_text(args.entries))
        size = os.path.getsize(path)
        lookup = [args.kelpset, "--nodelist", path, "nodelist", "2:250/100"]
        count = ["wc", "-l", path]
        version = [args.kelpset, "--version"]
        for argv in (lookup, count):  # warm the page cache
            timed(argv)
        runs = {"lookup": [], "wc": []}
        for _ in range(args.runs):
            runs["lookup"].append(timed(lookup))
            runs["wc"].append(timed(count))
        peak = max(peak_kib(lookup) for _ in range(3))
        keys = None
        if not args.no_keys and os.path.exists(args.ttybench):
            keys = browser_key_times(args.kelpset, args.ttybench, path, work)
        base = max(peak_kib(version) for _ in range(3))
    median = {name: (statistics.median(r[0] for r in times) * 1000, statistics.median(r[1] for r in times) * 1000)
              for name, times in runs.items()}
    figures = {
        "entries": args.entries,
        "nodelist_bytes": size,
        "lookup_wall_ms": round(median["lookup"][0], 2),
        "wc_l_wall_ms": round(median["wc"][0], 2),
        "lookup_cpu_ms": round(median["lookup"][1], 2),
        "wc_l_cpu_ms": round(median["wc"][1], 2),
        "wall_ratio": round(median["lookup"][0] / median["wc"][0], 2),
        "cpu_ratio": round(median["lookup"][1] / max(median["wc"][1], 1e-3), 2),
        "lookup_peak_kib": peak,
        "version_peak_kib": base,
        "peak_over_nodelist": round(peak * 1024 / size, 2),
    }
    print("nodelist of %d entries, %d bytes; medians of %d runs each, in turn" % (args.entries, size, args.runs))
    print("                            wall ms   cpu ms")
    print("kelpset nodelist 2:250/100  %7.2f  %7.2f" % median["lookup"])
    print("wc -l                       %7.2f  %7.2f" % median["wc"])
    print("ratio                       %7.2fx %7.2fx  (aim: at most 3x)" % (figures["wall_ratio"], figures["cpu_ratio"]))
    print("peak memory %d KiB = %.2fx the nodelist (aim: at most 2x); kelpset --version %d KiB"
          % (peak, figures["peak_over_nodelist"], base))
    if keys:
        print("\nthe editor over the same nodelist (ttybench, key to quiet):")
        print(keys)
    if args.json:
        with open(args.json, "w") as out:
            json.dump(figures, out, indent=2)


if __name__ == "__main__":
    main()
