"""cnid with arguments: the command line as scripts use it, through the real binary."""

import csv
import io
import json
import os
import pty
import re
import select
import signal
import stat
import subprocess
import tempfile
import time
import unittest

import pandas

from terminal_session import BINARY
from test_generator import with_check_character

VALID = "11010519491231002X"
WRONG_CHECK = "110105194912310021"
KEYS = ["input", "valid", "errors", "expected_check", "region_code", "region", "in_force",
        "current", "birth_date", "sex", "age", "same_birthday"]
HISTORY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data",
                       "gb2260-history.tsv")


# The messages follow the locale's language: the tests of what they say read them
# in English, whatever the machine's locale.
ENGLISH = dict(os.environ, LC_ALL="C.UTF-8")


def cnid(*args, stdin=b"", cwd=None, env=None):
    return subprocess.run([BINARY, *args], input=stdin, capture_output=True, cwd=cwd,
                          env=ENGLISH if env is None else env, timeout=120)


def check_count_slowly(stderr_is_terminal, env=ENGLISH):
    """`cnid check --count` on lines that trickle in for longer than a second, as
    from a slow pipe: what it writes, and what its standard error (a terminal or a
    pipe) received."""
    if stderr_is_terminal:
        controller, terminal = pty.openpty()
    process = subprocess.Popen([BINARY, "check", "--count"], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE,
                               stderr=terminal if stderr_is_terminal else subprocess.PIPE, env=env)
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
        # A command named first is made alone; its help is the one `help` gives.
        for command in ("check", "info", "convert", "generate", "regions"):
            self.assertEqual(cnid(command, "--help").stdout, cnid("help", command).stdout, command)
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

    def test_jsonl_is_utf8_json_whatever_the_input_character_set(self):
        # 乗 is 81 5C in GBK: its second byte reads as a backslash.
        chongwen = with_check_character("11010319850615123")
        lines = ["乗" + VALID, VALID, '北京"\\乗', chongwen]
        gbk = "\n".join(lines).encode("gbk")
        for command in (["check"], ["check", "--clean"], ["convert"]):
            result = cnid(*command, "--encoding", "gbk", "--format", "jsonl", stdin=gbk)
            records = [json.loads(line) for line in result.stdout.decode("utf-8").splitlines()]
            self.assertEqual([r["input"] for r in records], lines, command)
            self.assertEqual([r["region"] for r in records],
                             [None, "北京市朝阳区", None, "北京市崇文区"], command)
            self.assertTrue(records[0]["errors"][0]["text"].startswith("输入数据错误"), command)
        made = cnid("generate", "-n", "50", "--region", "11", "--encoding", "gbk", "--format",
                    "jsonl")
        regions = [json.loads(line)["region"] for line in made.stdout.decode("utf-8").splitlines()]
        self.assertEqual(len(regions), 50)
        self.assertTrue(all(region.startswith("北京市") for region in regions), regions)
        # tsv stays GBK, each character whole: only the real backslash is doubled.
        tsv = cnid("check", "--encoding", "gbk", stdin=gbk)
        self.assertEqual([line.split(b"\t")[0] for line in tsv.stdout.splitlines()],
                         [line.replace("\\", "\\\\").encode("gbk") for line in lines])

    def test_codes_no_longer_listed_say_when_they_were(self):
        chongwen = with_check_character("11010319850615123")  # listed 1980 to 2009
        miyun = with_check_character("11011819850615123")  # listed from 2015
        numbers = (chongwen + "\n" + miyun + "\n").encode()
        result = cnid("check", "--format", "jsonl", stdin=numbers)
        self.assertEqual(result.returncode, 0)
        records = [json.loads(line) for line in result.stdout.decode("utf-8").splitlines()]
        self.assertEqual([(r["region"], r["in_force"], r["current"]) for r in records],
                         [("北京市崇文区", [1980, 2009], False), ("北京市密云区", [2015, 2023], True)])
        rows = [line.split("\t") for line in cnid("check", stdin=numbers).stdout.decode().splitlines()]
        self.assertEqual([row[7] for row in rows], ["abolished 1980-2009", ""])
        old = cnid("check", "--format", "jsonl", "--regions", "2011", stdin=numbers)
        self.assertEqual(old.returncode, 1)
        self.assertEqual([[e["code"] for e in json.loads(line)["errors"]]
                          for line in old.stdout.splitlines()], [[2], [2]])
        self.assertEqual([json.loads(line)["in_force"] for line in old.stdout.splitlines()],
                         [None, None])

    def test_numbers_of_every_edition_pass_under_all(self):
        # One valid number for each code that any edition from 1980 to 2023 lists.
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

    def test_regions_round_trip_through_check(self):
        # One valid number for every code of the range, listed or not: under each choice
        # of editions, check finds valid exactly the numbers whose codes regions lists,
        # and names their regions as regions does.
        every = self.path("every-code.txt", "".join(
            with_check_character("%06d19850615123" % code) + "\n"
            for code in range(110000, 830001)).encode())
        for options in (["--regions", "2011"], [], ["--regions", "2000"],
                        ["--regions", "2011", "--permits"]):
            listing = cnid("regions", "--format", "csv", "--output-header", *options)
            self.assertEqual(listing.returncode, 0, options)
            rows = list(csv.DictReader(io.StringIO(listing.stdout.decode())))
            numbers = "".join(with_check_character(row["region_code"] + "19850615123") + "\n"
                              for row in rows)
            result = cnid("check", "--format", "jsonl", *options, stdin=numbers.encode())
            self.assertEqual(result.returncode, 0, options)
            records = [json.loads(line) for line in result.stdout.decode().splitlines()]
            self.assertEqual([r["region"] for r in records], [row["region"] for row in rows],
                             options)
            if not options:  # the table of every edition keeps the years in force
                self.assertEqual(
                    [(r["in_force"], r["current"]) for r in records],
                    [([int(row["first_year"]), int(row["last_year"])], row["status"] == "current")
                     for row in rows])
            counted = cnid("check", "--count", *options, every)
            valid = dict(line.split("\t") for line in counted.stdout.decode().splitlines())["valid"]
            self.assertEqual(int(valid), len(rows), options)
            if options == ["--regions", "2011"]:
                self.assertEqual(len(rows), 3503)

    def test_regions_as_jsonl_and_tsv(self):
        result = cnid("regions", "--format", "jsonl", "--encoding", "gbk")
        self.assertEqual(result.returncode, 0)
        rows = [json.loads(line) for line in result.stdout.decode("utf-8").splitlines()]
        for row in rows:
            self.assertEqual(list(row), ["region_code", "region", "level", "first_year",
                                         "last_year", "status"])
        by_code = {row["region_code"]: row for row in rows}
        self.assertEqual(by_code["110103"], {
            "region_code": "110103", "region": "北京市崇文区", "level": "county",
            "first_year": 1980, "last_year": 2009, "status": "abolished"})
        levels = [row["level"] for row in rows if row["status"] == "current"]
        self.assertEqual(set(levels), {"province", "prefecture", "county"})
        tsv = cnid("regions", "--encoding", "gbk", "--regions", "2011").stdout
        self.assertEqual([line.split(b"\t")[1].decode("gbk") for line in tsv.splitlines()[:2]],
                         ["北京市", "北京市东城区"])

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

    def test_strict_rules_unless_the_menus_are_asked_for(self):
        born_2099 = with_check_character("11010520990101001")
        lines = (VALID + "1\n" + VALID + "abc,def garbage\n" + born_2099 + "\n").encode()
        strict = cnid("check", stdin=lines)
        self.assertEqual(strict.returncode, 1)
        self.assertEqual([line.split("\t")[1:3] for line in strict.stdout.decode().splitlines()],
                         [["invalid", "15"], ["invalid", "15"], ["invalid", "16"]])
        # The menu's verdict, as the command line gave it before it had rules of its own.
        menu = cnid("check", "--rules", "menu", stdin=lines)
        self.assertEqual(menu.returncode, 0)
        self.assertEqual(menu.stdout.decode().splitlines(), [
            VALID + "1\tvalid\t\t110105\t北京市朝阳区\t1949-12-31\tf\t",
            VALID + "abc,def garbage\tvalid\t\t110105\t北京市朝阳区\t1949-12-31\tf\t",
            born_2099 + "\tvalid\t\t110105\t北京市朝阳区\t2099-01-01\tm\t",
        ])
        info = cnid("info", "--format", "jsonl", born_2099)
        self.assertEqual(info.returncode, 1)
        self.assertEqual(json.loads(info.stdout)["errors"],
                         [{"code": 16, "text": "输入数据错误16：生日在今天之后。"}])
        self.assertEqual(cnid("info", "--rules", "menu", born_2099).returncode, 0)

    def test_convert_counts_characters_not_bytes(self):
        for encoding in ("utf-8", "gbk"):
            line = "11010549123100北\n".encode(encoding)
            result = cnid("convert", "--encoding", encoding, stdin=line)
            self.assertEqual(result.returncode, 1)
            # Judged as a 15-character line: its own finding is that it holds a
            # character that is no digit.
            self.assertEqual(result.stdout.split(b"\t")[3], b"13,6,15", encoding)
        full_width = "１１０１０５４９１２３１００２\n".encode()
        self.assertEqual(cnid("convert", stdin=full_width).stdout.split(b"\t")[3][:3], b"13,")
        cleaned = cnid("convert", "--clean", "--format", "jsonl", stdin=full_width)
        self.assertEqual(cleaned.returncode, 0)
        self.assertEqual(json.loads(cleaned.stdout)["result"], VALID)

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

        # A line of 100 MB is reported and judged invalid; the next line is read.
        huge = self.path("huge", VALID.encode() + b"a" * (100 << 20) + b"\n" + VALID.encode())
        result = cnid("check", "--count", huge)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stdout.splitlines()[:3], [b"lines\t2", b"valid\t1", b"invalid\t1"])
        self.assertEqual(result.stderr.decode(), "cnid: check: %s: line 1: longer than 65536 "
                         "bytes; judged invalid, only its first bytes kept\n" % huge)

        binary = self.path("binary", bytes(range(256)) * 4096)
        result = cnid("check", "--count", binary)
        self.assertEqual(result.returncode, 2)
        messages = result.stderr.decode().splitlines()
        # Lines 1 and 2 are bytes 0 to 9 and 11 to 12, control characters but text
        # (LF and CR end them); line 3 is not.
        self.assertEqual(messages[0], "cnid: check: %s: line 3: not valid UTF-8 text" % binary)
        self.assertLessEqual(len(messages), 11)

    def test_an_endless_line_is_read_in_constant_memory(self):
        # A zero device of its own (as /dev/zero): its one line never ends.
        if os.geteuid() != 0:
            self.skipTest("making a device node needs root")
        with open(BINARY, "rb") as binary:
            if b"__asan_init" in binary.read():
                self.skipTest("the sanitizer's shadow memory does not fit an address-space limit")
        zero = self.path("zero")
        os.mknod(zero, 0o444 | stat.S_IFCHR, os.makedev(1, 5))
        # Room for the program and a stack for each worker, far less than holding
        # the line for a few seconds would take; SIGINT then ends it.
        limit_kib = (128 + 10 * os.cpu_count()) * 1024
        script = 'ulimit -v %d; exec timeout --preserve-status -s INT 3 "$0" check --count "$1"'
        result = subprocess.run(["sh", "-c", script % limit_kib, BINARY, zero], capture_output=True,
                                env=dict(ENGLISH, MALLOC_ARENA_MAX="2"), timeout=60)
        self.assertEqual(result.returncode, 128 + signal.SIGINT, result.stderr)
        self.assertEqual(result.stderr.decode(), "cnid: check: %s: line 1: longer than 65536 "
                         "bytes; judged invalid, only its first bytes kept\n" % zero)

    def test_annotate_keeps_every_column_of_every_row(self):
        rows = [["name", "note", "id"],
                ["Li, Wei", 'said "hi"\non two lines', VALID],
                ["Wang", "", WRONG_CHECK],
                ["Zhao \"Jun\"", "a\r\nb", "x"]]
        text = io.StringIO()
        csv.writer(text).writerows(rows)  # CR LF, quotes where needed
        people = self.path("people.csv", text.getvalue().encode())
        result = cnid("check", "--annotate", "--column", "3", "--header", people)
        self.assertEqual(result.returncode, 1)
        annotated = list(csv.reader(io.StringIO(result.stdout.decode(), newline="")))
        self.assertEqual([row[:3] for row in annotated], rows)
        self.assertEqual(annotated[0][3:], ["cnid_valid", "cnid_errors", "cnid_region_code",
                                            "cnid_region", "cnid_birth_date", "cnid_sex",
                                            "cnid_region_status"])
        self.assertEqual([row[3:5] for row in annotated[1:]],
                         [["valid", ""], ["invalid", "7"], ["invalid", "1,3,5,6,15"]])
        self.assertEqual(annotated[1][5:], ["110105", "北京市朝阳区", "1949-12-31", "f", ""])

    def test_annotated_verdicts_stand_under_their_names_whatever_the_rows_widths(self):
        people = self.path("people.csv", (
            "name,id,city\nA,%s\nB,%s,Beijing\nC,%s,Shanghai,extra\n"
            % (WRONG_CHECK, VALID, VALID)).encode())
        result = cnid("check", "--annotate", "--column", "2", "--header", people)
        # The row wider than the header is written whole, and named.
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.decode(),
                         "cnid: check: %s: line 4: 4 fields, more than the 3 of the first row: "
                         "written whole, the verdict after them\n" % people)
        rows = list(csv.reader(io.StringIO(result.stdout.decode(), newline="")))
        self.assertEqual(rows[1][:5], ["A", WRONG_CHECK, "", "invalid", "7"])
        self.assertEqual(rows[2][:5], ["B", VALID, "Beijing", "valid", ""])
        self.assertEqual(rows[3][:6], ["C", VALID, "Shanghai", "extra", "valid", ""])
        table = pandas.read_csv(io.BytesIO(result.stdout), dtype=str, keep_default_na=False,
                                nrows=2)
        self.assertEqual(table["city"].tolist(), ["", "Beijing"])
        self.assertEqual(table["cnid_valid"].tolist(), ["invalid", "valid"])
        self.assertEqual(table["cnid_errors"].tolist(), ["7", ""])
        self.assertEqual(table["cnid_region_code"].tolist(), ["", "110105"])

        # Without a header the first row sets the width.
        plain = self.path("plain.tsv", ("A\t%s\tx\nB\t%s\n" % (VALID, VALID)).encode())
        result = cnid("check", "--annotate", "--column", "2", "--delimiter", "tab", plain)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        rows = [line.split("\t") for line in result.stdout.decode().splitlines()]
        self.assertEqual([row[:4] for row in rows], [["A", VALID, "x", "valid"],
                                                     ["B", VALID, "", "valid"]])

    def test_a_missing_field_is_blamed_on_the_command_not_the_number(self):
        # Some rows lack the column: each is named, the others judged.
        ragged = self.path("ragged.csv", ("a,b,%s\nc,d\ne,f,%s\n" % (VALID, VALID)).encode())
        result = cnid("check", "--column", "3", ragged)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.decode(),
                         "cnid: check: %s: line 2: has no field 3, only 2\n" % ragged)
        self.assertEqual([line.split(b"\t")[:2] for line in result.stdout.splitlines()],
                         [[VALID.encode(), b"valid"]] * 2)
        # Annotated, the row stays, with no verdict.
        result = cnid("check", "--annotate", "--column", "3", ragged)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stdout.decode().splitlines()[1], "c,d,,,,,,,,")

        # A TSV file read with the default delimiter: no row has the field, which
        # is said once, for the file.
        tsv = self.path("people.tsv", ("name\tid\n" + "Li\t%s\n" % VALID * 30).encode())
        for args, rows in ((["--column", "2", "--header"], 30), (["--column", "2", "--count"], 31),
                           (["--column", "2", "--annotate"], 31)):
            with self.subTest(args=args):
                result = cnid("check", *args, tsv)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.decode(),
                                 "cnid: check: %s: no row has a field 2, the longest has 1: are "
                                 "its fields split by another --delimiter?\n"
                                 "cnid: check: %d lines in all could not be read\n" % (tsv, rows))
                self.assertNotRegex(result.stdout, rb"[\t,]invalid")
        # The files are judged one by one: the TSV file's message does not hide the
        # rows of another file that lack the field.
        result = cnid("check", "--column", "3", tsv, ragged)
        self.assertEqual(result.stderr.decode().splitlines(),
                         ["cnid: check: %s: no row has a field 3, the longest has 1: are its "
                          "fields split by another --delimiter?" % tsv,
                          "cnid: check: %s: line 2: has no field 3, only 2" % ragged,
                          "cnid: check: 32 lines in all could not be read"])

    def test_annotate_keeps_the_spreadsheets_byte_order_mark_and_line_ends(self):
        sheet = self.path("sheet.csv", ("\ufeffname,id\r\n张三,%s\r\n李四,%s\r\n"
                                        % (VALID, WRONG_CHECK)).encode())
        for args in ([], ["--format", "csv"]):
            with self.subTest(args=args):
                result = cnid("check", "--annotate", "--column", "2", "--header", *args, sheet)
                self.assertEqual((result.returncode, result.stderr), (1, b""))
                self.assertTrue(result.stdout.startswith(b"\xef\xbb\xbfname,id,cnid_valid,"))
                self.assertEqual(result.stdout.count(b"\r\n"), 3)
                self.assertEqual(result.stdout.count(b"\n"), 3)
                table = pandas.read_csv(io.BytesIO(result.stdout), dtype=str,
                                        keep_default_na=False)
                self.assertEqual(table.columns[0], "name")  # the mark read as the mark
                self.assertEqual(table["cnid_valid"].tolist(), ["valid", "invalid"])
        tsv = self.path("sheet.tsv", ("name\tid\nA\t%s\n" % VALID).encode())
        result = cnid("check", "--annotate", "--column", "2", "--delimiter", "tab", "--header",
                      "--format", "tsv", tsv)
        self.assertEqual(result.stdout.decode().splitlines()[1].split("\t")[:3],
                         ["A", VALID, "valid"])
        # A format of the other form, or jsonl, is refused.
        for form, delimiter in (("tsv", ","), ("csv", "tab"), ("jsonl", ",")):
            result = cnid("check", "--annotate", "--column", "2", "--delimiter", delimiter,
                          "--format", form, sheet)
            self.assertEqual(result.returncode, 2, form)
            self.assertIn(b"--annotate needs", result.stderr)

    def test_clean_removes_the_spaces_that_pasted_numbers_carry(self):
        spaces = ["\u00a0", "\u3000", "\u200b", "\u200c", "\u200d", "\ufeff"]
        spaces += [chr(code) for code in range(0x2000, 0x200B)]
        lines = "".join("%s%s %s%s\n" % (space, VALID[:6], VALID[6:], space) for space in spaces)
        for encoding in ("utf-8", "gb18030"):
            with self.subTest(encoding=encoding):
                result = cnid("check", "--clean", "--count", "--encoding", encoding,
                              stdin=lines.encode(encoding))
                self.assertEqual(result.returncode, 0, result.stdout)
                self.assertTrue(result.stdout.startswith(b"lines\t%d\nvalid\t%d\n"
                                                         % (len(spaces), len(spaces))))

    def test_more_input_files_than_a_process_may_hold_open(self):
        files = []
        for index in range(300):
            files.append(self.path("n%03d" % index, (VALID + "\n").encode()))
        files.append(self.path("old", b"110105491231002\n"))
        # Each file is open only while it is read: far fewer descriptors than files.
        for args in (["check", "--count"], ["convert"]):
            with self.subTest(args=args):
                result = subprocess.run(["sh", "-c", 'ulimit -n 64 && exec "$@"', "sh", BINARY,
                                         *args, *files], capture_output=True, env=ENGLISH,
                                        timeout=120)
                if args[0] == "check":
                    # The 15-digit number is no 18-character one.
                    self.assertEqual((result.returncode, result.stderr), (1, b""))
                    self.assertTrue(result.stdout.startswith(b"lines\t301\nvalid\t300\n"))
                else:
                    self.assertEqual((result.returncode, result.stderr), (0, b""))
                    self.assertEqual(len(result.stdout.splitlines()), 301)

    def test_unreadable_input_is_named_and_nothing_is_written(self):
        good = self.path("good", VALID.encode())
        # What fails as it is opened cannot be opened; what opens and fails as it is
        # read cannot be read.
        for name, failure in (("missing.csv", "cannot open '%s': No such file or directory"),
                              (self.dir.name, "cannot open '%s': Is a directory"),
                              ("/proc/self/mem", "cannot read '%s': Input/output error")):
            result = cnid("check", good, name)
            self.assertEqual(result.returncode, 2)
            self.assertEqual(result.stderr.decode(), "cnid: check: %s\n" % (failure % name))
            self.assertEqual(result.stdout, b"")
        folder = os.open(self.dir.name, os.O_RDONLY | os.O_DIRECTORY)
        self.addCleanup(os.close, folder)
        for command in ("check", "info"):
            result = subprocess.run([BINARY, command, "-"], stdin=folder, capture_output=True,
                                    env=ENGLISH, timeout=120)
            self.assertEqual(result.returncode, 2, command)
            self.assertEqual(result.stderr.decode(),
                             "cnid: %s: cannot read '-': Is a directory\n" % command)
        for args in (["check", "--frobnicate"], ["frobnicate"], ["convert", "--to", "x"],
                     ["check", "--column", "x"]):
            result = cnid(*args)
            self.assertEqual(result.returncode, 2, args)
            self.assertEqual(len(result.stderr.decode().splitlines()), 1, args)
            self.assertTrue(result.stderr.startswith(b"cnid: "), args)

    def test_progress_shows_on_a_terminal_only_and_is_erased(self):
        out, shown = check_count_slowly(True)
        self.assertTrue(out.startswith(b"lines\t160000\n"))
        self.assertIn(b" lines/s", shown)
        # Erased at the end: blanks over the whole display, the cursor back at its start.
        self.assertRegex(shown, rb"\r +\r$")
        out, quiet = check_count_slowly(False)
        self.assertEqual(quiet, b"")


