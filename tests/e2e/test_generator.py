"""Menu key 4 end to end: a generation in a real terminal and from a script."""

import datetime
import fcntl
import os
import pty
import re
import signal
import struct
import subprocess
import tempfile
import termios
import threading
import time
import unittest

from terminal_session import BINARY, TerminalTestCase
from test_foundation import MENU

WEIGHTS = [7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2]


def with_check_character(first17):
    total = sum(w * int(d) for w, d in zip(WEIGHTS, first17))
    return first17 + "10X98765432"[total % 11]


def first_number_of_a_run():
    # Every run draws the same sequence; only the birth year moves with the
    # clock: the first number's year draw is 24 below 100.
    year = datetime.date.today().year - 100 + 24
    return with_check_character("371083%04d0805338" % year)


class Generator(TerminalTestCase):
    def generate(self, count, cwd=None):
        """Generates `count` numbers with both answers 1 and returns to the menu."""
        s = self.session(cwd=cwd).start()
        s.wait_for_text("请按任意键继续...")
        s.type(" ")
        s.wait_for(lambda rows: rows == MENU)
        s.type("4")
        s.wait_for(lambda rows: rows == ["请输入需要的身份证个数："])
        self.assertEqual(s.cursor(), (25, 1))
        s.type(str(count))
        s.keys("Enter")
        s.wait_for(lambda rows: rows == ["是否需要输出额外信息？", "[1]:需要           [0]:不需要"])
        s.type("7")  # neither 0 nor 1: asked again
        s.type("1")
        s.wait_for(lambda rows: rows == ["是否需要多余空行及编码？", "[1]:需要           [0]:不需要"])
        s.type("1")
        s.wait_for(lambda rows: rows == ["已完成！请按任意键继续"], timeout=60)
        s.type(" ")
        s.wait_for(lambda rows: rows == MENU, what="the menu again")
        return s

    def test_a_generation_in_a_terminal_and_the_same_file_from_a_second_run(self):
        s = self.generate(3000)
        sids = s.file("SIDS.Txt")
        lines = sids.split(b"\r\n")
        self.assertEqual(lines[-1], b"")
        self.assertEqual(len(lines) - 1, 7 * 3000)
        self.assertEqual(lines[0].decode("gbk"), "       第0001件身份证")
        self.assertEqual(lines[1].decode("ascii"), first_number_of_a_run())
        self.assertEqual(lines[2].decode("gbk"), "户口：山东省威海市乳山市")
        self.assertEqual(lines[3].decode("gbk"), "生日：%s年08月05日" % lines[1][6:10].decode())
        self.assertEqual(lines[4].decode("gbk"), "性别：女")
        self.assertEqual(lines[5].decode("gbk"), "至少有168人和她同年同月同日生")
        self.assertEqual(lines[6], b"")
        self.assertEqual(lines[7 * 2999].decode("gbk"), "       第3000件身份证")
        s.type("0")
        s.wait_for_text("请按[Q]键升级软件，或按任意键退出")
        s.type(" ")
        self.assertEqual(s.wait_for_exit(), 0)

        again = self.generate(3000)
        self.assertEqual(again.file("SIDS.Txt"), sids)

    def test_a_script_generates_without_progress_updates(self):
        with tempfile.TemporaryDirectory() as work:
            result = subprocess.run(
                [os.path.abspath(BINARY)], input=b" 4 2000\n11 0x", capture_output=True,
                timeout=60, cwd=work, env=dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8"))
            self.assertEqual(result.returncode, 0)
            out = result.stdout.decode("utf-8")
            self.assertIn("共2000件任务；已完成    件", out)
            self.assertIn("已完成！请按任意键继续", out)
            self.assertNotIn("\x1b", out, "escape sequences in a transcript")
            with open(os.path.join(work, "SIDS.Txt"), "rb") as f:
                sids = f.read()
            self.assertEqual(sids.count(b"\r\n"), 7 * 2000)
            self.assertIn(first_number_of_a_run().encode() + b"\r\n", sids)


# One progress update as the program writes it on an xterm: the finished count
# at row 1 and the percentage at row 2, each after its cursor placing.
UPDATE = re.compile(r"\x1b\[1;\d+H(\d+)\x1b\[2;7H(\d+\.\d\d)")


class PseudoTerminal:
    """The program on a bare pseudo-terminal, with everything it writes kept: every
    progress update that reached the terminal, not only what a screen shows now."""

    def __init__(self, work):
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = dict(os.environ, TERM="xterm", LANG="C.UTF-8", LC_ALL="C.UTF-8", DISPLAY="")
        self.process = subprocess.Popen([os.path.abspath(BINARY)], stdin=slave, stdout=slave,
                                        stderr=slave, cwd=work, env=env, start_new_session=True)
        os.close(slave)
        self.master = master
        self.output = bytearray()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            try:
                data = os.read(self.master, 1 << 16)
            except OSError:  # the program has ended and closed the terminal
                return
            if not data:
                return
            self.output += data

    def text(self):
        return bytes(self.output).decode("utf-8", "replace")

    def type(self, keys):
        os.write(self.master, keys.encode())

    def wait_for(self, predicate, timeout=60.0, what="the output"):
        deadline = time.time() + timeout
        while not predicate(self.text()):
            if time.time() > deadline:
                raise AssertionError("timed out waiting for %s; output ends:\n%r"
                                     % (what, self.text()[-500:]))
            time.sleep(0.02)

    def wait_for_text(self, text, after=0):
        self.wait_for(lambda out: text in out[after:], what=repr(text))
        return self.text().index(text, after)

    def end(self):
        """Waits for the program's end; its exit status (minus a signal's number)."""
        status = self.process.wait(timeout=30)
        self.reader.join(timeout=10)
        os.close(self.master)
        return status

    def start_generation(self, count, answers):
        self.wait_for_text("请按任意键继续")
        self.type(" ")
        self.wait_for_text("[0]:退出软件")
        self.type("4")
        self.wait_for_text("请输入需要的身份证个数：")
        self.type("%d\r" % count)
        self.wait_for_text("是否需要输出额外信息？")
        self.type(answers[0])
        self.wait_for_text("是否需要多余空行及编码？")
        self.type(answers[1])


class ProgressOnAPseudoTerminal(unittest.TestCase):
    """What the program writes to a terminal while it generates: an update a frame
    at most, and never a state that the file does not match."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="cnid-pty-")
        self.addCleanup(subprocess.run, ["rm", "-rf", self.work])

    def updates(self, output):
        return [(int(done), percent) for done, percent in UPDATE.findall(output)]

    def test_updates_at_the_screens_pace_and_the_last_one_before_the_last_number(self):
        count = 300000
        t = PseudoTerminal(self.work)
        t.start_generation(count, "11")
        started = time.monotonic()
        finished_at = t.wait_for_text("已完成！请按任意键继续")
        elapsed = time.monotonic() - started
        updates = self.updates(t.text()[:finished_at])
        # The first update, and the one before the last number: 299,999 finished,
        # 99.9997 per cent shown as 100.00 over the percent sign.
        self.assertEqual(updates[0], (0, "0.00"))
        self.assertEqual(updates[-1], (count - 1, "100.00"))
        dones = [done for done, _ in updates]
        self.assertEqual(dones, sorted(set(dones)), "updates out of order or repeated")
        for done, percent in updates:
            self.assertEqual(percent, "%.2f" % (done * 100 / count), done)
        # At most one update a frame (1/60 s), besides the first and the last:
        # the generation took less than the time measured around it.
        self.assertLessEqual(len(updates), 2 + 60 * elapsed,
                             "%d updates in %.2f s" % (len(updates), elapsed))
        t.type(" ")
        t.wait_for_text("[0]:退出软件", after=finished_at)
        t.type("0")
        t.wait_for_text("请按[Q]键升级软件，或按任意键退出")
        t.type(" ")
        self.assertEqual(t.end(), 0)
        with open(os.path.join(self.work, "SIDS.Txt"), "rb") as f:
            self.assertEqual(f.read().count(b"\r\n"), 7 * count)

    def test_an_interruption_leaves_the_records_that_the_screen_last_showed(self):
        for signal_number in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=signal_number.name):
                t = PseudoTerminal(self.work)
                t.start_generation(2000000000, "00")
                # Some updates at the screen's pace, then the signal between two of them.
                t.wait_for(lambda out: any(done >= 100000 for done, _ in self.updates(out)),
                           what="100,000 numbers finished")
                t.process.send_signal(signal_number)
                self.assertEqual(t.end(), -signal_number)
                last_done, last_percent = self.updates(t.text())[-1]
                self.assertEqual(last_percent, "%.2f" % (last_done * 100 / 2000000000))
                with open(os.path.join(self.work, "SIDS.Txt"), "rb") as f:
                    records = f.read()
                # Both answers 0: one record is 20 bytes.
                self.assertEqual(len(records), 20 * last_done)


if __name__ == "__main__":
    unittest.main()
