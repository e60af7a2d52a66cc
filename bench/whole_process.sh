#!/usr/bin/env bash
# The generator as a whole process, as a person and as a script meet it:
#
# 1. Terminals: 1,000,000 numbers with both answers 1, written to a bare
#    pseudo-terminal whose other side is read and thrown away, to tmux (detached,
#    and attached to a client on such a terminal), and the same run to a pipe;
#    the runs alternate, ROUNDS times each, and each terminal's median is set
#    against the pipe's (at most 1.1 is the aim).
# 2. The random source's share: 1,000,000 numbers with both answers 1 and with
#    both 0, to a pipe, against a bare loop that only draws the same 161 million
#    outputs from std::mt19937; alternating, medians and ratios (at most 0.25 and
#    0.18 are the aims).
# 3. Closing SIDS.Txt after 10,000,000 numbers (both answers 0), in a folder
#    without the file and replacing a full one, as strace times the close.
# 4. Peak memory of the program alone, for 1,000 and 3,000,000 numbers (both
#    answers 1): the high-water mark of its resident size, read from
#    /proc/PID/status while it waits at the completion message. (The maximum
#    resident size that wait4 reports for a child also counts the measuring
#    process that forked it.)
# 5. The error report of an invalid number in a folder of 20,000 files and in an
#    empty one: 50 numbers queried, the time of one report, medians.
#
# Keys come from a pipe in every run, so that only the output differs.
#
#   usage: bench/whole_process.sh [BUILD_DIR] [ROUNDS]    (defaults: build-test 5)
#
# BUILD_DIR must hold cnid and bench/mt19937_loop (make bench, or cmake --build with the
# benchmarks on). Needs python3, tmux and strace. The generations run in a scratch
# directory, which is removed.
set -euo pipefail

build=$(cd "${1:-build-test}" && pwd)
rounds=${2:-5}
for program in "$build/cnid" "$build/bench/mt19937_loop"; do
  [[ -x $program ]] || { echo "missing $program: build it first" >&2; exit 1; }
done
for tool in python3 tmux strace; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'tmux -L "cnid-bench-$$" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

python3 - "$build/cnid" "$build/bench/mt19937_loop" "$work" "$rounds" "cnid-bench-$$" <<'PYTHON'
import fcntl
import os
import pty
import re
import shlex
import statistics
import struct
import subprocess
import sys
import termios
import threading
import time

cnid, loop, work, rounds, socket = sys.argv[1:4] + [int(sys.argv[4]), sys.argv[5]]
ENV = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", DISPLAY="")
ENV.pop("TMUX", None)
SIDS = os.path.join(work, "SIDS.Txt")
COUNT = 1_000_000
OUTPUTS = 161_000_000  # what 1,000,000 numbers draw from the twister


def keys(count, answers, finish=True):
    # A key for the version screen, menu key 4, the count, both answers, then a
    # key for the completion screen, 0 and a key for the exit screen.
    return b" 4%d\n%s" % (count, answers.encode()) + (b" 0x" if finish else b"")


def drain(fd):
    """Reads `fd` to its end in the background, throwing the bytes away."""
    def read():
        try:
            while os.read(fd, 1 << 16):
                pass
        except OSError:  # a terminal whose last user has gone
            pass
    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    return reader


