"""Commands that cannot finish: output that cannot be written (a full device, a
closed standard stream), too little memory, no thread to be had. Each ends with
exit status 2 and says why on standard error when it can, never with an abort,
and a closed standard output is never taken for success."""

import os
import subprocess
import tempfile
import unittest

from terminal_session import BINARY

ENGLISH = dict(os.environ, LC_ALL="C.UTF-8")
VALID = "11010519491231002X"

with open(BINARY, "rb") as program:
    # The address sanitizer maps more memory than any limit below allows.
    SANITIZED = b"__asan_init" in program.read()

# Every command that writes to standard output, with its input.
WRITERS = [
    ("", ["--help"], b""),
    ("", ["--version"], b""),
    ("help", ["help"], b""),
    ("help", ["help", "check"], b""),
    ("check", ["check", "--help"], b""),
    ("generate", ["generate", "-n", "10"], b""),
    ("check", ["check"], VALID.encode() + b"\n"),
    ("check", ["check", "--count"], VALID.encode() + b"\n"),
    ("info", ["info", VALID], b""),
    ("convert", ["convert"], b"110105491231002\n"),
]


def cnid(args, stdin=b"", stdout=subprocess.PIPE, stderr=subprocess.PIPE, closing="",
         prefix=""):
    """Runs cnid with the standard streams given; `closing` is a shell redirection
    such as ">&-" that closes some of them first, `prefix` shell commands before."""
    return subprocess.run(["sh", "-c", prefix + '"$@" ' + closing, "sh", BINARY, *args],
                          input=stdin, stdout=stdout, stderr=stderr, env=ENGLISH, timeout=120)


def message(command, reason):
    prefix = "cnid: " + (command + ": " if command else "")
    return (prefix + "cannot write the output: " + reason + "\n").encode()


class WriteFailures(unittest.TestCase):
    def test_a_full_standard_output_is_reported(self):
        with open("/dev/full", "wb") as full:
            for command, args, stdin in WRITERS:
                with self.subTest(args=args):
                    result = cnid(args, stdin, stdout=full)
                    self.assertEqual(result.returncode, 2)
                    self.assertEqual(result.stderr, message(command, "No space left on device"))

    def test_a_closed_standard_output_is_reported(self):
        for command, args, stdin in WRITERS:
            with self.subTest(args=args):
                result = cnid(args, stdin, stdout=None, closing=">&-")
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr, message(command, "Bad file descriptor"))

    def test_a_closed_standard_output_is_no_failure_when_nothing_is_written_to_it(self):
        with tempfile.TemporaryDirectory() as folder:
            output = os.path.join(folder, "F")
            for args in (["generate", "-n", "0"], ["generate", "-n", "5", "-o", output],
                         ["check", "-q"]):
                with self.subTest(args=args):
                    result = cnid(args, VALID.encode(), stdout=None, closing=">&-")
                    self.assertEqual((result.returncode, result.stderr), (0, b""))
            # The file of -o did not take the closed stream's number.
            with open(output, "rb") as f:
                self.assertEqual(len(f.read().splitlines()), 5)

    def test_a_closed_standard_input_is_reported(self):
        result = cnid(["check"], closing="<&-")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, b"cnid: check: cannot read '-': Bad file descriptor\n")

    def test_a_standard_error_that_cannot_take_the_message_still_gives_status_2(self):
        cases = [(["check", "--bogus"], ""), (["check", "no-such-file"], ""),
                 (["generate", "-n", "10", "--verbose"], ""), (["check", "--bogus"], "2>&-")]
        with open("/dev/full", "wb") as full:
            for args, closing in cases:
                with self.subTest(args=args, closing=closing):
                    stderr = None if closing else full
                    result = cnid(args, stderr=stderr, closing=closing)
                    self.assertEqual(result.returncode, 2)
            # Neither output can take anything.
            result = cnid(["generate", "-n", "10"], stdout=full, stderr=full)
            self.assertEqual(result.returncode, 2)


@unittest.skipIf(SANITIZED, "the sanitizer's own memory does not fit the limits")
class ResourceFailures(unittest.TestCase):
    def limited(self, limits, args, stdin):
        """cnid under the shell's `ulimit` of each of `limits`."""
        prefix = "".join("ulimit %s && " % limit for limit in limits)
        return cnid(args, stdin, prefix=prefix + "exec ")

    def test_too_little_memory_ends_with_status_2(self):
        # A line of 20 MB under a limit of 40 MB of address space.
        result = self.limited(["-v 40000"], ["check", "--count"], b"0" * 20_000_000)
        self.assertEqual(result.returncode, 2)
        self.assertTrue(result.stderr.startswith(b"cnid: check: "), result.stderr)
        self.assertEqual(result.stderr.count(b"\n"), 1, result.stderr)

    @unittest.skipIf(os.cpu_count() == 1, "one processor: check starts no thread")
    def test_a_thread_refused_ends_with_status_2(self):
        # Each thread's stack would take more than the whole address space allowed.
        # More than one chunk of input: a single chunk is judged without a thread.
        result = self.limited(["-v 2000000", "-s 3000000"], ["check", "--count"],
                              (VALID.encode() + b"\n") * 10_000)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, b"cnid: check: Resource temporarily unavailable\n")


if __name__ == "__main__":
    unittest.main()
