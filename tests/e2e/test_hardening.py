"""What an outside audit and an attack on the program found, tried on the real program.

Files: a link in the place of a file the program writes, a batch file swapped
before it runs, case variants of the program's file names, closed standard
descriptors. Interruptions: a terminal that stopped reading, Ctrl+\\, a stop and
a continue, an ending signal while the pager shows the report. The desktop:
keys typed while the report opens, the pager variable, a folder that cannot be
listed. Smaller: control bytes and a long paste in a line, a line that ends at
the right edge of the terminal.
"""

import ctypes
import os
import re
import select
import signal
import struct
import subprocess
import threading
import time
import unittest

from terminal_session import BINARY, AnotherUser, io_counts
from test_faults import (ERROR_BAT_CREATE, ERROR_TXT_CREATE, FINISHED, PROMPT, SIDS_CREATE,
                         VALID, FaultCase, ScriptCase, bare_records, is_locked)
from test_foundation import MENU

OUTSIDE = b"the user's thesis, kept elsewhere\r\n"
HOLDER_REPORT_END = "至少有0人和她同年同月同日生"


def whole_line_in(path):
    """Whether the file at `path` exists and holds a whole line yet."""
    try:
        with open(path) as f:
            return f.read().endswith("\n")
    except FileNotFoundError:
        return False


def report_lines(data):
    return data.decode("gbk").splitlines()


class LinkedFiles(FaultCase):
    """Item 1: a link is never written through; a FIFO is refused at once."""

    def test_a_symbolic_link_fails_with_5_and_its_target_stays(self):
        for name, reach, site in (
                ("SIDS.Txt", lambda s: self.start_generation(s, 10), SIDS_CREATE),
                ("Error.Txt", self.query_invalid_number, ERROR_TXT_CREATE),
                ("open.bat", self.query_invalid_number, ERROR_BAT_CREATE)):
            with self.subTest(file=name):
                s = self.session()
                outside = os.path.join(s.dir, "thesis.txt")
                with open(outside, "wb") as f:
                    f.write(OUTSIDE)
                os.symlink(outside, os.path.join(s.cwd, name))
                s.start()
                reach(s)
                self.assertFailureStop(s, 5, site)
                with open(outside, "rb") as f:
                    self.assertEqual(f.read(), OUTSIDE)
                self.assertTrue(os.path.islink(os.path.join(s.cwd, name)))
                self.assertEqual(s.opened(), [])

    def test_a_hard_link_is_replaced_and_the_other_name_keeps_its_content(self):
        s = self.session()
        thesis = os.path.join(s.cwd, "thesis.txt")
        with open(thesis, "wb") as f:
            f.write(OUTSIDE)
        os.link(thesis, os.path.join(s.cwd, "SIDS.Txt"))
        s.start()
        self.start_generation(s, 10)
        s.wait_for(lambda rows: rows == [FINISHED])
        self.assertEqual(s.file("thesis.txt"), OUTSIDE)
        self.assertEqual(len(bare_records(s.file("SIDS.Txt"))), 10)
        self.assertEqual(os.stat(os.path.join(s.cwd, "SIDS.Txt")).st_nlink, 1)

    def test_a_fifo_fails_with_5_at_once(self):
        s = self.session()
        os.mkfifo(os.path.join(s.cwd, "SIDS.Txt"))
        s.start()
        self.start_generation(s, 10)
        self.assertFailureStop(s, 5, SIDS_CREATE)


class InotifyWatch:
    """Calls `on_written(name)` in a thread of its own as soon as a file of `folder`
    is closed after writing, until it returns True."""

    IN_CLOSE_WRITE = 0x8

    def __init__(self, folder, on_written):
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(os.O_CLOEXEC)
        if self.fd < 0 or libc.inotify_add_watch(self.fd, folder.encode(),
                                                 self.IN_CLOSE_WRITE) < 0:
            raise unittest.SkipTest("no inotify here")
        self.on_written = on_written
        self.stop = False
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while not self.stop:
            if not select.select([self.fd], [], [], 0.1)[0]:
                continue
            data = os.read(self.fd, 4096)
            while data:
                _, _, _, length = struct.unpack("iIII", data[:16])
                name = data[16:16 + length].rstrip(b"\0").decode()
                data = data[16 + length:]
                if self.on_written(name):
                    return

    def close(self):
        self.stop = True
        self.thread.join()
        os.close(self.fd)


