"""cnid generate end to end: the interactive program's file byte for byte, a file
that appears only when complete, and numbers that cnid check reads back."""

import json
import os
import signal
import subprocess
import tempfile
import time
import unittest

from terminal_session import BINARY

ENV = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")


def run(args, stdin=b"", cwd=None):
    return subprocess.run([os.path.abspath(BINARY), *args], input=stdin, capture_output=True,
                          cwd=cwd, env=ENV, timeout=120)


class Generate(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def interactive_sids(self, count, reports, numbered):
        """SIDS.Txt of a scripted interactive generation: a key for the version
        screen, menu key 4, the count, both answers, a key for the completion
        screen, 0 and a key for the exit screen."""
        keys = b" 4%d\n%d%d 0x" % (count, reports, numbered)
        self.assertEqual(run([], keys, cwd=self.dir.name).returncode, 0)
        with open(self.path("SIDS.Txt"), "rb") as f:
            return f.read()

    def test_seed_zero_sids_is_the_interactive_file_byte_for_byte(self):
        cases = [(count, 1, 1) for count in (1, 9, 10, 1000, 12345)]
        cases += [(250, 0, 0), (250, 1, 0), (250, 0, 1)]
        for count, reports, numbered in cases:
            with self.subTest(count=count, reports=reports, numbered=numbered):
                expected = self.interactive_sids(count, reports, numbered)
                args = ["generate", "--regions", "2011", "--seed", "0", "-n", str(count),
                        "--format", "sids", "-o", self.path("F")]
                args += ["--reports"] * reports + ["--numbered"] * numbered
                result = run(args)
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(self.path("F"), "rb") as f:
                    actual = f.read()
                self.assertEqual(len(actual), len(expected))
                self.assertTrue(actual == expected, "files differ")

    def start_long_output(self, old_content=None):
        """A generation into F that runs for minutes, once it has written more
        than 1 MiB into its file; F holds `old_content` before, if given."""
        if old_content is not None:
            with open(self.path("F"), "wb") as f:
                f.write(old_content)
        child = subprocess.Popen([os.path.abspath(BINARY), "generate", "-n", "10000000000",
                                  "-o", "F"], cwd=self.dir.name, env=ENV, stderr=subprocess.PIPE)
        self.addCleanup(child.stderr.close)
        self.addCleanup(child.kill)
        # The file being written need not have a name: it is found among the
        # child's open files.
        folder = os.path.realpath(self.dir.name) + "/"
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            for fd in os.listdir("/proc/%d/fd" % child.pid):
                link = "/proc/%d/fd/%s" % (child.pid, fd)
                try:
                    if (os.readlink(link).startswith(folder)
                            and os.stat(link).st_size > 1 << 20):
                        return child
                except FileNotFoundError:
                    pass
            time.sleep(0.02)
        self.fail("the output file did not grow")

    def test_an_unfinished_output_file_has_no_name(self):
        for old_content in (None, b"old\n"):
            with self.subTest(old_content=old_content):
                child = self.start_long_output(old_content)
                expected = [] if old_content is None else ["F"]
                self.assertEqual(os.listdir(self.dir.name), expected)
                child.kill()
                self.assertEqual(child.wait(timeout=20), -signal.SIGKILL)
                # Killed, it could tidy nothing away: there was nothing to tidy.
                self.assertEqual(os.listdir(self.dir.name), expected)
                if old_content is not None:
                    with open(self.path("F"), "rb") as f:
                        self.assertEqual(f.read(), old_content)

    def test_an_interrupted_output_file_leaves_nothing_behind(self):
        for signal_number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=signal_number.name):
                child = self.start_long_output()
                child.send_signal(signal_number)
                self.assertEqual(child.wait(timeout=20), -signal_number)
                self.assertEqual(child.stderr.read(), b"")
                self.assertEqual(os.listdir(self.dir.name), [])

    def test_generated_numbers_read_back_through_check(self):
        valid = run(["generate", "-n", "20000", "--region", "44", "--age", "18..65"])
        self.assertEqual(valid.returncode, 0)
        checked = run(["check", "--count", "--format", "jsonl"], valid.stdout)
        self.assertEqual(checked.returncode, 0, checked.stderr)
        totals = json.loads(checked.stdout)
        self.assertEqual((totals["lines"], totals["valid"]), (20000, 20000))

        kinds = "check,date,region,sequence,length,chars"
        spoilt = run(["generate", "-n", "6000", "--invalid", kinds, "--format", "jsonl"])
        self.assertEqual(spoilt.returncode, 0, spoilt.stderr)
        made = [json.loads(line) for line in spoilt.stdout.decode().splitlines()]
        numbers = "".join(record["number"] + "\n" for record in made).encode()
        checked = run(["check", "--format", "jsonl"], numbers)
        self.assertEqual(checked.returncode, 1)
        judged = [json.loads(line) for line in checked.stdout.decode().splitlines()]
        self.assertEqual(len(judged), len(made))
        for record, verdict in zip(made, judged):
            self.assertEqual(record["number"], verdict["input"])
            self.assertFalse(record["valid"])
            self.assertEqual(record["errors"], verdict["errors"])
            self.assertEqual(record["expected_check"], verdict["expected_check"])
        codes = {error["code"] for record in made for error in record["errors"]}
        # A shortened number may shift a day after today into its birth date (16).
        self.assertLessEqual({1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 15}, codes)
        self.assertLessEqual(codes, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16})


if __name__ == "__main__":
    unittest.main()
