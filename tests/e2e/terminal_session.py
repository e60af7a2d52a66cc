"""Runs cnid in a real terminal (a tmux pane) and reads the screen as a person would.

Each session has its own tmux server, a scratch working directory and a stand-in
`xdg-open` first on PATH that records what it was asked to open. After the program
ends, the pane stays alive long enough to read its exit status and the terminal
modes it left behind.
"""

import fcntl
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import time
import unittest

BINARY = os.environ.get("CNID_BINARY", "build/cnid")

_WRAPPER = """#!/bin/sh
# Runs the program, then records how it ended and the terminal it left behind.
# Ctrl+C and Ctrl+\\ typed in the terminal reach this shell too: it must outlive
# them to record the program's end. (A trap, unlike an ignored signal, leaves the
# program the default action.)
trap : INT QUIT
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
        # Named after the scratch directory: a name reused while an earlier server
        # is still shutting down would reach that server.
        self.socket = os.path.basename(self.dir)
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

    def type_bytes(self, data):
        """Sends raw bytes, whether or not they are valid in the terminal's character set."""
        self._tmux("send-keys", "-t", "cnid", "-H", *("%02x" % b for b in data))

    def paste(self, data):
        """Pastes `data` (bytes) into the terminal at once, as a person pasting text would."""
        path = os.path.join(self.dir, "paste")
        with open(path, "wb") as f:
            f.write(data)
        self._tmux("load-buffer", "-b", "paste", path)
        self._tmux("paste-buffer", "-d", "-b", "paste", "-t", "cnid")

    def freeze_terminal(self):
        """Stops the terminal from reading what the program writes, as a stalled
        connection does: the program's writes block once the terminal's buffer is full."""
        os.kill(self.server_pid(), signal.SIGSTOP)

    def thaw_terminal(self):
        os.kill(self.server_pid(), signal.SIGCONT)

    def server_pid(self):
        if not hasattr(self, "_server_pid"):
            self._server_pid = int(self._tmux("display", "-p", "-t", "cnid", "#{pid}").stdout)
        return self._server_pid

    def resize(self, width, height):
        """Gives the terminal a new size, as a person dragging its window would."""
        self._tmux("resize-window", "-t", "cnid", "-x", str(width), "-y", str(height))
        self.width, self.height = width, height
        # tmux sizes the pane's terminal a moment later; the program has its
        # SIGWINCH once the terminal has the new size, so wait for that before
        # anything else is typed.
        self._wait_for_terminal(
            lambda fd: struct.unpack("HHHH", fcntl.ioctl(fd, termios.TIOCGWINSZ, bytes(8)))[:2]
            == (height, width), "the size %dx%d" % (width, height))

    def wait_for_raw_mode(self):
        """Waits until the terminal hands over keys one by one, Enter as CR: the mode
        the program sets, as against a shell's line editing."""
        def raw(fd):
            iflag, _, _, lflag = termios.tcgetattr(fd)[:4]
            return not lflag & termios.ICANON and not iflag & termios.ICRNL
        self._wait_for_terminal(raw, "raw mode")

    def _wait_for_terminal(self, predicate, what, timeout=10.0):
        """Waits until `predicate` holds for a descriptor of the pane's terminal."""
        tty = self._tmux("display", "-p", "-t", "cnid", "#{pane_tty}").stdout.strip()
        fd = os.open(tty, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            deadline = time.time() + timeout
            while not predicate(fd):
                if time.time() > deadline:
                    raise AssertionError("the terminal did not take %s" % what)
                time.sleep(0.01)
        finally:
            os.close(fd)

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
        while not os.path.exists(path) or not _read(path).strip():
            if time.time() > deadline:
                raise AssertionError("the program did not end; screen:\n%s"
                                     % "\n".join(self.screen()))
            time.sleep(0.05)
        return int(_read(path))

    def running(self):
        return not os.path.exists(os.path.join(self.dir, "status"))

    def stty_after(self):
        return _read(os.path.join(self.dir, "stty-after"))

    def opened(self):
        path = os.path.join(self.dir, "opened")
        return _read(path).splitlines() if os.path.exists(path) else []

    def file(self, name):
        with open(os.path.join(self.cwd, name), "rb") as f:
            return f.read()

    def pane_pid(self):
        return int(self._tmux("display", "-p", "-t", "cnid", "#{pane_pid}").stdout)

    def program_pid(self):
        """The program's process: the one named cnid among the pane's descendants."""
        children = _children()
        todo = [self.pane_pid()]
        while todo:
            for pid, name, _ in children.get(todo.pop(), []):
                if name == "cnid":
                    return pid
                todo.append(pid)
        raise AssertionError("the program is not running")

    def wait_for_children_to_end(self, pid, timeout=10.0):
        """Waits until no process that `pid` started still runs (one that has ended
        but is not yet reaped counts as ended): every opener or pager it began has
        done what it would do."""
        deadline = time.time() + timeout
        while any(state != "Z" for _, _, state in _children().get(pid, [])):
            if time.time() > deadline:
                raise AssertionError("a process the program started still runs")
            time.sleep(0.02)

    def close_terminal(self):
        """Closes the terminal under the program, as closing its window would."""
        self._tmux("kill-server")

    def close(self):
        if hasattr(self, "_server_pid"):
            try:
                os.kill(self._server_pid, signal.SIGCONT)
            except ProcessLookupError:
                pass
        self._tmux("kill-server", check=False)
        shutil.rmtree(self.dir, ignore_errors=True)


def _children():
    """Every process's children, by the parent's pid: (pid, name, state) each."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue  # ended meanwhile
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        state, parent = stat[stat.rindex(")") + 2:].split()[:2]
        children.setdefault(int(parent), []).append((int(entry), name, state))
    return children


def _read(path):
    with open(path) as f:
        return f.read()


def io_counts(pid):
    """The bytes a process has read and written so far (all its descriptors)."""
    with open("/proc/%d/io" % pid) as f:
        fields = dict(line.split(": ") for line in f.read().splitlines())
    return int(fields["rchar"]), int(fields["wchar"])


class AnotherUser:
    """Runs the program as `nobody`, for tests where mode bits must bind or where a
    second user shares a folder. Mode bits do not stop root, so as root the program
    runs through setpriv; as anybody else the prefix is empty and the test's own
    user is bound by them already. `binary` is a copy that the other user can reach
    when a folder on the way to the build is closed to it."""

    def __init__(self, test_case):
        self.binary = os.path.abspath(BINARY)
        self.prefix = []
        if os.geteuid() != 0:
            return
        self.prefix = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
        reachable = subprocess.run(self.prefix + ["test", "-x", self.binary]).returncode == 0
        if not reachable:
            copy_dir = tempfile.mkdtemp(prefix="cnid-e2e-binary-")
            os.chmod(copy_dir, 0o755)
            self.binary = os.path.join(copy_dir, "cnid")
            shutil.copy2(os.path.abspath(BINARY), self.binary)
            os.chmod(self.binary, 0o755)
            test_case.addCleanup(shutil.rmtree, copy_dir, ignore_errors=True)

    def command(self):
        return self.prefix + [self.binary]


def _quote(text):
    return "'" + str(text).replace("'", "'\\''") + "'"


class TerminalTestCase(unittest.TestCase):
    """A test case that starts sessions and always closes them."""

    def session(self, **kwargs):
        s = TerminalSession(**kwargs)
        self.addCleanup(s.close)
        return s

    def assertModesRestored(self, session):
        """The terminal is back in its normal modes after the program."""
        modes = session.stty_after().split()
        for mode in ("icanon", "echo", "isig", "icrnl"):
            self.assertIn(mode, modes, "terminal left with -%s" % mode)

    def assertRestored(self, session):
        """The terminal is back in its normal modes and attributes after the program."""
        self.assertModesRestored(session)
        styled = session.styled_screen()
        self.assertFalse(_bold_at(styled, styled.rfind("after-exit")),
                         "bold left on after the program")


def _bold_at(styled, end):
    """Whether the attributes in effect at `end` of a styled capture include bold.

    The capture states attributes where they change, so the rows that the program
    drew in bold may follow the shell's text, which tells nothing about the end.
    """
    bold = False
    for params in re.findall(r"\x1b\[([0-9;]*)m", styled[:end]):
        codes = (params or "0").split(";")
        i = 0
        while i < len(codes):
            code = codes[i]
            if code in ("38", "48", "58"):  # a colour with its own parameters
                i += 3 if codes[i + 1:i + 2] == ["5"] else 5
                continue
            if code in ("0", ""):
                bold = False
            elif code == "1":
                bold = True
            elif code == "22":
                bold = False
            i += 1
    return bold