def terminal():
    """A pseudo-terminal of 80 x 25: (our side, the program's side)."""
    ours, theirs = pty.openpty()
    fcntl.ioctl(theirs, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return ours, theirs


def check_file(count, answers):
    lines_per_record = 1 + (4 if answers[0] == "1" else 0) + (2 if answers[1] == "1" else 0)
    with open(SIDS, "rb") as f:
        lines = sum(block.count(b"\n") for block in iter(lambda: f.read(1 << 20), b""))
    if lines != lines_per_record * count:
        sys.exit(f"SIDS.Txt holds {lines} lines, not {lines_per_record * count}")


def run(argv, stdin, out, env=ENV, cwd=work):
    """Wall time of one process that reads `stdin` and writes to `out` (a pipe
    when None, which is drained), in the folder `cwd`."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE if out is None else out,
                             stderr=subprocess.DEVNULL if out is None else out)
    reader = drain(child.stdout.fileno()) if out is None else None
    child.stdin.write(stdin)
    child.stdin.close()
    status = child.wait()
    elapsed = time.perf_counter() - start
    if reader:
        reader.join()
        child.stdout.close()
    if status != 0:
        sys.exit(f"{argv[0]} ended with status {status}")
    return elapsed


def to_pipe(answers="11"):
    return run([cnid], keys(COUNT, answers), None)


def to_pseudo_terminal():
    ours, theirs = terminal()
    reader = drain(ours)
    try:
        return run([cnid], keys(COUNT, "11"), theirs, dict(ENV, TERM="xterm"))
    finally:
        os.close(theirs)
        reader.join()
        os.close(ours)


def tmux(*args):
    return subprocess.run(["tmux", "-L", socket, "-f", "/dev/null", *args], env=ENV,
                          check=True, capture_output=True, text=True).stdout


def in_tmux(attached):
    """The program in a tmux pane; its time as the shell in the pane takes it."""
    with open(os.path.join(work, "keys"), "wb") as f:
        f.write(keys(COUNT, "11"))
    timing = os.path.join(work, "time")
    script = (f"tmux -L {socket} wait-for go; TIMEFORMAT=%R; "
              f"{{ time {shlex.quote(cnid)} < keys 2>/dev/null; }} 2> time; "
              f"tmux -L {socket} wait-for -S done; sleep 60")
    tmux("new-session", "-d", "-x", "80", "-y", "25", "-c", work, "bash", "-c", script)
    client = None
    if attached:
        ours, theirs = terminal()
        client = subprocess.Popen(["tmux", "-L", socket, "attach"], env=dict(ENV, TERM="xterm"),
                                  stdin=theirs, stdout=theirs, stderr=theirs)
        os.close(theirs)
        reader = drain(ours)
        while "(attached)" not in tmux("list-sessions"):
            time.sleep(0.01)
    tmux("wait-for", "-S", "go")
    tmux("wait-for", "done")
    tmux("kill-server")
    if client:
        client.wait()
        reader.join()
        os.close(ours)
    with open(timing) as f:
        return float(f.read().split()[-1])


def median_line(name, times):
    return f"{name} {statistics.median(times):.3f} s (" + " ".join(f"{t:.3f}" for t in times) + ")"


# 1. Terminals against a pipe.
runs = {"pipe": to_pipe, "pseudo-terminal": to_pseudo_terminal,
        "tmux, detached": lambda: in_tmux(False), "tmux, attached": lambda: in_tmux(True)}
times = {name: [] for name in runs}
for _ in range(rounds):
    for name, go in runs.items():
        times[name].append(go())
        check_file(COUNT, "11")
print(f"1,000,000 numbers, both answers 1, medians of {rounds} alternating runs:")
pipe = statistics.median(times["pipe"])
for name in runs:
    print(f"  {median_line(name, times[name])}, "
          f"{statistics.median(times[name]) / pipe:.2f} x the pipe", flush=True)

# 2. The whole process against a bare std::mt19937 loop.
generation = {"11": [], "00": []}
bare = []
for _ in range(rounds):
    for answers in generation:
        generation[answers].append(to_pipe(answers))
        check_file(COUNT, answers)
    bare.append(run([loop, str(OUTPUTS)], b"", None))
b = statistics.median(bare)
print(f"whole process against a bare loop of {OUTPUTS:,} std::mt19937 outputs:")
print(f"  {median_line('bare loop', bare)}")
for answers, seconds in generation.items():
    print(f"  {median_line('both answers ' + answers[0], seconds)}, "
          f"ratio {statistics.median(seconds) / b:.3f}", flush=True)


# 3. The close of SIDS.Txt after 10,000,000 numbers.
def close_time():
    trace = os.path.join(work, "trace")
    run(["strace", "-f", "--seccomp-bpf", "-qq", "-T", "-e", "trace=openat,ftruncate,close",
         "-o", trace, cnid], keys(10_000_000, "00"), None)
    with open(trace) as f:
        text = f.read()
    fd = re.search(r'openat\(AT_FDCWD, "SIDS.Txt", [^)]*\) = (\d+)', text).group(1)
    closes = re.findall(r"close\(%s\)\s+= 0 <([\d.]+)>" % fd, text.split('"SIDS.Txt"', 1)[1])
    return float(closes[0]) * 1000


fresh, replacing = [], []
for _ in range(5):
    if os.path.exists(SIDS):
        os.remove(SIDS)
    fresh.append(close_time())
    replacing.append(close_time())
print("close of SIDS.Txt after 10,000,000 numbers (both answers 0), as strace times it:")
print(f"  new file: median {statistics.median(fresh):.3f} ms "
      f"({' '.join(f'{t:.3f}' for t in fresh)})")
print(f"  replacing a full file: median {statistics.median(replacing):.3f} ms "
      f"({' '.join(f'{t:.3f}' for t in replacing)})", flush=True)


# 4. Peak memory of the program alone.
def peak_kib(count):
    child = subprocess.Popen([cnid], cwd=work, env=ENV, stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    child.stdin.write(keys(count, "11", finish=False))
    child.stdin.flush()
    seen = b""
    while "已完成！请按任意键继续".encode() not in seen:
        block = os.read(child.stdout.fileno(), 1 << 16)
        if not block:
            sys.exit("the program ended before its completion message")
        seen = seen[-64:] + block
    with open(f"/proc/{child.pid}/status") as f:
        peak = int(re.search(r"VmHWM:\s+(\d+) kB", f.read()).group(1))
    child.stdin.write(b" 0x")
    child.stdin.close()
    reader = drain(child.stdout.fileno())
    if child.wait() != 0:
        sys.exit("the program failed")
    reader.join()
    child.stdout.close()
    return peak


small, large = peak_kib(1000), peak_kib(3_000_000)
print(f"peak resident size of the program: 1,000 numbers {small} KiB ({small / 1024:.1f} MiB), "
      f"3,000,000 numbers {large} KiB ({large / 1024:.1f} MiB)", flush=True)


# 5. Error reports in a big folder. Without a graphical session and a terminal,
# the report's lines are written on the console, which is a pipe here.
def report_ms(folder, reports):
    # Menu key 1, the invalid numbers, E back to the menu, 0 and a key to leave.
    return run([cnid], b" 1" + b"123\n" * reports + b"E\n0x", None, cwd=folder) * 1000 / reports


big, empty = os.path.join(work, "big"), os.path.join(work, "empty")
os.mkdir(big)
os.mkdir(empty)
for k in range(20_000):
    open(os.path.join(big, f"file{k:05}.txt"), "wb").close()
in_big, in_empty = [], []
for _ in range(rounds):
    in_big.append(report_ms(big, 50))
    in_empty.append(report_ms(empty, 50))
print(f"error report of an invalid number: folder of 20,000 files "
      f"{statistics.median(in_big):.3f} ms, empty folder {statistics.median(in_empty):.3f} ms")
PYTHON
