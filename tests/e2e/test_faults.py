"""Faults from outside, tried on the real program.

A folder the program may not write to, a full disk and the file size limit, a
file that another process holds, the ending signals at every kind of wait, a
terminal resized under the program or too small for the menu, typed text that is
not valid UTF-8 or that GBK cannot hold, a terminal that goes away, and scripted
input that ends early. Each test checks what the program did: its exit status,
the run-time failure line on the screen, the terminal it left behind and the
files in its folder.
"""

import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from terminal_session import BINARY, AnotherUser, TerminalTestCase
from test_foundation import EXIT_SCREEN, MENU

# The failing steps that a run-time failure line names: the file's creation, a
# write to it, its closing.
SIDS_CREATE, SIDS_WRITE, SIDS_CLOSE = "00330100", "00330101", "00330102"
ERROR_TXT_CREATE, ERROR_TXT_CLOSE = "00230100", "00230102"
ERROR_BAT_CREATE = "00230200"
OPEN_BAT_CREATE = "00130100"

WEIGHTS = [7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2]

VALID = "11010519491231002X"
PROMPT = ["您可以随时按[E]键返回", "请输入18位身份证号码："]
QUESTION_1 = ["是否需要输出额外信息？", "[1]:需要           [0]:不需要"]
QUESTION_2 = ["是否需要多余空行及编码？", "[1]:需要           [0]:不需要"]
FINISHED = "已完成！请按任意键继续"
REPORT_QUESTION = "按[^]键直接返回，或按任意键查看更多"

ENDING_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)

# Takes an exclusive lock on a file (created when missing) and holds it until
# its standard input closes.
_HOLD_LOCK = """
import fcntl, sys
held = open(sys.argv[1], "ab")
fcntl.flock(held, fcntl.LOCK_EX)
print("locked", flush=True)
sys.stdin.read()
"""


def is_valid_number(number):
    if len(number) != 18 or not number[:17].isdigit():
        return False
    total = sum(w * int(d) for w, d in zip(WEIGHTS, number[:17]))
    return number[17] == "10X98765432"[total % 11]


def bare_records(data):
    """The numbers of a SIDS.Txt written with both answers 0: whole records only."""
    if len(data) % 20 != 0:
        raise AssertionError("SIDS.Txt holds a cut record: %d bytes" % len(data))
    records = [data[i:i + 20] for i in range(0, len(data), 20)]
    for record in records:
        if record[18:] != b"\r\n" or not is_valid_number(record[:18].decode("ascii")):
            raise AssertionError("not a whole, valid record: %r" % record)
    return records


def is_locked(path):
    """True while some process holds a lock on the file."""
    with open(path, "rb") as f:
        try:
            fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            return True
        fcntl.flock(f, fcntl.LOCK_UN)
        return False


