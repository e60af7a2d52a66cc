#!/usr/bin/env bash
# Times a scripted generation of 1,000,000 numbers with both answers 1, as a whole
# process driven through standard input, against a bare loop that only draws the
# same 161 million outputs from std::mt19937. The two alternate, ROUNDS times
# each, so that both meet the same machine; the script prints every time, the
# medians and their ratio (generation / bare loop: at most 1 is the aim), and the
# peak resident size of generations of 1,000 and 3,000,000 numbers.
#
#   usage: bench/whole_process.sh [BUILD_DIR] [ROUNDS]    (defaults: build 5)
#
# BUILD_DIR must hold cnid and bench/mt19937_loop (make, or cmake --build with the
# benchmarks on). The generations run in a scratch directory, which is removed.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
rounds=${2:-5}
for program in "$build/cnid" "$build/bench/mt19937_loop"; do
  [[ -x $program ]] || { echo "missing $program: build it first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$build/cnid" "$build/bench/mt19937_loop" "$work" "$rounds" <<'PYTHON'
import os
import statistics
import subprocess
import sys
import time

cnid, loop, work, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])


def keys(count):
    # A key for the version screen, menu key 4, the count, both answers 1, a key
    # for the completion screen, 0 and a key for the exit screen.
    return b" 4%d\n11 0x" % count


def run(argv, stdin=b""):
    """Wall time in seconds and peak resident size in KiB of one process."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, cwd=work, stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    child.stdin.write(stdin)
    child.stdin.close()
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{argv[0]} ended with status {child.returncode}")
    return elapsed, usage.ru_maxrss


def check_file(count):
    # Seven lines a record with both answers 1 (a CR LF may straddle two blocks).
    with open(os.path.join(work, "SIDS.Txt"), "rb") as f:
        lines = sum(block.count(b"\n") for block in iter(lambda: f.read(1 << 20), b""))
    if lines != 7 * count:
        sys.exit(f"SIDS.Txt holds {lines} lines, not {7 * count}")


count = 1_000_000
outputs = 161_000_000
generation, bare = [], []
for round_ in range(rounds):
    seconds, _ = run([cnid], keys(count))
    check_file(count)
    generation.append(seconds)
    seconds, _ = run([loop, str(outputs)])
    bare.append(seconds)
    print(f"round {round_ + 1}: generation {generation[-1]:.3f} s, "
          f"bare std::mt19937 loop {bare[-1]:.3f} s", flush=True)

g, b = statistics.median(generation), statistics.median(bare)
print(f"median: generation of {count:,} numbers {g:.3f} s, "
      f"bare loop of {outputs:,} outputs {b:.3f} s, ratio {g / b:.3f}")

_, small = run([cnid], keys(1000))
_, large = run([cnid], keys(3_000_000))
check_file(3_000_000)
print(f"peak resident size: 1,000 numbers {small} KiB, 3,000,000 numbers {large} KiB, "
      f"difference {large - small} KiB")
PYTHON
