"""Menu key 4 end to end: a generation in a real terminal and from a script."""

import datetime
import os
import subprocess
import tempfile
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


if __name__ == "__main__":
    unittest.main()