class TranslatedHelp(unittest.TestCase):
    """The help and messages of the command line in the language of the locale."""

    @classmethod
    def setUpClass(cls):
        # The Chinese locales, made from the definitions of the locales package, so
        # that the test needs none installed on the machine.
        cls.locales = tempfile.TemporaryDirectory()
        for name, charmap in (("zh_CN.UTF-8", "UTF-8"), ("zh_CN.GBK", "GBK"),
                              ("zh_TW.UTF-8", "UTF-8")):
            folder = os.path.join(cls.locales.name, name)
            made = subprocess.run(["localedef", "-i", name.split(".")[0], "-f", charmap, folder],
                                  capture_output=True, timeout=120)
            if not os.path.exists(os.path.join(folder, "LC_MESSAGES")):
                raise RuntimeError("localedef %s: %s" % (name, made.stderr.decode()))
        cls.bare = {k: v for k, v in os.environ.items()
                    if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
        cls.bare["LOCPATH"] = cls.locales.name
        # Under LOCPATH, newlocale() of the C library keeps its copy of the path and
        # never frees it. Only the names of the library's functions tell that leak
        # from the program's, and a machine without a symbolizer has none: these runs
        # leave the leak check out, the program's other runs keep it.
        cls.bare["ASAN_OPTIONS"] = "detect_leaks=0"

    @classmethod
    def tearDownClass(cls):
        cls.locales.cleanup()

    def run_in(self, variables, *args):
        return cnid(*args, env=dict(self.bare, **variables))

    CHINESE = ({"LANG": "zh_CN.UTF-8"}, {"LANG": "C", "LC_MESSAGES": "zh_CN.UTF-8"},
               {"LC_ALL": "zh_CN.UTF-8"}, {"LANG": "C", "LC_ALL": "zh_CN.UTF-8"},
               {"LANG": "zh_TW.UTF-8"})
    ENGLISH = ({"LANG": "C"}, {"LC_ALL": "C", "LANG": "zh_CN.UTF-8"},
               {"LC_ALL": "C", "LC_MESSAGES": "zh_CN.UTF-8"}, {"LANG": "en_US.UTF-8"})
    HELPS = (["--help"], ["help"], ["help", "check"], ["generate", "--help"], ["help", "help"])

    @staticmethod
    def entries(help_text):
        """(names, description) of each option and command line of a help."""
        return re.findall(r"^  (\S+(?: \S+)*?) {2,}(.+)$", help_text, re.MULTILINE)

    def test_chinese_locales_give_chinese_help_with_the_same_options(self):
        for args in self.HELPS:
            english = self.run_in({}, *args)
            self.assertEqual(english.returncode, 0, args)
            english_entries = self.entries(english.stdout.decode())
            self.assertTrue(english_entries, args)
            for variables in self.CHINESE:
                result = self.run_in(variables, *args)
                self.assertEqual(result.returncode, 0, (variables, args))
                text = result.stdout.decode("utf-8")
                self.assertIn("用法: cnid", text, (variables, args))
                self.assertIn("[选项]", text, (variables, args))
                entries = self.entries(text)
                # The same options and commands, each described in Chinese.
                self.assertEqual([names.split()[0] for names, _ in entries],
                                 [names.split()[0] for names, _ in english_entries], (variables, args))
                for names, description in entries:
                    self.assertRegex(description, "[\u4e00-\u9fff]", (variables, args, names))
        check = self.run_in({"LANG": "zh_CN.UTF-8"}, "help", "check").stdout.decode()
        self.assertIn("\n参数:\n  FILE TEXT ...", check)
        self.assertIn("  --only-valid 互斥: --only-invalid\n", check)
        self.assertIn("\n退出状态：所有号码都有效时为 0，", check)
        self.assertIn("\n命令:\n  check ", self.run_in({"LANG": "zh_CN.UTF-8"}, "--help").stdout.decode())

    def test_c_locale_or_lc_all_c_give_the_english_help(self):
        for args in self.HELPS:
            english = self.run_in({}, *args).stdout
            self.assertIn(b"Usage: cnid", english)
            for variables in self.ENGLISH:
                self.assertEqual(self.run_in(variables, *args).stdout, english, (variables, args))

    def test_a_gbk_terminal_gets_the_chinese_help_in_gbk(self):
        for args in self.HELPS:
            utf8 = self.run_in({"LANG": "zh_CN.UTF-8"}, *args).stdout
            gbk = self.run_in({"LANG": "zh_CN.GBK"}, *args).stdout
            self.assertNotEqual(gbk, utf8, args)
            self.assertEqual(gbk.decode("gbk"), utf8.decode("utf-8"), args)

    def test_messages_are_translated_in_the_terminal_character_set(self):
        result = self.run_in({"LANG": "zh_CN.UTF-8"}, "frobnicate")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.decode(), "cnid: 未知的命令“frobnicate”\n")
        for variables, charset in (({"LANG": "C", "LC_MESSAGES": "zh_CN.UTF-8"}, "utf-8"),
                                   ({"LANG": "zh_CN.GBK"}, "gbk")):
            result = self.run_in(variables, "check", "missing.csv")
            self.assertEqual(result.returncode, 2)
            message = result.stderr.decode(charset)
            self.assertTrue(message.startswith("cnid: check: 无法打开“missing.csv”："), message)
            # The C library's reason is in the same character set, not made "?".
            self.assertNotIn("?", message)

    # Refused command lines, each with its message in English and in Chinese: the
    # parser's own refusals and the generator's, worded by the catalogue.
    REFUSALS = (
        (["check", "--bogus"], "check: unknown option '--bogus'", "check: 未知的选项“--bogus”"),
        (["-x"], "unknown option '-x'", "未知的选项“-x”"),
        (["generate", "12"], "generate: unexpected argument '12'", "generate: 多余的参数“12”"),
        (["check", "--column"], "check: --column needs a value", "check: --column 需要一个值"),
        (["check", "--column", "0"], "check: --column: '0' is not a whole number from 1 to 1048576",
         "check: --column：“0”不是 1 至 1048576 的整数"),
        (["convert", "--century", "5"], "convert: --century: '5' is not a whole number from 10 to 99",
         "convert: --century：“5”不是 10 至 99 的整数"),
        (["generate", "-n", "1", "-n", "2"], "generate: --count may be given only once",
         "generate: --count 只能给出一次"),
        (["check", "--format", "xml"], "check: --format: 'xml' is not one of tsv, csv, jsonl",
         "check: --format：“xml”不是 tsv, csv, jsonl 之一"),
        (["convert", "--to", "16"], "convert: --to: '16' is not one of 15, 18",
         "convert: --to：“16”不是 15, 18 之一"),
        (["check", "--header=maybe"], "check: --header: 'maybe' is not a value it takes",
         "check: --header：不接受值“maybe”"),
        (["info"], "info: NUMBER is required", "info: 缺少 NUMBER"),
        (["check", "--only-valid", "--only-invalid"],
         "check: --only-valid and --only-invalid do not go together",
         "check: --only-valid 不能与 --only-invalid 同用"),
        (["generate", "--born", "2000..1990"], "generate: --born '2000..1990': FROM lies after TO",
         "generate: --born “2000..1990”：FROM 晚于 TO"),
        (["generate", "--born", "1990-2"],
         "generate: --born '1990-2': expected FROM..TO, each a year YYYY, a date YYYY-MM-DD or left out",
         "generate: --born “1990-2”：应为 FROM..TO，两端各为年份 YYYY、日期 YYYY-MM-DD 或留空"),
        (["generate", "--born", "1990-02-30"],
         "generate: --born '1990-02-30': there is no day 1990-02-30 in the calendar",
         "generate: --born “1990-02-30”：日历上没有 1990-02-30 这一天"),
        (["generate", "--age", "9..1"], "generate: --age '9..1': A is above B",
         "generate: --age “9..1”：A 大于 B"),
        (["generate", "--age", "x"], "generate: --age 'x': expected A..B, whole years from 0 to 999",
         "generate: --age “x”：应为 A..B，0 至 999 的整岁数"),
        (["generate", "--born", "1800..1839"],
         "generate: no birth date lies in the range asked (births lie from 1840-01-01 to today, {today})",
         "generate: 所要求的范围中没有出生日期（出生日期在 1840-01-01 至今天 {today} 之间）"),
        (["generate", "--invalid", "checks"],
         "generate: --invalid: unknown kind 'checks' (kinds: check, date, region, sequence, length, chars)",
         "generate: --invalid：未知的类型“checks”（类型有：check, date, region, sequence, length, chars）"),
        (["generate", "--region", "9"], "generate: --region '9': expected 2, 4 or 6 digits",
         "generate: --region “9”：应为 2、4 或 6 位数字"),
        (["generate", "--region", "99"], "generate: no listed region code matches the region filters",
         "generate: 没有列出的地区代码符合地区筛选条件"),
        (["generate", "--unique", "--invalid", "check"],
         "generate: --unique and --invalid do not go together: spoilt numbers can repeat",
         "generate: --unique 不能与 --invalid 同用：故意不通过的号码可能重复"),
        (["generate", "--unique", "-n", "1000", "--region", "110105", "--born", "2000-01-01..2000-01-01"],
         "generate: --unique: the filters admit 999 numbers, fewer than the 1000 asked for",
         "generate: --unique：筛选条件允许的号码只有 999 个，少于要求的 1000 个"),
    )

    def test_every_refusal_is_worded_in_the_locales_language(self):
        for args, english, chinese in self.REFUSALS:
            for variables, charset, message in (({"LANG": "C"}, "ascii", english),
                                                ({"LANG": "zh_CN.UTF-8"}, "utf-8", chinese),
                                                ({"LANG": "zh_CN.GBK"}, "gbk", chinese)):
                # (A run across midnight may name either day.)
                days = {time.strftime("%Y-%m-%d")}
                result = self.run_in(variables, *args)
                days.add(time.strftime("%Y-%m-%d"))
                self.assertEqual((result.returncode, result.stdout), (2, b""), (variables, args))
                self.assertIn(result.stderr.decode(charset),
                              {"cnid: %s\n" % message.format(today=day) for day in days},
                              (variables, args))

    def test_the_progress_display_speaks_the_locales_language(self):
        out, shown = check_count_slowly(True, env=dict(self.bare, LANG="zh_CN.UTF-8"))
        self.assertTrue(out.startswith(b"lines\t160000\n"))
        self.assertIn(" 行/秒", shown.decode("utf-8"))
        self.assertRegex(shown, rb"\r +\r$")

    def test_the_error_numbers_explained_in_the_locales_language(self):
        english = self.run_in({"LANG": "C.UTF-8"}, "help", "errors")
        self.assertEqual(english.returncode, 0)
        text = english.stdout.decode()
        numbers = [int(n) for n in re.findall(r"^ ?(\d+)  ", text, re.MULTILINE)]
        self.assertEqual(numbers, [1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16])
        self.assertIn("\n15  输入数据错误15：身份证号位数并非18位。\n"
                      "    The text is not 18 characters long", text)
        self.assertIn("\n 7  输入数据错误7：第18位验证码错误。\n    The check character", text)
        chinese = self.run_in({"LANG": "zh_CN.UTF-8"}, "help", "errors").stdout.decode()
        self.assertIn("\n16  输入数据错误16：生日在今天之后。\n    出生日期在今天之后。", chinese)
        # Each meaning is translated; the messages are the program's own.
        meanings = re.findall(r"^    (.+)$", chinese, re.MULTILINE)
        self.assertEqual(len(meanings), 15)
        for meaning in meanings:
            self.assertRegex(meaning, "[\u4e00-\u9fff]")
        gbk = self.run_in({"LANG": "zh_CN.GBK"}, "help", "errors").stdout
        self.assertEqual(gbk.decode("gbk"), chinese)

    def test_the_interactive_program_keeps_its_own_texts(self):
        shown = []
        for variables in ({"LC_ALL": "C.UTF-8"}, {"LANG": "zh_CN.UTF-8"}):
            with tempfile.TemporaryDirectory() as work:
                result = subprocess.run([os.path.abspath(BINARY)], input=b" 0x", capture_output=True, cwd=work,
                                        env=dict(self.bare, **variables), timeout=60)
            self.assertEqual(result.returncode, 0, variables)
            shown.append(result.stdout)
        self.assertIn("软件来自：Morvek".encode(), shown[0])
        self.assertEqual(shown[1], shown[0])


if __name__ == "__main__":
    unittest.main()
