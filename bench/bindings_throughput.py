#!/usr/bin/python3
"""Times the bindings against the command line on the same numbers, and prints the
ratios they are judged by:

- cnid.check_many over the numbers (valid_only, and as verdicts) against
  `cnid check --count` reading them from a file (the aim: within 3 times);
- cnid.check one number at a time against check_many (the aim: within 20 times);
- SQLite: SELECT count(*) FROM t WHERE cnid_valid(id) against
  WHERE length(id) = 18 on the same table (the aim: within 2 times).

    usage: bench/bindings_throughput.py [BUILD_DIR] [NUMBERS] [ROWS] [ROUNDS]
           (defaults: build-test 1000000 10000000 3)

Half of the numbers are valid, half spoilt by `cnid generate --invalid` in every
way it knows; the table of ROWS rows repeats them. Each figure is the median of
ROUNDS runs, the programs alternating. Debian's Python 3 runs it: the module is
built for it, and its sqlite3 module loads extensions.
"""

import os
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-test")
count = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
rows = int(sys.argv[3]) if len(sys.argv) > 3 else 10_000_000
rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 3
program = os.path.join(build, "cnid")
sys.path.insert(0, os.path.join(build, "python"))
import cnid  # noqa: E402  (from the build named above)


def median_seconds(run):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def line(what, seconds, per=None, reference=None, aim=None):
    text = f"{what:<52} {seconds:8.3f} s"
    if per:
        text += f"  {seconds / per * 1e9:8.1f} ns a number"
    if reference:
        text += f"  {seconds / reference:6.2f}x"
        if aim:
            text += f" (aim: at most {aim}x)"
    print(text, flush=True)


with tempfile.TemporaryDirectory() as work:
    path = os.path.join(work, "numbers.txt")
    with open(path, "w") as out:
        half = count // 2
        subprocess.run([program, "generate", "-n", str(half), "--seed", "1"], stdout=out, check=True)
        subprocess.run([program, "generate", "-n", str(count - half), "--seed", "2", "--invalid",
                        "check,date,region,sequence,length,chars"], stdout=out, check=True)
    with open(path) as file:
        numbers = file.read().splitlines()

    print(f"{count} numbers, {rows} rows, median of {rounds}")
    # The first array of booleans imports NumPy: no part of judging.
    cnid.check_many(numbers[:1], valid_only=True)
    command = median_seconds(lambda: subprocess.run(
        [program, "check", "--count", path], stdout=subprocess.DEVNULL))
    line("cnid check --count FILE", command, count)
    many = median_seconds(lambda: cnid.check_many(numbers, valid_only=True))
    line("cnid.check_many(list, valid_only=True)", many, count, command, 3)
    verdicts = median_seconds(lambda: cnid.check_many(numbers))
    line("cnid.check_many(list) -> verdicts", verdicts, count, command)
    one = median_seconds(lambda: [cnid.is_valid(number) for number in numbers])
    line("cnid.is_valid, one at a time", one, count, many, 20)

    db = sqlite3.connect(os.path.join(work, "numbers.db"))
    db.enable_load_extension(True)
    db.load_extension(os.path.join(build, "sqlite", "cnid"))
    db.execute("CREATE TABLE t(id TEXT)")
    db.executemany("INSERT INTO t VALUES (?)", ((number,) for number in numbers))
    while db.execute("SELECT count(*) FROM t").fetchone()[0] < rows:
        db.execute("INSERT INTO t SELECT id FROM t")
    db.execute(f"DELETE FROM t WHERE rowid > {rows}")
    db.commit()
    db.execute("SELECT count(*) FROM t WHERE length(id) = 18").fetchone()  # into the cache
    length = median_seconds(lambda: db.execute(
        "SELECT count(*) FROM t WHERE length(id) = 18").fetchone())
    line("SQLite WHERE length(id) = 18", length, rows)
    valid = median_seconds(lambda: db.execute(
        "SELECT count(*) FROM t WHERE cnid_valid(id)").fetchone())
    line("SQLite WHERE cnid_valid(id)", valid, rows, length, 2)
