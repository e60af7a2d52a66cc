"""Long calls: Ctrl+C stops them with the interpreter sound, streaming keeps
memory flat, and a big batch leaves nothing behind. Each runs in a Python of
its own, which the test signals or limits."""

import os
import subprocess
import sys
import textwrap

import pytest

VALID = "11010519491231002X"


def run_python(script, timeout):
    return subprocess.run([sys.executable, "-c", textwrap.dedent(script)], capture_output=True,
                          text=True, timeout=timeout, env=os.environ)


# Each call would run for minutes (a billion numbers, read through a view of one
# item or drawn); a signal half a second in, whose handler raises
# KeyboardInterrupt as SIGINT's does, must stop it. (An alarm, which the kernel
# delivers on time, not a thread, which would wait for the lock to send it.)
@pytest.mark.parametrize("call", [
    f"cnid.check_many(numpy.broadcast_to(numpy.array(['{VALID}']), (10**9,)), valid_only=True)",
    f"cnid.check_frame(numpy.broadcast_to(numpy.array(['{VALID}'], dtype='>U18'), (10**8,)))",
    f"cnid.check_many(itertools.repeat('{VALID}', 10**7))",
    "cnid.generate(10**9)",
    "for chunk in cnid.generate_iter(10**9, chunk=10**6): pass",
])
def test_ctrl_c_stops_a_long_call_and_the_interpreter_goes_on(call):
    script = f"""
        import itertools, signal
        import numpy
        import cnid
        signal.signal(signal.SIGALRM, signal.default_int_handler)
        signal.setitimer(signal.ITIMER_REAL, 0.5)
        try:
            {call}
            print("finished")
        except KeyboardInterrupt:
            print("interrupted")
        print(cnid.is_valid("{VALID}"), len(cnid.generate(3, seed=1)))
    """
    # Far less than any of the calls would take to finish.
    done = run_python(script, timeout=60)
    assert done.stdout.split() == ["interrupted", "True", "3"], done.stderr
    assert done.returncode == 0


def test_generate_iter_streams_more_numbers_than_fit_in_the_memory_allowed():
    # With 512 MiB of address space beyond what the interpreter and its modules
    # take, 20 million numbers as one list (some 1.6 GiB of str objects) cannot be
    # held; streamed a chunk at a time they pass.
    script = """
        import resource
        import cnid
        with open("/proc/self/statm") as statm:
            limit = int(statm.read().split()[0]) * 4096 + (512 << 20)
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        count = valid = 0
        for chunk in cnid.generate_iter(20_000_000, seed=9):
            count += len(chunk)
            valid += int(cnid.check_many(chunk, valid_only=True).sum())
        print(count, valid)
        try:
            cnid.generate(20_000_000, seed=9)
            print("held")
        except MemoryError:
            print("too many to hold")
    """
    done = run_python(script, timeout=900)
    assert done.stdout.split() == ["20000000", "20000000", "too", "many", "to", "hold"], done.stderr


def test_a_big_batch_leaves_nothing_reachable_and_its_memory_goes_back():
    # Judged again and again, a batch's verdicts hold nothing once dropped: no
    # object stays alive and, the allocator's free lists given back, the
    # resident size comes back to what it was.
    script = f"""
        import ctypes, gc, sys
        import cnid
        def resident():
            gc.collect()
            ctypes.CDLL("libc.so.6").malloc_trim(0)
            with open("/proc/self/statm") as statm:
                return int(statm.read().split()[1]) * 4096
        texts = ["{VALID}", "110105194912311234"] * 250_000
        cnid.check_frame(texts); cnid.check_many(texts)  # tables and caches opened
        before = resident()
        before_objects = len(gc.get_objects())
        refs = sys.getrefcount(texts[0])
        for _ in range(5):
            verdicts = cnid.check_many(texts)
            frame = cnid.check_frame(texts)
            del verdicts, frame
        after = resident()
        # A few objects of NumPy's and pandas' caches come and go.
        print(abs(len(gc.get_objects()) - before_objects) < 100, sys.getrefcount(texts[0]) - refs)
        # One batch of verdicts takes some 100 MiB; five kept would be 500.
        print((after - before) < (30 << 20))
    """
    done = run_python(script, timeout=300)
    assert done.stdout.split() == ["True", "0", "True"], done.stderr
