"""Menu keys 1, 2 and 3 end to end in a real terminal."""

import unittest

from terminal_session import TerminalTestCase
from test_foundation import MENU


class NumberServices(TerminalTestCase):
    def start_service(self, key):
        s = self.session().start()
        s.wait_for_text("请按任意键继续...")
        s.type(" ")
        s.wait_for(lambda rows: rows == MENU)
        s.type(key)
        s.wait_for_text("您可以随时按[E]键返回")
        return s

    def back_to_menu(self, s):
        s.type("e")
        s.keys("Enter")
        s.wait_for(lambda rows: rows == MENU, what="the menu again")

    def test_query_of_a_valid_number_shows_the_holder_report(self):
        s = self.start_service("1")
        self.assertEqual(s.cursor(), (23, 2))
        s.type("11010519491231002X")
        s.keys("Enter")
        rows = s.wait_for_text("至少有0人和她同年同月同日生")
        self.assertEqual(rows, [
            "您可以随时按[E]键返回",
            "请输入18位身份证号码：11010519491231002X",
            "户口：北京市朝阳区",
            "生日：1949年12月31日",
            "性别：女",
            "至少有0人和她同年同月同日生",
        ])
        s.type(" ")
        s.wait_for(lambda rows: rows == ["您可以随时按[E]键返回", "请输入18位身份证号码："])
        self.back_to_menu(s)

    def test_query_of_an_invalid_number_opens_the_error_report(self):
        s = self.start_service("1")
        s.type("110105194912310021")
        s.keys("Enter")
        s.wait_for(lambda rows: len(s.opened()) == 1, what="the report to be opened")
        report = s.file("Error.Txt").decode("gbk")
        self.assertEqual(report, "Error\t1：\t\t输入数据错误7：第18位验证码错误。\r\n")
        self.assertEqual(s.screen(), ["您可以随时按[E]键返回", "请输入18位身份证号码："])
        self.assertTrue(s.opened()[0].lower().endswith("error.txt"))
        self.back_to_menu(s)

    def test_eighteen_to_fifteen(self):
        s = self.start_service("2")
        s.type("11010519491231002x")
        s.keys("Enter")
        s.wait_for_text("按[^]键直接返回，或按任意键查看更多")
        self.assertEqual(s.screen()[2:4], ["您的15位身份证号码：", "110105491231002"])
        s.type("^")
        s.wait_for(lambda rows: rows == ["您可以随时按[E]键返回", "请输入18位身份证号码："])
        self.back_to_menu(s)

    def test_fifteen_to_eighteen_and_the_report_on_request(self):
        s = self.start_service("3")
        s.type("110105491231002")
        s.keys("Enter")
        s.wait_for_text("按[^]键直接返回，或按任意键查看更多")
        self.assertEqual(s.screen()[2:4], ["您的18位身份证号码：", "11010519491231002X"])
        s.type("6")
        s.wait_for_text("至少有0人和她同年同月同日生")
        s.type(" ")
        s.wait_for(lambda rows: rows == ["您可以随时按[E]键返回", "请输入15位身份证号码："])
        self.back_to_menu(s)


if __name__ == "__main__":
    unittest.main()
