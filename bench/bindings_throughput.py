#!/usr/bin/python3
"""Times the bindings beside their yardsticks on the same numbers, and prints the
ratios they are judged by:

- cnid.check_many(valid_only=True) against python-stdnum's stdnum.cn.ric.is_valid,
  called once a number (the aim: at least 1000 times faster). stdnum is timed on a
  sample of STDNUM_SAMPLE numbers, once, and its time scaled to the whole count:
  at about a quarter of a millisecond a number, a million would take minutes;
- cnid.check_many over the numbers (valid_only, and as verdicts) against
  `cnid check --count` reading them from a file (the aim: within 3 times), and
  check_many(valid_only=True) against cnid_is_valid called in a C loop over the
  same numbers (bench/capi_perftest, when the build has it; the aim: within 1.2
  times a number);
- cnid.check_frame (every field, as columns) against check_many(valid_only=True)
  (the aim: within 3 times a number) and against python-stdnum, with the peak of
  the process's memory while it judges FRAME_ROWS rows;
- cnid.check one number at a time against check_many's verdicts, and cnid.is_valid
  against check_many(valid_only=True), per number (the aim: within 20 times);
- SQLite: SELECT count(*) FROM t WHERE cnid_valid(id) against
  WHERE length(id) = 18 on the same table (the aim: within 1.5 times).

    usage: bench/bindings_throughput.py [BUILD_DIR] [NUMBERS] [ROWS] [ROUNDS]
           (defaults: build-test 1000000 10000000 3)

Half of the numbers are valid, half spoilt by `cnid generate --invalid` in every
way it knows; the table of ROWS rows repeats them. Each figure is the median of
ROUNDS runs of CPU time (user + sys, of this process and of the program it runs:
the machine may be shared) and of wall time; the ratios are of CPU time. The load
average is printed before and after. Debian's Python 3 runs it: the module is
built for it, and its sqlite3 module loads extensions.
"""

import json
import os
import resource
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

import pandas
from stdnum.cn import ric

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-test")
count = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
rows = int(sys.argv[3]) if len(sys.argv) > 3 else 10_000_000
rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 3
STDNUM_SAMPLE = 20_000
FRAME_ROWS = 10_000_000
program = os.path.join(build, "cnid")
sys.path.insert(0, os.path.join(build, "lib", "python"))
import cnid  # noqa: E402  (from the build named above)


def cpu_seconds():
    """CPU time so far of this process and of the children it has waited for."""
    children = resource.getrusage(resource.RUSAGE_CHILDREN)
    return time.process_time() + children.ru_utime + children.ru_stime


def timed(run):
    """(CPU, wall) seconds of one run."""
    cpu, wall = cpu_seconds(), time.perf_counter()
    run()
    return cpu_seconds() - cpu, time.perf_counter() - wall


def median_times(run, times=rounds):
    """The medians of the CPU and of the wall seconds of `times` runs."""
    runs = [timed(run) for _ in range(times)]
    return statistics.median(c for c, _ in runs), statistics.median(w for _, w in runs)


def line(what, seconds, per, reference=None, aim=None, faster=False):
    """One figure: CPU and wall, CPU per number, and its ratio to `reference`'s CPU
    against the aim (at most `aim` times, or with `faster` at least `aim` times
    faster)."""
    cpu, wall = seconds
    text = f"{what:<46} CPU {cpu:8.3f} s  wall {wall:8.3f} s  {cpu / per * 1e9:9.1f} ns a number"
    if reference:
        ratio = reference[0] / cpu if faster else cpu / reference[0]
        text += f"  {ratio:8.2f}x" + (" faster" if faster else "")
        if aim:
            met = ratio >= aim if faster else ratio <= aim
            text += f" (aim: {'at least' if faster else 'at most'} {aim}x: {'met' if met else 'missed'})"
    print(text, flush=True)


def load():
    return " ".join(f"{figure:.2f}" for figure in os.getloadavg())