class SwappedBatch(FaultCase):
    """Item 2: the batch that runs is the one the program wrote, whatever the file
    holds by the time it runs."""

    def test_a_batch_rewritten_after_its_writing_never_runs(self):
        s = self.session()
        victim = os.path.join(s.cwd, "victim.txt")
        with open(victim, "wb") as f:
            f.write(OUTSIDE)
        swapped = os.path.join(s.dir, "swapped.bat")
        with open(swapped, "wb") as f:
            f.write(b"@echo off\r\ndel victim.txt\r\nexplorer swapped\r\n")
        seen = []

        def swap(name):
            if name != "open.bat":
                return False
            os.rename(swapped, os.path.join(s.cwd, "open.bat"))
            seen.append(name)
            return True

        watch = InotifyWatch(s.cwd, swap)
        self.addCleanup(watch.close)
        s.start()
        self.query_invalid_number(s)
        s.wait_for(lambda rows: seen and s.opened(), what="the swap and the report")
        s.wait_for(lambda rows: rows == PROMPT)
        s.wait_for_children_to_end(s.program_pid())
        self.assertEqual(s.opened(), ["Error.Txt"])
        with open(victim, "rb") as f:
            self.assertEqual(f.read(), OUTSIDE)


class CaseVariants(FaultCase):
    """Item 3: one name means one file, letter case aside."""

    def test_a_stale_report_of_another_spelling_is_the_report(self):
        s = self.session()
        with open(os.path.join(s.cwd, "error.txt"), "wb") as f:
            f.write("Error\t1：\t\t输入数据错误7：第18位验证码错误。\r\n".encode("gbk") * 3)
        s.start()
        self.query_invalid_number(s)
        s.wait_for(lambda rows: s.opened() == ["error.txt"], what="the report to be opened")
        self.assertEqual(os.listdir(s.cwd), ["error.txt"])
        self.assertEqual([re.search(r"错误(\d+)：", line).group(1)
                          for line in report_lines(s.file("error.txt"))], ["2", "3", "5", "6"])

    def test_the_batch_deletes_one_file_not_every_spelling(self):
        s = self.session()
        for name in ("OPEN.BAT", "Open.Bat"):
            with open(os.path.join(s.cwd, name), "wb") as f:
                f.write(b"the user's own " + name.encode() + b"\r\n")
        s.start()
        self.query_invalid_number(s)
        s.wait_for(lambda rows: len(s.opened()) == 1, what="the report to be opened")
        s.wait_for(lambda rows: rows == PROMPT)
        # OPEN.BAT, the first spelling in byte order, was the batch, as creating
        # open.bat on the original file system replaces it; Open.Bat is untouched.
        self.assertEqual(sorted(os.listdir(s.cwd)), ["Error.Txt", "Open.Bat"])
        self.assertEqual(s.file("Open.Bat"), b"the user's own Open.Bat\r\n")


class ClosedDescriptors(ScriptCase):
    """Item 4: a closed standard descriptor never becomes a file's."""

    def test_closed_output_or_error_output(self):
        for closing in (">&-", "2>&-", ">&- 2>&-"):
            with self.subTest(closed=closing):
                for name in os.listdir(self.work):
                    os.remove(os.path.join(self.work, name))
                result = subprocess.run(["sh", "-c", 'exec "$0" ' + closing,
                                         os.path.abspath(BINARY)],
                                        input=b" 45\n00 0x", timeout=60, cwd=self.work,
                                        env=self.env)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(self.files(), ["SIDS.Txt"])
                self.assertEqual(len(bare_records(self.read("SIDS.Txt"))), 5)


