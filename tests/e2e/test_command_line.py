"""cnid with arguments: the command line as scripts use it, through the real binary."""

import csv
import io
import json
import os
import pty
import select
import subprocess
import tempfile
import time
import unittest

from terminal_session import BINARY
from test_generator import with_check_character

VALID = "11010519491231002X"
WRONG_CHECK = "110105194912310021"
KEYS = ["input", "valid", "errors", "expected_check", "region_code", "region", "in_force",
        "current", "birth_date", "sex", "age", "same_birthday"]
HISTORY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data",
                       "gb2260-history.tsv")


def cnid(*args, stdin=b"", cwd=None):
    return subprocess.run([BINARY, *args], input=stdin, capture_output=True, cwd=cwd, timeout=120)


class CommandLine(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name, content=None):
        path = os.path.join(self.dir.name, name)
        if content is not None:
            with open(path, "wb") as out:
                out.write(content)
        return path

    def test_help_and_version(self):
        for args in (["--help"], ["-h"], ["help"]):
            result = cnid(*args)
            self.assertEqual(result.returncode, 0, args)
            for command in ("check", "info", "convert", "generate", "help"):
                self.assertIn(command, result.stdout.decode())
        check = cnid("help", "check")
        self.assertEqual(check.returncode, 0)
        self.assertIn("--column", check.stdout.decode())
        self.assertEqual(cnid("check", "--help").stdout, check.stdout)
        self.assertEqual(cnid("--version").stdout, b"cnid 1.0.2.6\n")
        self.assertEqual(cnid("-V").stdout, b"cnid 1.0.2.6\n")

    def test_check_reads_standard_input_and_sets_the_status(self):
        self.assertEqual(cnid("check", stdin=(VALID + "\n").encode()).returncode, 0)
        result = cnid("check", stdin=(VALID + "\n" + WRONG_CHECK + "\n").encode())
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.decode().splitlines(), [
            VALID + "\tvalid\t\t110105\t北京市朝阳区\t1949-12-31\tf\t",
            WRONG_CHECK + "\tinvalid\t7\t\t\t\t\t",
        ])
        self.assertEqual(result.stderr, b"")

    def test_jsonl_is_json_with_the_keys_scripts_rely_on(self):
        lines = [VALID, WRONG_CHECK, "", "１１０１０５", "abc\"\\\t", "110105194902300021"]
        result = cnid("check", "--format", "jsonl", stdin="\n".join(lines).encode())
        records = [json.loads(line) for line in result.stdout.decode("utf-8").splitlines()]
        self.assertEqual([r["input"] for r in records], lines)
        for record in records:
            self.assertEqual(list(record), KEYS)
            self.assertEqual(record["valid"], not record["errors"])
            for error in record["errors"]:
                self.assertEqual(set(error), {"code", "text"})
                self.assertTrue(error["text"].startswith("输入数据错误%d：" % error["code"]))
        self.assertEqual(records[0]["region"], "北京市朝阳区")
        self.assertEqual(records[0]["sex"], "f")
        self.assertIsInstance(records[0]["age"], int)
        self.assertEqual(records[1]["expected_check"], "X")
        self.assertEqual([e["code"] for e in records[5]["errors"]], [10])

        info = cnid("info", "--format", "jsonl", VALID, WRONG_CHECK)
        self.assertEqual(info.returncode, 1)
        self.assertEqual([json.loads(line)["valid"] for line in info.stdout.splitlines()],
                         [True, False])

    def test_codes_no_longer_listed_say_when_they_were(self):
        chongwen = with_check_character("11010319850615123")  # listed 1980 to 2009
        miyun = with_check_character("11011819850615123")  # listed from 2015
        numbers = (chongwen + "\n" + miyun + "\n").encode()
        result = cnid("check", "--format", "jsonl", stdin=numbers)
        self.assertEqual(result.returncode, 0)
        records = [json.loads(line) for line in result.stdout.decode("utf-8").splitlines()]
        self.assertEqual([(r["region"], r["in_force"], r["current"]) for r in records],
                         [("北京市崇文区", [1980, 2009], False), ("北京市密云区", [2015, 2020], True)])
        rows = [line.split("\t") for line in cnid("check", stdin=numbers).stdout.decode().splitlines()]
        self.assertEqual([row[7] for row in rows], ["abolished 1980-2009", ""])
        old = cnid("check", "--format", "jsonl", "--regions", "2011", stdin=numbers)
        self.assertEqual(old.returncode, 1)
        self.assertEqual([[e["code"] for e in json.loads(line)["errors"]]
                          for line in old.stdout.splitlines()], [[2], [2]])
        self.assertEqual([json.loads(line)["in_force"] for line in old.stdout.splitlines()],
                         [None, None])

    def test_numbers_of_every_edition_pass_under_all(self):
        # One valid number for each code that any edition from 1980 to 2020 lists.
        with open(HISTORY, encoding="utf-8") as history:
            codes = sorted({line.split("\t")[0] for line in history.read().splitlines()[1:]})
        numbers = "".join(with_check_character(code + "19850615123") + "\n" for code in codes)
        path = self.path("every-edition.txt", numbers.encode())

        def totals(*options):
            result = cnid("check", "--count", *options, path)
            return dict(line.split("\t") for line in result.stdout.decode().splitlines())

        every = totals()
        self.assertEqual((every["lines"], every["valid"], every["error_2"]),
                         (str(len(codes)), str(len(codes)), "0"))
        # The 2011 table refuses exactly the codes it does not list, for their region.
        only_2011 = totals("--regions", "2011")
        self.assertEqual(int(only_2011["valid"]), 3503)
        self.assertEqual(int(only_2011["error_2"]), len(codes) - 3503)

    def test_csv_column_with_quotes_and_header_reads_back_as_csv(self):
        people = self.path("people.csv", (
            'name,id\r\n"Li, Wei","%s"\r\n"A ""quoted""\nname",%s\r\n' % (VALID, WRONG_CHECK)
        ).encode())
        result = cnid("check", "--column", "2", "--header", "--format", "csv", people)
        self.assertEqual(result.returncode, 1)
        rows = list(csv.reader(io.StringIO(result.stdout.decode())))
        self.assertEqual(rows[0], ["id", "valid", "errors", "region_code", "region", "birth_date",
                                   "sex", "region_status"])
        self.assertEqual(rows[1],
                         [VALID, "valid", "", "110105", "北京市朝阳区", "1949-12-31", "f", ""])
        self.assertEqual(rows[2], [WRONG_CHECK, "invalid", "7", "", "", "", "", ""])

    def test_clean_turns_full_width_text_into_a_number(self):
        typed = "１１０１０５ １９４９１２３１ ００２Ｘ"
        self.assertEqual(cnid("check", stdin=typed.encode()).returncode, 1)
        result = cnid("check", "--clean", stdin=typed.encode())
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.decode().startswith(typed + "\t" + VALID + "\tvalid\t"))
        gbk = cnid("check", "--clean", "--encoding", "gbk", stdin=typed.encode("gbk"))
        self.assertEqual(gbk.returncode, 0)
        self.assertIn("北京市朝阳区".encode("gbk"), gbk.stdout)

    def test_convert_both_ways(self):
        result = cnid("convert", "--format", "jsonl", stdin=b"110105491231002\n" + VALID.encode())
        records = [json.loads(line) for line in result.stdout.splitlines()]
        self.assertEqual([r["result"] for r in records], [VALID, "110105491231002"])
        today = cnid("convert", "--century-from-today", stdin=b"110105001231002\n")
        self.assertTrue(today.stdout.startswith(b"110105001231002\t11010520001231002"))

    def test_input_of_every_shape(self):
        empty = self.path("empty", b"")
        self.assertEqual((cnid("check", empty).returncode, cnid("check", empty).stdout), (0, b""))

        no_final_line_end = self.path("last", (VALID + "\n" + VALID).encode())
        self.assertEqual(cnid("check", "--count", no_final_line_end).stdout.splitlines()[:2],
                         [b"lines\t2", b"valid\t2"])

        # A line of 100 MB: judged by its first 18 characters, like a typed one.
        huge = self.path("huge", VALID.encode() + b"a" * (100 << 20) + b"\n" + WRONG_CHECK.encode())
        result = cnid("check", "--count", huge)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.splitlines()[:3], [b"lines\t2", b"valid\t1", b"invalid\t1"])

        binary = self.path("binary", bytes(range(256)) * 4096)
        result = cnid("check", "--count", binary)
        self.assertEqual(result.returncode, 2)
        messages = result.stderr.decode().splitlines()
        # Line 1 is bytes 0 to 9, control characters but text; line 2 is not.
        self.assertEqual(messages[0], "cnid: check: %s: line 2: not valid UTF-8 text" % binary)
        self.assertLessEqual(len(messages), 11)

    def test_unreadable_input_is_named_and_nothing_is_written(self):
        good = self.path("good", VALID.encode())
        for name, reason in (("missing.csv", "No such file or directory"),
                             (self.dir.name, "Is a directory")):
            result = cnid("check", good, name)
            self.assertEqual(result.returncode, 2)
            self.assertEqual(result.stderr.decode(), "cnid: check: cannot open '%s': %s\n" % (name, reason))
            self.assertEqual(result.stdout, b"")
        for args in (["check", "--frobnicate"], ["frobnicate"], ["convert", "--to", "x"],
                     ["check", "--column", "x"]):
            result = cnid(*args)
            self.assertEqual(result.returncode, 2, args)
            self.assertEqual(len(result.stderr.decode().splitlines()), 1, args)
            self.assertTrue(result.stderr.startswith(b"cnid: "), args)

    def test_progress_shows_on_a_terminal_only_and_is_erased(self):
        def run(stderr_is_terminal):
            if stderr_is_terminal:
                controller, terminal = pty.openpty()
            process = subprocess.Popen([BINARY, "check", "--count"], stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE,
                                       stderr=terminal if stderr_is_terminal else subprocess.PIPE)
            # Lines trickle in for longer than a second, as from a slow pipe.
            for _ in range(8):
                process.stdin.write((VALID + "\n").encode() * 20000)
                process.stdin.flush()
                time.sleep(0.25)
            process.stdin.close()
            out = process.stdout.read()
            process.stdout.close()
            process.wait(timeout=60)
            if not stderr_is_terminal:
                err = process.stderr.read()
                process.stderr.close()
                return out, err
            os.close(terminal)
            shown = b""
            while select.select([controller], [], [], 1)[0]:
                try:
                    piece = os.read(controller, 4096)
                except OSError:
                    break
                if not piece:
                    break
                shown += piece
            os.close(controller)
            return out, shown

        out, shown = run(True)
        self.assertTrue(out.startswith(b"lines\t160000\n"))
        self.assertIn(b" lines/s", shown)
        # Erased at the end: blanks over the whole display, the cursor back at its start.
        self.assertRegex(shown, rb"\r +\r$")
        out, quiet = run(False)
        self.assertEqual(quiet, b"")


if __name__ == "__main__":
    unittest.main()