with tempfile.TemporaryDirectory() as work:
    path = os.path.join(work, "numbers.txt")
    with open(path, "w") as out:
        half = count // 2
        subprocess.run([program, "generate", "-n", str(half), "--seed", "1"], stdout=out, check=True)
        subprocess.run([program, "generate", "-n", str(count - half), "--seed", "2", "--invalid",
                        "check,date,region,sequence,length,chars"], stdout=out, check=True)
    with open(path) as file:
        numbers = file.read().splitlines()

    print(f"{count} numbers, {rows} rows, median of {rounds}; load average {load()}")
    # The first array of booleans imports NumPy: no part of judging.
    cnid.check_many(numbers[:1], valid_only=True)
    command = median_times(lambda: subprocess.run(
        [program, "check", "--count", path], stdout=subprocess.DEVNULL))
    line("cnid check --count FILE", command, count)
    many = median_times(lambda: cnid.check_many(numbers, valid_only=True))
    line("cnid.check_many(list, valid_only=True)", many, count, command, 3)
    perftest = os.path.join(build, "bench", "capi_perftest")
    if os.access(perftest, os.X_OK):
        # Google Benchmark's CPU time of one pass of cnid_is_valid_on over the numbers.
        report = json.loads(subprocess.run(
            [perftest, "--benchmark_filter=^BM_CnidIsValid$", "--benchmark_format=json",
             f"--benchmark_repetitions={rounds}", "--benchmark_report_aggregates_only=true"],
            env={**os.environ, "CNID_BENCH_NUMBERS": path}, capture_output=True, text=True,
            check=True).stdout)
        median = next(b for b in report["benchmarks"] if b.get("aggregate_name") == "median")
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[median["time_unit"]]
        c_loop = (median["cpu_time"] * scale, median["real_time"] * scale)
        line("cnid_is_valid_on, a C loop (capi_perftest)", c_loop, count)
        line("cnid.check_many(valid_only) against the C loop", many, count, c_loop, 1.2)
    verdicts = median_times(lambda: cnid.check_many(numbers))
    line("cnid.check_many(list) -> verdicts", verdicts, count, command)
    frame = median_times(lambda: cnid.check_frame(numbers))
    line("cnid.check_frame(list), every field", frame, count, many, 3)
    series = pandas.Series(numbers)
    frame_series = median_times(lambda: cnid.check_frame(series))
    line("cnid.check_frame(Series) -> DataFrame", frame_series, count, many, 3)
    one = median_times(lambda: [cnid.check(number) for number in numbers])
    line("cnid.check, one at a time", one, count, verdicts, 20)
    one_valid = median_times(lambda: [cnid.is_valid(number) for number in numbers])
    line("cnid.is_valid, one at a time", one_valid, count, many, 20)
    # Scaled to the whole count from its sample, so that it compares per number.
    sample = numbers[:: max(1, count // STDNUM_SAMPLE)][:STDNUM_SAMPLE]
    stdnum = [seconds * count / len(sample)
              for seconds in timed(lambda: [ric.is_valid(number) for number in sample])]
    line(f"stdnum ric.is_valid ({len(sample)} timed, scaled)", stdnum, count)
    line("cnid.check_many(valid_only) against stdnum", many, count, stdnum, 1000, faster=True)
    line("cnid.check_frame(list) against stdnum", frame, count, stdnum, faster=True)
    # The peak of a frame of FRAME_ROWS rows, in a process of its own, and what
    # stays once it is dropped.
    peak = subprocess.run([sys.executable, "-c", f"""
import ctypes, gc, resource, sys
sys.path.insert(0, {os.path.join(build, "lib", "python")!r})
import numpy, cnid
texts = numpy.array(open({path!r}).read().split(), dtype="U18")
texts = numpy.resize(texts, {FRAME_ROWS})
start = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
frame = cnid.check_frame(texts)
held = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
del frame; gc.collect(); ctypes.CDLL("libc.so.6").malloc_trim(0)
rss = int(open("/proc/self/statm").read().split()[1]) * 4096 >> 10
print(start >> 10, held >> 10, rss >> 10)
"""], capture_output=True, text=True, check=True).stdout.split()
    print(f"check_frame of {FRAME_ROWS} rows (an array of str): peak {peak[0]} MiB before, "
          f"{peak[1]} MiB with the frame, {peak[2]} MiB once dropped", flush=True)

    db = sqlite3.connect(os.path.join(work, "numbers.db"))
    db.enable_load_extension(True)
    db.load_extension(os.path.join(build, "lib", "sqlite", "cnid"))
    db.execute("CREATE TABLE t(id TEXT)")
    db.executemany("INSERT INTO t VALUES (?)", ((number,) for number in numbers))
    while db.execute("SELECT count(*) FROM t").fetchone()[0] < rows:
        db.execute("INSERT INTO t SELECT id FROM t")
    db.execute(f"DELETE FROM t WHERE rowid > {rows}")
    db.commit()
    db.execute("SELECT count(*) FROM t WHERE length(id) = 18").fetchone()  # into the cache
    length = median_times(lambda: db.execute(
        "SELECT count(*) FROM t WHERE length(id) = 18").fetchone())
    line("SQLite WHERE length(id) = 18", length, rows)
    valid = median_times(lambda: db.execute(
        "SELECT count(*) FROM t WHERE cnid_valid(id)").fetchone())
    line("SQLite WHERE cnid_valid(id)", valid, rows, length, 1.5)
    print(f"load average after: {load()}")
