"""The program in a real terminal: start-up, version screen, main menu, exit screen."""

import os
import subprocess
import unittest

from terminal_session import BINARY, TerminalTestCase

MENU = [
    "欢迎使用Morvek - Kestrune软件",
    "软件将提供以下服务，请选择相对应的数字运作软件：",
    "[1]:查询或检验18位身份证件",
    "[2]:18位身份证件转15位身份证件",
    "[3]:15位身份证件转18位身份证件",
    "[4]:随机生成正确的18位身份证件",
    "[0]:退出软件",
]

EXIT_SCREEN = [
    "感谢使用该软件！",
    "软件来自：Morvek",
    "软件版本：1.0.2.6",
    "请按[Q]键升级软件，或按任意键退出",
]

UPDATE_PAGE = os.environ.get("CNID_UPDATE_URL", "https://example.com/morvek/cnid/update.html")


class Foundation(TerminalTestCase):
    def to_menu(self, session):
        session.wait_for_text("请按任意键继续...")
        self.assertEqual(session.cursor(), (18, 10))
        session.type(" ")
        session.wait_for(lambda rows: rows == MENU, what="the main menu")

    def test_version_screen_then_menu_with_the_cursor_after_the_second_line(self):
        s = self.session().start()
        rows = s.wait_for_text("请按任意键继续...")
        self.assertEqual(rows[0], "软件版本：1.0.2.6")
        self.assertEqual(rows[1], "软件更新处：")
        self.assertEqual(rows[8], "  7.添加循环使用功能")
        self.to_menu(s)
        self.assertEqual(s.cursor(), (49, 2))

    def test_other_keys_redraw_the_menu(self):
        s = self.session().start()
        self.to_menu(s)
        for keys in (["a"], ["5"], ["9"], ["Enter"], ["Escape"], ["Up"], ["F1"], ["BSpace"]):
            s.keys(*keys)
        s.type("Z")
        s.wait_for(lambda rows: rows == MENU)
        self.assertEqual(s.cursor(), (49, 2))
        self.assertTrue(s.running())

    def test_keys_typed_during_start_up_are_kept(self):
        s = self.session().start()
        s.type(" 0x")  # at once: the program may still be starting
        self.assertEqual(s.wait_for_exit(), 0)
        self.assertRestored(s)

    def test_exit_screen_ends_with_status_zero_on_any_key(self):
        for key in (["x"], ["Enter"], ["Escape"], ["Down"]):
            with self.subTest(key=key):
                s = self.session().start()
                self.to_menu(s)
                s.type("0")
                s.wait_for(lambda rows: rows[:4] == EXIT_SCREEN, what="the exit screen")
                s.keys(*key)
                self.assertEqual(s.wait_for_exit(), 0)
                self.assertEqual(s.opened(), [])
                self.assertRestored(s)

    def test_q_hands_the_update_page_to_the_desktop(self):
        s = self.session().start()
        self.to_menu(s)
        s.type("0")
        s.wait_for_text("请按[Q]键升级软件，或按任意键退出")
        s.type("q")
        self.assertEqual(s.wait_for_exit(), 0)
        self.assertEqual(s.opened(), [UPDATE_PAGE])
        self.assertFalse(os.path.exists(os.path.join(s.cwd, "Open.bat")))
        self.assertRestored(s)

    def test_alt_b_chooses_the_exit_after_one_redraw(self):
        s = self.session().start()
        self.to_menu(s)
        s.keys("M-b")
        s.wait_for_text("感谢使用该软件！")
        s.type("x")
        self.assertEqual(s.wait_for_exit(), 0)


class Scripted(unittest.TestCase):
    """Driven from a script: standard input and output are not a terminal."""

    def run_script(self, keys, cwd=None):
        return subprocess.run([os.path.abspath(BINARY)], input=keys.encode(), capture_output=True,
                              timeout=60, cwd=cwd, env=dict(os.environ, LANG="C.UTF-8",
                                                            LC_ALL="C.UTF-8"))

    def test_a_script_passes_the_version_screen_and_leaves(self):
        result = self.run_script(" 0x")
        self.assertEqual(result.returncode, 0)
        out = result.stdout.decode("utf-8")
        for text in ["正在初始化软件...", "软件版本：1.0.2.6", MENU[1], EXIT_SCREEN[0]]:
            self.assertIn(text, out)
        self.assertNotIn("\x1b", out, "escape sequences in a transcript")

    def test_end_of_input_ends_the_program(self):
        result = self.run_script(" 1")
        self.assertEqual(result.returncode, 130)


if __name__ == "__main__":
    unittest.main()
