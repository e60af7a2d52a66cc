#!/usr/bin/env bash
# Runs each job of `cnid check` and `cnid generate` beside its yardstick, on the
# same file of numbers and the same disk, and prints CPU time (user + sys) and
# wall time, the ratios that the speed aims name, the machine's load, and the
# peak resident size of checking 10,000,000 numbers against that of 1,000.
#
#   usage: bench/check_speed.sh [BUILD_DIR] [LINES] [ROUNDS]
#          (defaults: build 10000000 5; BUILD_DIR configured with -DCNID_BENCH=ON)
#   OLD=DIR: also runs the jobs of the cnid in DIR (the release before, built with
#            the same flags) and prints old and new side by side.
#   STARTUP_RUNS=N: runs of each program of the start-up job (default 500).
#
# The yardsticks: reference_loop (bench/reference_loop.c), the plainest
# single-threaded loops of the same judging that read with read() and find lines
# with memchr, scalar and SSSE3, counting or writing each line and its verdict;
# and `yes <a number> | head -c <as many bytes>` for generate.
#
# The file has one number a line, 19 bytes a line, about half of them valid: the
# invalid ones have a wrong check character, an impossible date, an unlisted
# region or a letter among the digits, the mistakes a clerk's column holds. It is
# made from the region data in a scratch directory, read once so that every
# program meets it in the page cache, and removed at the end; every output goes
# to a file in the same directory. The jobs alternate, ROUNDS times each, and the
# script prints the medians. The machine may be shared: CPU time is the measure
# that others' work disturbs least.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
lines=${2:-10000000}
rounds=${3:-5}
for program in cnid bench/reference_loop; do
  [[ -x $build/$program ]] || { echo "missing $build/$program: build it first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$build" "$root/data/gb2260-2011-10.tsv" "$work" "$lines" "$rounds" "${OLD:-}" <<'PYTHON'
import os
import random
import statistics
import subprocess
import sys
import time

build, data, work, lines, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
old_build = sys.argv[6]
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


def write_codes(name):
    """The codes cnid lists, as reference_loop reads them: those of the file,
    but the rows of Taiwan, Hong Kong and Macau, which no number carries."""
    path = os.path.join(work, name)
    with open(path, "w", encoding="ascii") as out:
        out.write("\n".join(c for c in codes() if c not in ("710000", "810000", "820000")) + "\n")
    return path


def run(argv, out_path):
    """CPU time (user + sys, with the children's) and wall time in seconds of one
    process writing to out_path."""
    with open(out_path, "wb") as out:
        start = time.perf_counter()
        child = subprocess.Popen(argv, stdout=out, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        elapsed = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    child.returncode = code
    if code not in (0, 1):
        sys.exit("%s failed: %d" % (" ".join(argv), code))
    return usage.ru_utime + usage.ru_stime, elapsed


def peak_rss(argv, stdout):
    """Peak resident size in KiB of one process, as /usr/bin/time measures it
    (the rusage of a child forked from this script would count the script too)."""
    result = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdout=stdout,
                            stderr=subprocess.PIPE, text=True)
    return int(result.stderr.strip().splitlines()[-1])


cnid = os.path.join(build, "cnid")
reference = os.path.join(build, "bench", "reference_loop")
big = make_file("numbers.txt", lines)
small = make_file("thousand.txt", 1000)
listed = write_codes("codes.txt")
out_path = os.path.join(work, "out")
reference_out = os.path.join(work, "reference.tsv")
plain_bytes = 19 * lines
jobs = {
    "reference count": [reference, "scalar", listed, big],
    "reference line+verdict": [reference, "scalar", listed, big, reference_out],
    "reference SSSE3 count": [reference, "ssse3", listed, big],
    "check --count": [cnid, "check", "--count", big],
    "check tsv": [cnid, "check", big],
    "check jsonl": [cnid, "check", "--format", "jsonl", big],
    "check --only-invalid": [cnid, "check", "--only-invalid", big],
    "check --only-valid": [cnid, "check", "--only-valid", big],
    "yes | head -c": ["sh", "-c", "yes 11010119900307001X | head -c %d" % plain_bytes],
    "generate plain": [cnid, "generate", "-n", str(lines)],
    "generate tsv": [cnid, "generate", "-n", str(lines), "--format", "tsv"],
    "generate jsonl": [cnid, "generate", "-n", str(lines), "--format", "jsonl"],
}
if old_build:
    old_cnid = os.path.join(old_build, "cnid")
    for name in [name for name, argv in jobs.items() if argv[0] == cnid]:
        jobs["old " + name] = [old_cnid] + jobs[name][1:]
cpu = {name: [] for name in jobs}
wall = {name: [] for name in jobs}
written = {}
records = {}
load_before = os.getloadavg()
for _ in range(rounds):
    for name, argv in jobs.items():
        used, elapsed = run(argv, out_path)
        cpu[name].append(used)
        wall[name].append(elapsed)
        written[name] = os.path.getsize(reference_out if name == "reference line+verdict" else out_path)
        with open(reference_out if name == "reference line+verdict" else out_path, "rb") as produced:
            records[name] = sum(block.count(b"\n") for block in iter(lambda: produced.read(1 << 20), b""))
load_after = os.getloadavg()

# Every judge must agree on how many numbers are valid, or the race is not fair.
run(jobs["check --count"], out_path)
with open(out_path, encoding="ascii") as out:
    cnid_valid = int(dict(row.split("\t") for row in out.read().splitlines())["valid"])
for name in ("reference count", "reference SSSE3 count"):
    run(jobs[name], out_path)
    with open(out_path, encoding="ascii") as out:
        reference_valid = int(out.read())
    if reference_valid != cnid_valid:
        sys.exit("%s finds %d valid, cnid %d" % (name, reference_valid, cnid_valid))

print("%d lines of 19 bytes (%d bytes), %d rounds, cores: %d, load average %.2f before, %.2f after" % (
    lines, plain_bytes, rounds, os.cpu_count(), load_before[0], load_after[0]))
cpu_of = {name: statistics.median(times) for name, times in cpu.items()}
wall_of = {name: statistics.median(times) for name, times in wall.items()}
print("  %-24s %9s %9s %9s %9s" % ("job (medians)", "CPU s", "wall s", "CPU ns/nr", "MB/s wall"))
for name in jobs:
    print("  %-24s %9.3f %9.3f %9.1f %9.1f" % (name, cpu_of[name], wall_of[name], cpu_of[name] / lines * 1e9,
                                             written[name] / wall_of[name] / 1e6))


def ratio(text, value, aim, at_most=True):
    met = value <= aim if at_most else value >= aim
    print("  %-50s %6.2f  (aim %s %.1f: %s)" % (text, value, "<=" if at_most else ">=", aim,
                                                "met" if met else "MISSED"))


def speed(name):
    return written[name] / wall_of[name]


print("ratios:")
ratio("check --count CPU / reference count CPU", cpu_of["check --count"] / cpu_of["reference count"], 1.3)
ratio("check --count wall / reference count wall", wall_of["check --count"] / wall_of["reference count"], 0.6)
ratio("check tsv CPU / reference line+verdict CPU", cpu_of["check tsv"] / cpu_of["reference line+verdict"], 2.5)
ratio("check jsonl CPU / reference line+verdict CPU",
      cpu_of["check jsonl"] / cpu_of["reference line+verdict"], 7)


def per_record(name):
    """CPU time per written record (a line of the output)."""
    return cpu_of[name] / max(1, records[name])


ratio("--only-invalid CPU a record / tsv CPU a record",
      per_record("check --only-invalid") / per_record("check tsv"), 1.0)
ratio("--only-valid CPU a record / tsv CPU a record",
      per_record("check --only-valid") / per_record("check tsv"), 1.0)
print("  %-50s %6.2f" % ("check --count CPU / reference SSSE3 count CPU",
                         cpu_of["check --count"] / cpu_of["reference SSSE3 count"]))
if old_build:
    print("new / old (CPU):")
    for name in [name for name in jobs if name.startswith("old ")]:
        ratio("%s" % name[4:], cpu_of[name[4:]] / cpu_of[name], 1.0)
ratio("generate plain bytes/s / yes | head -c bytes/s", speed("generate plain") / speed("yes | head -c"), 0.7,
      at_most=False)
ratio("generate tsv bytes/s / yes | head -c bytes/s", speed("generate tsv") / speed("yes | head -c"), 0.4,
      at_most=False)
ratio("generate jsonl bytes/s / yes | head -c bytes/s", speed("generate jsonl") / speed("yes | head -c"), 0.4,
      at_most=False)

print("peak resident size:")
for name, argv in (("check --count", ["check", "--count"]), ("check tsv", ["check"]),
                   ("check jsonl", ["check", "--format", "jsonl"])):
    with open(out_path, "wb") as out:
        rss_small = peak_rss([cnid] + argv + [small], out)
    with open(out_path, "wb") as out:
        rss_big = peak_rss([cnid] + argv + [big], out)
    difference = (rss_big - rss_small) / 1024
    print("  %-14s 1,000 lines %.1f MiB, %d lines %.1f MiB, difference %.2f MiB  (aim <= 2.0: %s)" % (
        name, rss_small / 1024, lines, rss_big / 1024, difference, "met" if difference <= 2 else "MISSED"))
PYTHON

# ---- start-up job ------------------------------------------------------------
# `cnid check` of a file of one number and `cnid info` of one number beside
# /bin/true: medians over STARTUP_RUNS runs each (default 500, alternating), CPU
# (user + sys) and wall, and the net of cnid less /bin/true that the start-up aim
# names (<= 1 ms).
startup_job() {
  echo 11010519491231002X >"$work/one.txt"
  python3 - "$build/cnid" "$work/one.txt" "${STARTUP_RUNS:-500}" <<'PYTHON'
import os
import statistics
import subprocess
import sys
import time

cnid, one, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
jobs = {
    "/bin/true": ["/bin/true"],
    "check (one number)": [cnid, "check", one],
    "info (one number)": [cnid, "info", "11010519491231002X"],
}
cpu = {name: [] for name in jobs}
wall = {name: [] for name in jobs}
load_before = os.getloadavg()
with open(os.devnull, "wb") as null:
    for _ in range(runs):
        for name, argv in jobs.items():
            start = time.perf_counter()
            child = subprocess.Popen(argv, stdout=null, stderr=subprocess.DEVNULL)
            _, status, usage = os.wait4(child.pid, 0)
            wall[name].append(time.perf_counter() - start)
            cpu[name].append(usage.ru_utime + usage.ru_stime)
            if os.waitstatus_to_exitcode(status) != 0:
                sys.exit("%s failed" % " ".join(argv))
load_after = os.getloadavg()
print("start-up: %d runs each, load average %.2f before, %.2f after" % (runs, load_before[0], load_after[0]))
print("  %-24s %9s %9s %9s %9s" % ("job (medians)", "CPU ms", "wall ms", "net CPU", "net wall"))
base_cpu, base_wall = statistics.median(cpu["/bin/true"]), statistics.median(wall["/bin/true"])
for name in jobs:
    job_cpu, job_wall = statistics.median(cpu[name]), statistics.median(wall[name])
    print("  %-24s %9.3f %9.3f %9.3f %9.3f" % (name, job_cpu * 1e3, job_wall * 1e3, (job_cpu - base_cpu) * 1e3,
                                             (job_wall - base_wall) * 1e3))
net = (statistics.median(wall["check (one number)"]) - base_wall) * 1e3
print("  %-50s %6.2f  (aim <= 1.0 ms: %s)" % ("check (one number) wall - /bin/true wall, ms", net,
                                              "met" if net <= 1.0 else "MISSED"))
PYTHON
}
startup_job
# ---- end of the start-up job -------------------------------------------------