class BlockedOutput(FaultCase):
    """Item 5: an interruption ends a generation whose terminal stopped reading."""

    def wait_until_blocked(self, pid):
        """Waits until the program has written nothing for half a second."""
        last = io_counts(pid)[1]
        quiet_since = time.time()
        deadline = time.time() + 30
        while time.time() - quiet_since < 0.5:
            self.assertLess(time.time(), deadline, "the program never blocked")
            time.sleep(0.05)
            now = io_counts(pid)[1]
            if now != last:
                last, quiet_since = now, time.time()

    def test_each_ending_signal_with_the_terminal_frozen(self):
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                s = self.session().start()
                self.start_generation(s, 2000000000)
                self.finished_so_far(s, 1000)
                pid = s.program_pid()
                s.freeze_terminal()
                self.wait_until_blocked(pid)
                os.kill(pid, sig)
                # Nothing may ask the frozen terminal anything: the program's end is
                # seen in /proc, its status once the terminal reads again.
                deadline = time.time() + 5
                while os.path.exists("/proc/%d" % pid) and time.time() < deadline:
                    time.sleep(0.02)
                gone = not os.path.exists("/proc/%d" % pid)
                s.thaw_terminal()
                self.assertTrue(gone, "still running with its terminal frozen")
                self.assertEqual(s.wait_for_exit(), 128 + sig)
                # With the progress at the screen's pace the terminal fills slowly, and
                # the file may hold millions of records by then: whole records, and
                # valid ones at both ends.
                sids = s.file("SIDS.Txt")
                self.assertEqual(len(sids) % 20, 0, "a cut record")
                self.assertGreaterEqual(len(sids) // 20, 1000)
                bare_records(sids[:200000] + sids[-200000:])
                self.assertFalse(is_locked(os.path.join(s.cwd, "SIDS.Txt")))
                # The attributes' sequence may not have got through to a terminal
                # that took nothing; the modes are back whatever it took.
                self.assertModesRestored(s)


class CtrlBackslash(FaultCase):
    """Item 6: Ctrl+\\ is a key; SIGQUIT from outside is held like SIGINT."""

    def test_ctrl_backslash_is_a_key(self):
        s = self.session().start()
        self.to_menu(s)
        s.keys("C-\\")
        s.type("9")
        s.wait_for(lambda rows: rows == MENU)
        self.assertTrue(s.running())
        s.type("1")
        s.wait_for(lambda rows: rows == PROMPT)
        s.type("12")
        s.keys("C-\\")
        s.type("3")
        s.wait_for(lambda rows: rows == [PROMPT[0], PROMPT[1] + "12?3"])
        s.keys("C-y")  # erases the line
        s.type("e")
        s.keys("Enter")
        s.wait_for(lambda rows: rows == MENU)
        s.type("0x")
        self.assertEqual(s.wait_for_exit(), 0)

    def test_sigquit_during_a_generation_keeps_the_records(self):
        s = self.session().start()
        self.start_generation(s, 2000000000)
        self.finished_so_far(s, 1000)
        os.kill(s.program_pid(), signal.SIGQUIT)
        self.assertEqual(s.wait_for_exit(), 128 + signal.SIGQUIT)
        self.assertRestored(s)
        self.assertEveryRecordKept(s, 1000)


class StopAndContinue(FaultCase):
    """Item 7: after a stop and fg the program has its terminal mode again, whether
    it gave the terminal back before the stop (SIGTSTP) or could not (SIGSTOP): the
    shell puts its own mode on the terminal either way."""

    def test_a_number_line_finishes_after_a_stop_and_fg(self):
        for sig in (signal.SIGTSTP, signal.SIGSTOP):
            with self.subTest(signal=sig.name):
                s = self.session()
                s.start("bash", "--norc", "--noprofile", "-i")
                s.wait_for(lambda rows: rows and rows[-1].endswith(("$", "#")),
                           what="the shell's prompt")
                s.type(s.binary)
                s.keys("Enter")
                self.to_number_line(s)
                s.type("110105")
                os.kill(s.program_pid(), sig)
                s.wait_for_text("Stopped")
                s.type("fg")
                s.keys("Enter")
                s.wait_for(lambda rows: rows and rows[-1].endswith(s.binary), what="fg")
                s.wait_for_raw_mode()
                s.type(VALID[6:])
                s.keys("Enter")
                s.wait_for_text(HOLDER_REPORT_END)
                s.type(" ")
                s.wait_for(lambda rows: rows == PROMPT)
                self.assertEqual(s.opened(), [])


class SignalInThePager(FaultCase):
    """Item 8: an ending signal while the pager shows the report ends the pager and
    leaves no file behind."""

    def test_sigterm_and_sighup(self):
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                s = self.session(env={"DISPLAY": "", "PAGER": "pager"})
                tmp = os.path.join(s.dir, "tmp")
                os.mkdir(tmp)
                s.env["TMPDIR"] = tmp
                pid_file = os.path.join(s.dir, "pager.pid")
                s._script(os.path.join(s.dir, "bin", "pager"),
                          "#!/bin/sh\necho $$ > '%s'\necho paging\nexec sleep 60\n" % pid_file)
                s.start()
                self.query_invalid_number(s)
                s.wait_for_text("paging")
                with open(pid_file) as f:
                    pager = int(f.read())
                self.addCleanup(lambda pid=pager: os.path.exists("/proc/%d" % pid) and
                                os.kill(pid, signal.SIGKILL))
                os.kill(s.program_pid(), sig)
                self.assertEqual(s.wait_for_exit(), 128 + sig)
                self.assertRestored(s)
                # Ended, the pager may stay a moment as a zombie until it is reaped.
                deadline = time.time() + 5
                while os.path.exists("/proc/%d" % pager) and time.time() < deadline:
                    time.sleep(0.02)
                self.assertFalse(os.path.exists("/proc/%d" % pager), "the pager is left running")
                self.assertEqual(os.listdir(s.cwd), ["Error.Txt"])
                self.assertEqual(os.listdir(tmp), [])


class SlowOpener(FaultCase):
    """Item 9: nothing waits for the desktop's opener, and it gets no key."""

    def test_keys_typed_while_the_report_opens_reach_the_program(self):
        s = self.session()
        s._script(os.path.join(s.dir, "bin", "xdg-open"),
                  "#!/bin/sh\nsleep 3\nprintf '%s\\n' \"$*\" >> \"$CNID_E2E_DIR/opened\"\n")
        s.start()
        self.to_number_line(s)
        s.type("123")
        s.keys("Enter")
        s.type("e")
        s.keys("Enter")
        s.wait_for(lambda rows: rows == MENU, timeout=2.5, what="the menu, before the opener ends")
        self.assertEqual(s.opened(), [])
        s.wait_for(lambda rows: s.opened() == ["Error.Txt"], what="the report to be opened")

    def test_ctrl_c_while_an_opener_that_ignores_it_runs(self):
        s = self.session()
        pid_file = os.path.join(s.dir, "opener.pid")
        s._script(os.path.join(s.dir, "bin", "xdg-open"),
                  "#!/bin/sh\ntrap '' INT\necho $$ > '%s'\nsleep 60\n" % pid_file)
        s.start()
        self.query_invalid_number(s)
        # The shell makes the file before it writes the number: wait for the line.
        s.wait_for(lambda rows: whole_line_in(pid_file), what="the opener to start")
        with open(pid_file) as f:
            opener = int(f.read())
        self.addCleanup(lambda: os.path.exists("/proc/%d" % opener) and
                        os.killpg(os.getpgid(opener), signal.SIGKILL))
        s.keys("C-c")
        self.assertEqual(s.wait_for_exit(timeout=5), 128 + signal.SIGINT)
        self.assertRestored(s)


class PagerVariable(FaultCase):
    """Item 10: $PAGER runs as a shell command; a pager that fails gives way to less."""

    def test_quoted_arguments_reach_the_pager(self):
        s = self.session(env={"DISPLAY": "", "PAGER": "pager --title 'two words'"})
        s._script(os.path.join(s.dir, "bin", "pager"),
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$CNID_E2E_DIR/pager.args\"\n")
        s.start()
        self.query_invalid_number(s)
        s.wait_for(lambda rows: rows == PROMPT, what="the prompt after the pager")
        with open(os.path.join(s.dir, "pager.args")) as f:
            args = f.read().splitlines()
        self.assertEqual(args[:2], ["--title", "two words"])
        self.assertEqual(os.path.basename(args[2]), "Error.Txt")

    def test_a_pager_that_fails_gives_way_to_less(self):
        s = self.session(env={"DISPLAY": "", "PAGER": "false"})
        s.start()
        self.query_invalid_number(s)
        s.wait_for_text("输入数据错误2：无法确认所代表的城市。")
        s.type("q")
        s.wait_for(lambda rows: rows == PROMPT, what="the prompt after less")


class UnlistableFolder(FaultCase):
    """Item 11: a folder that may be written but not listed (mode 0300)."""

    def test_the_report_opens_and_the_batch_deletes_itself(self):
        user = AnotherUser(self)
        s = self.session()
        os.chmod(s.dir, 0o755)
        opened = os.path.join(s.dir, "opened")
        open(opened, "w").close()
        os.chmod(opened, 0o666)
        if user.prefix:
            os.chown(s.cwd, *_nobody())
        os.chmod(s.cwd, 0o300)
        self.addCleanup(os.chmod, s.cwd, 0o755)
        s.start(*user.command())
        self.query_invalid_number(s)
        s.wait_for(lambda rows: s.opened() == ["Error.Txt"], what="the report to be opened")
        s.wait_for(lambda rows: rows == PROMPT)
        os.chmod(s.cwd, 0o755)
        self.assertEqual(os.listdir(s.cwd), ["Error.Txt"])


def _nobody():
    import pwd
    entry = pwd.getpwnam("nobody")
    return entry.pw_uid, entry.pw_gid


class LineEditing(FaultCase):
    """Items 12 and 13: what a typed line sends to the terminal."""

    def test_control_bytes_show_as_one_column_each(self):
        s = self.session().start()
        self.to_number_line(s)
        s.type("1")
        for key, then in (("C-n", "2"), ("Tab", "3"), ("C-g", "4"), ("C-j", "5")):
            s.keys(key)
            s.type(then)
        s.wait_for(lambda rows: rows == [PROMPT[0], PROMPT[1] + "1?2?3?4?5"])
        self.assertEqual(s.cursor(), (len((PROMPT[1]).encode("gbk")) + 10, 2))
        s.keys("Enter")
        s.wait_for(lambda rows: len(s.opened()) == 1, what="the report to be opened")

    def test_a_paste_past_the_limit_writes_nothing_more(self):
        s = self.session().start()
        self.to_number_line(s)
        pid = s.program_pid()
        read_before, written_before = io_counts(pid)
        pasted = b"1" * (1 << 20)
        s.paste(pasted)
        deadline = time.time() + 120
        while io_counts(pid)[0] - read_before < len(pasted):
            self.assertLess(time.time(), deadline, "the paste was not read")
            time.sleep(0.1)
        s.wait_for(lambda rows: "".join(rows[1:]).endswith("1" * 200))
        self.assertLess(io_counts(pid)[1] - written_before, 100 * 1024)
        s.keys("C-y")  # erases the line
        s.type("e")
        s.keys("Enter")
        s.wait_for(lambda rows: rows == MENU)


class RightEdge(FaultCase):
    """Item 14: a line that fills the last column starts a new row, as on the
    original console and the virtual screen."""

    def test_the_menu_on_a_48_column_terminal(self):
        # The second line is 48 columns wide: a blank row follows it.
        menu = MENU[:2] + [""] + MENU[2:]
        s = self.session(width=48, height=25).start()
        s.wait_for_text("请按任意键继续...")
        s.type(" ")
        s.wait_for(lambda rows: rows == menu, what="the menu with its blank row")
        self.assertEqual(s.cursor(), (1, len(menu) + 1))
        s.type("0x")
        self.assertEqual(s.wait_for_exit(), 0)


if __name__ == "__main__":
    unittest.main()
