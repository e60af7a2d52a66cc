#!/usr/bin/env bash
# Times `cnid check --count` and `cnid check` (tsv written to a file) against
# `wc -l` on the same file of numbers, side by side, and compares the peak
# resident size of checking 10,000,000 numbers with that of checking 1,000.
#
#   usage: bench/check_throughput.sh [BUILD_DIR] [LINES] [ROUNDS]
#          (defaults: build 10000000 5)
#
# The file has one number a line, 19 bytes a line, about half of them valid: the
# invalid ones have a wrong check character, an impossible date, an unlisted
# region or a letter among the digits, the mistakes a clerk's column holds. It is
# made from the region data in a scratch directory, read once so that every
# program meets it in the page cache, and removed at the end. The programs
# alternate, ROUNDS times each; the script prints the medians and the ratios to
# wc -l (the aims: --count within 10 times, tsv within 30 times).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
lines=${2:-10000000}
rounds=${3:-5}
[[ -x $build/cnid ]] || { echo "missing $build/cnid: build it first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$build/cnid" "$root/data/gb2260-2011-10.tsv" "$work" "$lines" "$rounds" <<'PYTHON'
import os
import random
import statistics
import subprocess
import sys
import time

cnid, data, work, lines, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
WEIGHTS = [7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2]


def check_character(digits17):
    return "10X98765432"[sum(int(d) * w for d, w in zip(digits17, WEIGHTS)) % 11]


def codes():
    with open(data, encoding="utf-8") as rows:
        next(rows)
        found = [row.split("\t")[0] for row in rows]
    # The municipalities' grouping rows are not listed codes.
    return [c for c in found if not (c[:2] in ("11", "12", "31", "50") and c[2:] in ("0100", "0200"))]


def sample(random_source, listed, count):
    """count numbers, about half valid."""
    numbers = []
    for i in range(count):
        region = random_source.choice(listed)
        body = "%s%04d%02d%02d%03d" % (region, random_source.randint(1940, 2020),
                                       random_source.randint(1, 12), random_source.randint(1, 28),
                                       random_source.randint(0, 999))
        check = check_character(body)
        kind = i % 8
        if kind == 4:  # a wrong check character
            check = "10X98765432"[("10X98765432".index(check) + 1) % 11]
        elif kind == 5:  # 31 November
            body = body[:10] + "1131" + body[14:]
            check = check_character(body)
        elif kind == 6:  # an unlisted region
            body = "999999" + body[6:]
            check = check_character(body)
        elif kind == 7:  # a letter among the digits
            body = body[:9] + "O" + body[10:]
        numbers.append(body + check + "\n")
    return numbers


def make_file(name, count):
    random_source = random.Random(20261213)
    block = "".join(sample(random_source, codes(), min(count, 1000000)))
    path = os.path.join(work, name)
    with open(path, "w", encoding="ascii") as out:
        written = 0
        while written < count:
            take = min(count - written, 1000000)
            out.write(block if take == 1000000 else block[:take * 19])
            written += take
    with open(path, "rb") as warm:
        while warm.read(1 << 20):
            pass
    return path


def run(argv, stdout):
    """Wall time in seconds of one process."""
    start = time.perf_counter()
    code = subprocess.call(argv, stdout=stdout, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if code not in (0, 1):
        sys.exit("%s failed: %d" % (" ".join(argv), code))
    return elapsed


def peak_rss(argv, stdout):
    """Peak resident size in KiB of one process, as /usr/bin/time measures it
    (the rusage of a child forked from this script would count the script too)."""
    result = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdout=stdout,
                            stderr=subprocess.PIPE, text=True)
    return int(result.stderr.strip().splitlines()[-1])


big = make_file("numbers.txt", lines)
small = make_file("thousand.txt", 1000)
out_path = os.path.join(work, "out.tsv")
programs = {
    "wc -l": ["wc", "-l", big],
    "cnid check --count": [cnid, "check", "--count", big],
    "cnid check (tsv to a file)": [cnid, "check", big],
}
times = {name: [] for name in programs}
for _ in range(rounds):
    for name, argv in programs.items():
        with open(out_path, "wb") as out:
            times[name].append(run(argv, out))

print("%d lines of 19 bytes (%d bytes), %d rounds, cores: %d" % (lines, 19 * lines, rounds, os.cpu_count()))
floor = statistics.median(times["wc -l"])
for name, measured in times.items():
    median = statistics.median(measured)
    print("  %-28s median %.3f s  (%s)  %.1f x wc -l  %.1f M numbers/s" % (
        name, median, " ".join("%.3f" % t for t in measured), median / floor, lines / median / 1e6))

print("peak resident size:")
for name, argv in (("check --count", ["check", "--count"]), ("check tsv", ["check"])):
    with open(out_path, "wb") as out:
        rss_small = peak_rss([cnid] + argv + [small], out)
    with open(out_path, "wb") as out:
        rss_big = peak_rss([cnid] + argv + [big], out)
    print("  %-14s 1,000 lines %.1f MiB, %d lines %.1f MiB, difference %.2f MiB" % (
        name, rss_small / 1024, lines, rss_big / 1024, (rss_big - rss_small) / 1024))
PYTHON
