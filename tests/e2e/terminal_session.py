"""Runs cnid in a real terminal (a tmux pane) and reads the screen as a person would.

Each session has its own tmux server, a scratch working directory and a stand-in
`xdg-open` first on PATH that records what it was asked to open. After the program
ends, the pane stays alive long enough to read its exit status and the terminal
modes it left behind.
"""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

BINARY = os.environ.get("CNID_BINARY", "build/cnid")

_WRAPPER = """#!/bin/sh
# Runs the program, then records how it ended and the terminal it left behind.
"$@"
status=$?
stty -a > "$CNID_E2E_DIR/stty-after" 2>&1
echo "$status" > "$CNID_E2E_DIR/status"
printf 'after-exit'
exec sleep 600
"""

_XDG_OPEN = """#!/bin/sh
# Stand-in desktop opener: records its arguments, one call per line.
printf '%s\\n' "$*" >> "$CNID_E2E_DIR/opened"
"""


class TerminalSession:
    def __init__(self, width=80, height=25, env=None, cwd=None, binary=None):
        self.dir = tempfile.mkdtemp(prefix="cnid-e2e-")
        self.cwd = cwd or os.path.join(self.dir, "work")
        os.makedirs(self.cwd, exist_ok=True)
        bin_dir = os.path.join(self.dir, "bin")
        os.makedirs(bin_dir)
        self._script(os.path.join(bin_dir, "xdg-open"), _XDG_OPEN)
        self.wrapper = self._script(os.path.join(self.dir, "run.sh"), _WRAPPER)
        self.socket = "cnid-e2e-%d-%d" % (os.getpid(), id(self))
        self.binary = os.path.abspath(binary or BINARY)
        self.env = {
            "PATH": bin_dir + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "DISPLAY": ":cnid-e2e",
            "CNID_E2E_DIR": self.dir,
        }
        if env:
            self.env.update(env)
        self.width, self.height = width, height

    @staticmethod
    def _script(path, text):
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)
        return path

    def _tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args],
                              check=check, capture_output=True, text=True)

    def start(self, *command):
        exports = " ".join("%s=%s" % (k, _quote(v)) for k, v in self.env.items())
        program = " ".join(_quote(part) for part in (command or (self.binary,)))
        shell_command = "cd %s && env %s %s %s" % (_quote(self.cwd), exports,
                                                  _quote(self.wrapper), program)
        self._tmux("new-session", "-d", "-x", str(self.width), "-y", str(self.height),
                   "-s", "cnid", shell_command)
        return self

    def type(self, text):
        """Types literal text (UTF-8)."""
        self._tmux("send-keys", "-t", "cnid", "-l", text)

    def keys(self, *names):
        """Presses named keys: Enter, Escape, Up, F1, M-b ..."""
        self._tmux("send-keys", "-t", "cnid", *names)

    def screen(self):
        """The visible rows, without trailing blanks and blank rows at the bottom."""
        out = self._tmux("capture-pane", "-p", "-t", "cnid").stdout
        rows = [row.rstrip() for row in out.split("\n")][: self.height]
        while rows and not rows[-1]:
            rows.pop()
        return rows

    def styled_screen(self):
        """The visible rows with their escape sequences for attributes."""
        return self._tmux("capture-pane", "-p", "-e", "-t", "cnid").stdout

    def cursor(self):
        """The cursor as (column, row), counted from 1."""
        out = self._tmux("display", "-p", "-t", "cnid", "#{cursor_x} #{cursor_y}").stdout
        x, y = out.split()
        return int(x) + 1, int(y) + 1

    def wait_for(self, predicate, timeout=10.0, what="the screen"):
        deadline = time.time() + timeout
        while True:
            rows = self.screen()
            if predicate(rows):
                return rows
            if time.time() > deadline:
                raise AssertionError("timed out waiting for %s; screen:\n%s"
                                     % (what, "\n".join(rows)))
            time.sleep(0.05)

    def wait_for_text(self, text, timeout=10.0):
        return self.wait_for(lambda rows: any(text in row for row in rows), timeout, repr(text))

    def wait_for_exit(self, timeout=10.0):
        """The program's exit status, once it has ended."""
        path = os.path.join(self.dir, "status")
        deadline = time.time() + timeout
        while not os.path.exists(path) or not open(path).read().strip():
            if time.time() > deadline:
                raise AssertionError("the program did not end; screen:\n%s"
                                     % "\n".join(self.screen()))
            time.sleep(0.05)
        return int(open(path).read())

    def running(self):
        return not os.path.exists(os.path.join(self.dir, "status"))

    def stty_after(self):
        return open(os.path.join(self.dir, "stty-after")).read()

    def opened(self):
        path = os.path.join(self.dir, "opened")
        return open(path).read().splitlines() if os.path.exists(path) else []

    def file(self, name):
        with open(os.path.join(self.cwd, name), "rb") as f:
            return f.read()

    def pane_pid(self):
        return int(self._tmux("display", "-p", "-t", "cnid", "#{pane_pid}").stdout)

    def close(self):
        self._tmux("kill-server", check=False)
        shutil.rmtree(self.dir, ignore_errors=True)


def _quote(text):
    return "'" + str(text).replace("'", "'\\''") + "'"


class TerminalTestCase(unittest.TestCase):
    """A test case that starts sessions and always closes them."""

    def session(self, **kwargs):
        s = TerminalSession(**kwargs)
        self.addCleanup(s.close)
        return s

    def assertRestored(self, session):
        """The terminal is back in its normal modes and attributes after the program."""
        modes = session.stty_after().split()
        for mode in ("icanon", "echo", "isig", "icrnl"):
            self.assertIn(mode, modes, "terminal left with -%s" % mode)
        styled = session.styled_screen()
        tail = styled[styled.rfind("after-exit") - 12:]
        self.assertNotIn("\x1b[1m", tail, "bold left on after the program")