class FaultCase(TerminalTestCase):
    """Ways through the program to each kind of wait, and what a stop must leave."""

    def to_menu(self, s):
        s.wait_for_text("请按任意键继续...")
        s.type(" ")
        s.wait_for(lambda rows: rows == MENU, what="the main menu")

    def to_number_line(self, s, key="1"):
        self.to_menu(s)
        s.type(key)
        s.wait_for_text(PROMPT[0])

    def to_count_prompt(self, s):
        self.to_menu(s)
        s.type("4")
        s.wait_for(lambda rows: rows == ["请输入需要的身份证个数："], what="the count prompt")

    def start_generation(self, s, count, holder_reports="0", numbered="0"):
        self.to_count_prompt(s)
        s.type(str(count))
        s.keys("Enter")
        s.wait_for(lambda rows: rows == QUESTION_1, what="the first question")
        s.type(holder_reports)
        s.wait_for(lambda rows: rows == QUESTION_2, what="the second question")
        s.type(numbered)

    def query_invalid_number(self, s):
        self.to_number_line(s)
        s.type("123")
        s.keys("Enter")

    def to_exit_screen(self, s):
        self.to_menu(s)
        s.type("0")
        s.wait_for(lambda rows: rows[:4] == EXIT_SCREEN, what="the exit screen")

    def finished_so_far(self, s, at_least):
        """Waits until the progress screen counts `at_least` finished numbers."""
        def enough(rows):
            if rows == [FINISHED]:
                raise AssertionError("the generation ended before %d numbers" % at_least)
            found = re.search(r"已完成(\d+)", rows[0]) if rows else None
            return found is not None and int(found.group(1)) >= at_least

        s.wait_for(enough, timeout=30, what="%d numbers finished" % at_least)

    def finished_shown_at_end(self, s):
        """The count of finished numbers that the progress screen showed last, read
        once the program has ended and all its output is on the screen."""
        rows = s.wait_for_text("after-exit")
        found = re.search(r"已完成(\d+)", rows[0])
        self.assertIsNotNone(found, "no progress left on the screen:\n%s" % "\n".join(rows))
        return int(found.group(1))

    def assertEveryRecordKept(self, s, at_least):
        """After an ending signal mid-generation (both answers 0): the file is closed and
        holds a whole record for every number that the screen last counted finished."""
        shown = self.finished_shown_at_end(s)
        self.assertGreaterEqual(shown, at_least)
        self.assertEqual(len(bare_records(s.file("SIDS.Txt"))), shown)
        self.assertFalse(is_locked(os.path.join(s.cwd, "SIDS.Txt")))

    def assertFailureStop(self, s, number, site):
        """The run-time failure line on screen, its number as exit status, the terminal back."""
        self.assertEqual(s.wait_for_exit(), number)
        self.assertIn("Runtime error %d at $%s" % (number, site), "\n".join(s.screen()))
        self.assertRestored(s)

    def hold_lock(self, path):
        """Another process holding `path` under an exclusive lock, until the test ends."""
        holder = subprocess.Popen([sys.executable, "-c", _HOLD_LOCK, path],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

        def release():
            holder.stdin.close()
            holder.wait(timeout=10)
            holder.stdout.close()

        self.addCleanup(release)
        self.assertEqual(holder.stdout.readline().strip(), "locked")


class UnwritableFolder(FaultCase):
    """The current folder does not take new files: run-time failure 5, nothing written.

    Mode bits do not stop root, so as root the program runs as an unprivileged
    user in a folder that root owns.
    """

    def start(self):
        user = AnotherUser(self)
        s = self.session()
        os.chmod(s.dir, 0o755)
        os.chmod(s.cwd, 0o755 if user.prefix else 0o555)
        self.addCleanup(os.chmod, s.cwd, 0o755)
        return s.start(*user.command())

    def test_query_of_an_invalid_number(self):
        s = self.start()
        self.query_invalid_number(s)
        self.assertFailureStop(s, 5, ERROR_TXT_CREATE)
        self.assertEqual(os.listdir(s.cwd), [])
        self.assertEqual(s.opened(), [])

    def test_generation(self):
        s = self.start()
        self.start_generation(s, 50)
        self.assertFailureStop(s, 5, SIDS_CREATE)
        self.assertEqual(os.listdir(s.cwd), [])

    def test_q_at_the_exit_screen(self):
        s = self.start()
        self.to_exit_screen(s)
        s.type("q")
        self.assertFailureStop(s, 5, OPEN_BAT_CREATE)
        self.assertEqual(os.listdir(s.cwd), [])
        self.assertEqual(s.opened(), [], "the update page opened after all")


class FullDisk(FaultCase):
    """A write that does not complete: run-time failure 101."""

    def test_file_size_limit_during_a_generation(self):
        s = self.session()
        s.start("prlimit", "--fsize=200000", s.binary)
        self.start_generation(s, 100000)
        self.assertFailureStop(s, 101, SIDS_WRITE)
        # What fit stays; a limit that cuts a record cuts the file's last one.
        self.assertLessEqual(len(s.file("SIDS.Txt")), 200000)

    def test_a_limit_that_fails_the_last_write_out(self):
        # Small files reach the disk only when they are closed.
        for name, reach, site in (("SIDS.Txt", lambda s: self.start_generation(s, 100),
                                   SIDS_CLOSE),
                                  ("Error.Txt", self.query_invalid_number, ERROR_TXT_CLOSE)):
            with self.subTest(file=name):
                s = self.session()
                s.start("prlimit", "--fsize=10", s.binary)
                reach(s)
                self.assertFailureStop(s, 101, site)
                self.assertEqual(os.listdir(s.cwd), [name])
                self.assertEqual(len(s.file(name)), 10)
                self.assertEqual(s.opened(), [])


def can_mount_in_a_namespace():
    with tempfile.TemporaryDirectory() as where:
        probe = subprocess.run(["unshare", "--mount", "mount", "-t", "tmpfs", "tmpfs", where],
                               capture_output=True)
        return probe.returncode == 0


class FileSystemFaults(FaultCase):
    """The folder itself fails: it is gone, read-only, or full."""

    def start_on_tmpfs(self, s, options):
        """Starts the program in a file system of its own, mounted over its folder in a
        mount namespace that ends with it."""
        if not can_mount_in_a_namespace():
            self.skipTest("no mount namespaces here")
        s.start("unshare", "--mount", "sh", "-c",
                'mount -t tmpfs -o "$1" tmpfs "$0" && cd "$0" && exec "$2"',
                s.cwd, options, s.binary)

    def test_folder_removed_under_the_program(self):
        s = self.session().start()
        s.wait_for_text("请按任意键继续...")
        os.rmdir(s.cwd)
        self.start_generation(s, 10)
        self.assertFailureStop(s, 3, SIDS_CREATE)

    def test_read_only_file_system(self):
        s = self.session()
        self.start_on_tmpfs(s, "ro,size=64k")
        self.query_invalid_number(s)
        self.assertFailureStop(s, 150, ERROR_TXT_CREATE)

    def test_disk_full_during_a_generation(self):
        s = self.session()
        self.start_on_tmpfs(s, "size=64k")
        self.start_generation(s, 100000)
        self.assertFailureStop(s, 101, SIDS_WRITE)


class LockedFile(FaultCase):
    """A file that another process holds (flock): run-time failure 5, the file untouched."""

    def test_each_file_the_program_writes(self):
        def open_screen_q(s):
            self.to_exit_screen(s)
            s.type("q")

        for name, reach, site in (
                ("SIDS.Txt", lambda s: self.start_generation(s, 10), SIDS_CREATE),
                ("Error.Txt", self.query_invalid_number, ERROR_TXT_CREATE),
                ("open.bat", self.query_invalid_number, ERROR_BAT_CREATE),
                ("Open.bat", open_screen_q, OPEN_BAT_CREATE)):
            with self.subTest(file=name):
                s = self.session()
                path = os.path.join(s.cwd, name)
                with open(path, "wb") as f:
                    f.write(b"held by another program\r\n")
                self.hold_lock(path)
                s.start()
                reach(s)
                self.assertFailureStop(s, 5, site)
                self.assertEqual(s.file(name), b"held by another program\r\n")
                self.assertEqual(s.opened(), [])


    def test_a_folder_in_the_place_of_the_file(self):
        s = self.session()
        os.mkdir(os.path.join(s.cwd, "SIDS.Txt"))
        s.start()
        self.start_generation(s, 10)
        self.assertFailureStop(s, 5, SIDS_CREATE)
        self.assertEqual(os.listdir(os.path.join(s.cwd, "SIDS.Txt")), [])


class Signals(FaultCase):
    """SIGINT, SIGTERM and SIGHUP end the program by that signal, at any moment, with
    the terminal restored and every file it wrote closed and whole."""

    def interrupt(self, s, sig):
        os.kill(s.program_pid(), sig)
        self.assertEqual(s.wait_for_exit(), 128 + sig, "not ended by %s" % sig.name)
        self.assertRestored(s)

    def at_every_signal(self, reach, check_files=lambda s: None):
        for sig in ENDING_SIGNALS:
            with self.subTest(signal=sig.name):
                s = self.session().start()
                reach(s)
                self.interrupt(s, sig)
                check_files(s)

    def test_at_the_version_screen(self):
        self.at_every_signal(lambda s: s.wait_for_text("请按任意键继续..."))

    def test_at_the_menu(self):
        self.at_every_signal(self.to_menu)

    def test_in_a_number_line_after_an_error_report(self):
        def reach(s):
            self.query_invalid_number(s)
            s.wait_for(lambda rows: len(s.opened()) == 1, what="the report to be opened")
            s.type("1101")
            s.wait_for(lambda rows: rows == [PROMPT[0], PROMPT[1] + "1101"])

        def check_files(s):
            self.assertEqual(sorted(os.listdir(s.cwd)), ["Error.Txt"])
            self.assertEqual(s.file("Error.Txt").count(b"\r\n"), 4)
            self.assertFalse(is_locked(os.path.join(s.cwd, "Error.Txt")))

        self.at_every_signal(reach, check_files)

    def test_at_the_report_question_of_a_conversion(self):
        def reach(s):
            self.to_number_line(s, "2")
            s.type(VALID)
            s.keys("Enter")
            s.wait_for_text(REPORT_QUESTION)

        self.at_every_signal(reach)

    def test_in_the_count_prompt(self):
        def reach(s):
            self.to_count_prompt(s)
            s.type("12")
            s.wait_for(lambda rows: rows == ["请输入需要的身份证个数：12"])

        self.at_every_signal(reach)

    def test_at_a_question(self):
        def reach(s):
            self.to_count_prompt(s)
            s.type("5")
            s.keys("Enter")
            s.wait_for(lambda rows: rows == QUESTION_1)
            s.type("1")
            s.wait_for(lambda rows: rows == QUESTION_2)

        self.at_every_signal(reach, lambda s: self.assertEqual(os.listdir(s.cwd), []))

    def test_at_the_completion_screen(self):
        def reach(s):
            self.start_generation(s, 5)
            s.wait_for(lambda rows: rows == [FINISHED])

        def check_files(s):
            self.assertEqual(len(bare_records(s.file("SIDS.Txt"))), 5)
            self.assertFalse(is_locked(os.path.join(s.cwd, "SIDS.Txt")))

        self.at_every_signal(reach, check_files)

    def test_at_the_exit_screen(self):
        def check_files(s):
            self.assertEqual(os.listdir(s.cwd), [])
            self.assertEqual(s.opened(), [])

        self.at_every_signal(self.to_exit_screen, check_files)

    def test_in_the_middle_of_a_generation(self):
        # The signal waits until the numbers made are written out and the file is
        # closed: as many records as the screen last counted, not only the blocks
        # of records that had filled.
        def reach(s):
            self.start_generation(s, 2000000000)
            self.finished_so_far(s, 100000)

        self.at_every_signal(reach, lambda s: self.assertEveryRecordKept(s, 100000))

    def test_right_after_the_progress_screen_appears(self):
        # Long before the first block of records would have filled, so that the
        # file would still be empty if the signal ended the program at once.
        def reach(s):
            self.start_generation(s, 2000000000)
            self.finished_so_far(s, 1)

        self.at_every_signal(reach, lambda s: self.assertEveryRecordKept(s, 1))

    def test_in_the_middle_of_a_generation_with_reports_and_numbering(self):
        s = self.session().start()
        self.start_generation(s, 2000000000, "1", "1")
        self.finished_so_far(s, 30000)
        self.interrupt(s, signal.SIGINT)
        lines = s.file("SIDS.Txt").split(b"\r\n")
        self.assertEqual(lines[-1], b"", "the file ends inside a line")
        records = len(lines) // 7
        self.assertGreater(records, 0)
        self.assertEqual(len(lines) - 1, 7 * records, "the file ends inside a record")
        self.assertEqual(records, self.finished_shown_at_end(s))
        for k in range(records):
            self.assertEqual(lines[7 * k].decode("gbk"), "       第%010d件身份证" % (k + 1))
            self.assertTrue(is_valid_number(lines[7 * k + 1].decode("ascii")))
            self.assertEqual(lines[7 * k + 6], b"")

    def test_ctrl_c_typed_in_the_terminal(self):
        def generating(s):
            self.start_generation(s, 2000000000)
            self.finished_so_far(s, 1000)

        for stage, reach in (("menu", self.to_menu),
                             ("number line", lambda s: self.to_number_line(s, "3")),
                             ("generation", generating)):
            with self.subTest(stage=stage):
                s = self.session().start()
                reach(s)
                s.keys("C-c")
                self.assertEqual(s.wait_for_exit(), 128 + signal.SIGINT)
                self.assertRestored(s)
                if stage == "generation":
                    self.assertEveryRecordKept(s, 1000)

    def test_ctrl_c_in_the_pager_ends_only_the_pager(self):
        # Without a graphical session the report opens in the pager, which has the
        # terminal meanwhile: Ctrl+C is the pager's, as under a command interpreter.
        s = self.session(env={"DISPLAY": "", "PAGER": "pager"})
        s._script(os.path.join(s.dir, "bin", "pager"), "#!/bin/sh\necho paging\nexec sleep 60\n")
        s.start()
        self.query_invalid_number(s)
        s.wait_for_text("paging")
        s.keys("C-c")
        s.wait_for(lambda rows: rows == PROMPT, what="the prompt after the pager")
        s.type("e")
        s.keys("Enter")
        s.wait_for(lambda rows: rows == MENU)
        s.type("0")  # read at once, without Enter: the terminal is raw again
        s.wait_for(lambda rows: rows[:4] == EXIT_SCREEN, what="the exit screen")
        s.type("x")
        self.assertEqual(s.wait_for_exit(), 0)
        self.assertRestored(s)
        self.assertEqual(os.listdir(s.cwd), ["Error.Txt"])

    def test_terminal_gone_with_hangup_ignored(self):
        # As under nohup: the hangup signal does not end the program, so the end of
        # its input must, at once and with the status of an interruption.
        for stage in ("menu", "number line"):
            with self.subTest(stage=stage):
                # In the sanitizer build the leak check at the end stops the program
                # under a tracer, and with the terminal gone that stop sometimes
                # never comes: the program then spins for good in the sanitizer's
                # own wait, after it has ended its work. What is tested here is the
                # program's way out, so this one run does without the leak check.
                s = self.session(env={"ASAN_OPTIONS": "detect_leaks=0"})
                status = os.path.join(s.dir, "hangup-status")
                s.start("sh", "-c",
                        "trap '' HUP; \"$0\"; echo $? > \"$1.part\"; mv \"$1.part\" \"$1\"",
                        s.binary, status)
                self.to_menu(s) if stage == "menu" else self.to_number_line(s)
                pid = s.program_pid()
                s.close_terminal()
                deadline = time.time() + 10
                while os.path.exists("/proc/%d" % pid) and time.time() < deadline:
                    time.sleep(0.02)
                self.assertFalse(os.path.exists("/proc/%d" % pid), "still running")
                deadline = time.time() + 5
                while not os.path.exists(status) and time.time() < deadline:
                    time.sleep(0.02)
                with open(status) as f:
                    self.assertEqual(f.read().strip(), "130")


class Resizing(FaultCase):
    """A resize while the program runs, and terminals too small for the menu."""

    def assertMenuCursorRule(self, s):
        """Column 49 of row 2 where the screen has them, else column 1 of the row after
        the last menu line (the only row of a one-row screen)."""
        def expected(rows):
            if s.width >= 49 and s.height >= 2:
                return (49, 2) if rows == MENU else None
            if s.height == 1:
                return (1, 1) if rows == [] else None
            return (1, len(rows) + 1) if rows[-1:] == MENU[-1:] else None

        s.wait_for(lambda rows: expected(rows) is not None and s.cursor() == expected(rows),
                   timeout=5, what="the menu with the cursor where it belongs")

    def test_resize_at_the_menu_in_a_number_line_and_in_a_holder_report(self):
        s = self.session().start()
        self.to_menu(s)
        s.resize(30, 5)
        s.type("9")  # redraws the menu on the small screen
        self.assertMenuCursorRule(s)
        s.resize(80, 25)
        s.type("9")
        s.wait_for(lambda rows: rows == MENU)
        self.assertMenuCursorRule(s)

        s.type("1")
        s.wait_for_text(PROMPT[0])
        s.type("110105")
        s.resize(30, 5)
        s.type("194912")
        s.resize(80, 25)
        s.type("31002X")
        s.keys("Enter")
        s.wait_for_text("至少有0人和她同年同月同日生")
        s.resize(30, 5)
        s.type(" ")
        s.resize(80, 25)
        s.wait_for(lambda rows: rows == PROMPT)
        self.assertEqual(s.opened(), [], "the number read wrongly across the resizes")
        s.type("e")
        s.keys("Enter")
        s.wait_for(lambda rows: rows == MENU)
        self.assertMenuCursorRule(s)
        self.assertTrue(s.running())

    def test_resize_during_a_generation(self):
        # Enough numbers to last a few seconds, with the progress at the screen's pace.
        count = 10000000
        s = self.session().start()
        self.start_generation(s, count)
        self.finished_so_far(s, 1)
        resizes = 0
        while not any(FINISHED in row for row in s.screen()):
            s.resize(30, 5)
            s.resize(80, 25)
            resizes += 1
        self.assertGreater(resizes, 0, "the generation ended before the first resize")
        s.type(" ")
        s.wait_for(lambda rows: rows == MENU)
        sids = s.file("SIDS.Txt")
        self.assertEqual(len(sids), 20 * count)
        # Whole, valid records at both ends (checking all ten million would take long).
        self.assertEqual(len(bare_records(sids[:400000] + sids[-400000:])), 40000)

    def test_terminals_smaller_than_the_menu(self):
        for width, height in ((40, 10), (80, 1), (48, 2)):
            with self.subTest(size="%dx%d" % (width, height)):
                s = self.session(width=width, height=height).start()
                s.wait_for_text("请按任意键继续...")
                s.type(" ")
                self.assertMenuCursorRule(s)
                s.type("7")  # any other key: the menu again
                self.assertMenuCursorRule(s)
                s.type("1")
                s.type(VALID)
                s.keys("Enter")
                s.type(" e")
                s.keys("Enter")
                self.assertMenuCursorRule(s)
                self.assertEqual(s.opened(), [])
                s.type("0x")
                self.assertEqual(s.wait_for_exit(), 0)
                self.assertRestored(s)


class UntranslatableText(FaultCase):
    """Typed text that is not UTF-8, or that GBK cannot hold, becomes "?" per broken
    character; the line still reaches the checks."""

    def test_invalid_utf8_and_an_emoji_in_a_number_line(self):
        s = self.session().start()
        self.to_number_line(s)
        s.type("12")
        s.type_bytes(b"\xff\xfe\xc3")  # two bytes that start nothing, one cut off
        s.type("3😀4")
        s.wait_for(lambda rows: rows == [PROMPT[0], PROMPT[1] + "12???3?4"])
        s.keys("Enter")
        s.wait_for(lambda rows: len(s.opened()) == 1, what="the report to be opened")
        report = s.file("Error.Txt").decode("gbk").splitlines()
        self.assertEqual([re.search(r"错误(\d+)：", line).group(1) for line in report],
                         ["1", "3", "5", "6"])
        s.wait_for(lambda rows: rows == PROMPT)
        s.type("e")
        s.keys("Enter")
        s.wait_for(lambda rows: rows == MENU)

    def test_replacements_are_rejected_characters_in_the_fifteen_digit_service(self):
        s = self.session().start()
        self.to_number_line(s, "3")
        s.type("110105")
        s.type_bytes(b"\xe4\xb8")  # a Chinese character broken off
        s.type("491231002😀")
        s.keys("Enter")
        s.wait_for(lambda rows: len(s.opened()) == 1, what="the report to be opened")
        self.assertIn("输入数据错误13：", s.file("Error.Txt").decode("gbk").splitlines()[0])

    def test_broken_keys_at_the_menu_redraw_it(self):
        s = self.session().start()
        self.to_menu(s)
        s.type_bytes(b"\xff\xc3")
        s.type("😀")
        s.type_bytes(b"\x00")
        s.type("7")
        s.wait_for(lambda rows: rows == MENU)
        self.assertEqual(s.cursor(), (49, 2))
        s.type("0x")
        self.assertEqual(s.wait_for_exit(), 0)


class ScriptCase(unittest.TestCase):
    """The program driven from a script: standard input and output are pipes."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="cnid-e2e-eof-")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        self.work = os.path.join(self.dir, "work")
        os.mkdir(self.work)
        bin_dir = os.path.join(self.dir, "bin")
        os.mkdir(bin_dir)
        opener = os.path.join(bin_dir, "xdg-open")
        with open(opener, "w") as f:
            f.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$CNID_E2E_DIR/opened\"\n")
        os.chmod(opener, 0o755)
        self.env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", DISPLAY=":cnid-e2e",
                        CNID_E2E_DIR=self.dir, PATH=bin_dir + ":" + os.environ["PATH"])

    def run_script(self, keys):
        for name in os.listdir(self.work):
            os.remove(os.path.join(self.work, name))
        return subprocess.run([os.path.abspath(BINARY)], input=keys, capture_output=True,
                              timeout=60, cwd=self.work, env=self.env)

    def files(self):
        return sorted(os.listdir(self.work))

    def read(self, name):
        with open(os.path.join(self.work, name), "rb") as f:
            return f.read()


class ScriptedGenerationSignals(ScriptCase):
    """SIGINT, SIGTERM and SIGHUP to a generation run from a script: as at the
    terminal, the program ends by the signal with every record made in the file."""

    def spent_cpu_ns(self, pid):
        with open("/proc/%d/schedstat" % pid) as f:
            return int(f.read().split()[0])

    def test_each_signal_keeps_the_records_made(self):
        progress_row = "已完成     %".encode()
        for sig in ENDING_SIGNALS:
            with self.subTest(signal=sig.name):
                for name in os.listdir(self.work):
                    os.remove(os.path.join(self.work, name))
                # The signals as a shell gives them, whatever this test inherited.
                child = subprocess.Popen(
                    [os.path.abspath(BINARY)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                    cwd=self.work, env=self.env,
                    preexec_fn=lambda: [signal.signal(s, signal.SIG_DFL) for s in ENDING_SIGNALS])
                self.addCleanup(child.kill)
                # Input stays open: the key for the completion message never comes.
                child.stdin.write(b" 42000000000\n00")
                child.stdin.flush()
                transcript = b""
                while progress_row not in transcript:
                    chunk = os.read(child.stdout.fileno(), 4096)
                    self.assertTrue(chunk, "the program ended before its progress screen")
                    transcript += chunk
                # The numbers are made from here on. A few milliseconds of work are
                # thousands of numbers, far fewer than a block of the file buffer.
                start = self.spent_cpu_ns(child.pid)
                deadline = time.time() + 10
                while self.spent_cpu_ns(child.pid) - start < 3_000_000 and time.time() < deadline:
                    time.sleep(0.001)
                child.send_signal(sig)
                child.stdout.read()
                self.assertEqual(child.wait(timeout=30), -sig)
                child.stdin.close()
                child.stdout.close()
                self.assertGreater(len(bare_records(self.read("SIDS.Txt"))), 0)
                self.assertFalse(is_locked(os.path.join(self.work, "SIDS.Txt")))


class EndOfInput(ScriptCase):
    """Scripted input that ends at a wait: the program ends as an interruption
    would, with status 130, and leaves whole files and no batch file behind."""

    def test_at_each_wait(self):
        cases = [
            ("version screen", b"", []),
            ("menu", b" ", []),
            ("number line", b" 1", []),
            ("number line cut off", b" 1" + VALID[:10].encode(), ["Error.Txt"]),
            ("number line after a report", b" 1123\r", ["Error.Txt"]),
            ("report question", b" 2" + VALID.encode() + b"\r", []),
            ("holder report", b" 2" + VALID.encode() + b"\r ", []),
            ("count prompt", b" 4", []),
            ("count prompt after an empty line", b" 4\n  \n", []),
            ("count cut off", b" 412", []),
            ("first question", b" 45\n", []),
            ("second question", b" 45\n1", []),
            ("completion screen", b" 45\n00", ["SIDS.Txt"]),
            ("exit screen", b" 0", []),
        ]
        for stage, keys, files in cases:
            with self.subTest(stage=stage):
                result = self.run_script(keys)
                self.assertEqual(result.returncode, 130, result.stdout.decode("utf-8", "replace"))
                self.assertEqual(self.files(), files)
                if "Error.Txt" in files:
                    self.assertTrue(self.read("Error.Txt").endswith("。\r\n".encode("gbk")))
                if "SIDS.Txt" in files:
                    self.assertEqual(len(bare_records(self.read("SIDS.Txt"))), 5)

    def test_standard_input_closed_from_the_start(self):
        result = subprocess.run([os.path.abspath(BINARY)], stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=60, cwd=self.work, env=self.env)
        self.assertEqual(result.returncode, 130)
        self.assertIn("软件版本：1.0.2.6", result.stdout.decode("utf-8"))

    def test_output_nobody_reads(self):
        # A pipe whose reader is gone ends the program by SIGPIPE; a full output
        # device loses the text but not the run.
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            result = subprocess.run([os.path.abspath(BINARY)], input=b" 45\n00 0x",
                                    stdout=write_end, timeout=60, cwd=self.work, env=self.env)
        finally:
            os.close(write_end)
        self.assertEqual(result.returncode, -signal.SIGPIPE)
        with open("/dev/full", "wb") as full:
            result = subprocess.run([os.path.abspath(BINARY)], input=b" 45\n00 0x", stdout=full,
                                    timeout=60, cwd=self.work, env=self.env)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(len(bare_records(self.read("SIDS.Txt"))), 5)


if __name__ == "__main__":
    unittest.main()
