#include "menu/console/terminal/terminal_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "menu/console/system/runtime_failure.h"
#include "menu/console/terminal/escape_sequences.h"
#include "menu/console/terminal/terminal_caps.h"
#include "menu/console/terminal/terminal_console.h"
#include "tests/test_util.h"

namespace cnid {
namespace {

// A call site of the kind the modules above the console define.
constexpr FailSite kSite{0x00230100};

// A pseudo-terminal: the program's side is `slave`, the user's (the terminal
// emulator's) side is `master`.
class Pty {
 public:
  Pty() {
    struct winsize size = {};
    size.ws_col = 80;
    size.ws_row = 25;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) ADD_FAILURE() << "openpty";
    tcgetattr(slave_, &initial_);
  }
  ~Pty() {
    if (master_ >= 0) close(master_);
    close(slave_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  int master() const { return master_; }
  int slave() const { return slave_; }
  const struct termios& initial() const { return initial_; }

  /// What the program wrote, until the terminal has been quiet for `quiet_ms`.
  std::string Drain(int quiet_ms = 100) {
    std::string out;
    char buffer[4096];
    struct pollfd wanted = {master_, POLLIN, 0};
    while (poll(&wanted, 1, quiet_ms) > 0) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<size_t>(n));
    }
    return out;
  }

  /// Reads until `marker` has appeared, for at most five seconds.
  std::string ReadUntil(std::string_view marker) {
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (out.find(marker) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      out += Drain(50);
    }
    return out;
  }

  void HangUp() {
    close(master_);
    master_ = -1;
  }

  /// The terminal's modes are those it had before the program came.
  void ExpectRestored() const {
    struct termios now = {};
    ASSERT_EQ(tcgetattr(slave_, &now), 0);
    EXPECT_EQ(now.c_iflag, initial_.c_iflag);
    EXPECT_EQ(now.c_oflag, initial_.c_oflag);
    EXPECT_EQ(now.c_lflag, initial_.c_lflag);
    EXPECT_EQ(std::memcmp(now.c_cc, initial_.c_cc, sizeof now.c_cc), 0);
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  struct termios initial_ = {};
};

std::unique_ptr<TerminalConsole> ConsoleOn(const Pty& pty) {
  return std::make_unique<TerminalConsole>(
      std::make_unique<PosixTerminalDevice>(pty.slave(), pty.slave()), TerminalCaps::Ansi(),
      "UTF-8");
}

const std::string kRestoreSequence =
    std::string(escape::kAttributesOff) + std::string(escape::kKeypadLocal);

TEST(PosixTerminalDevice, RawModeKeepsSignalsAndIsRestored) {
  Pty pty;
  {
    PosixTerminalDevice device(pty.slave(), pty.slave());
    EXPECT_TRUE(device.input_is_terminal());
    EXPECT_TRUE(device.output_is_terminal());
    struct termios raw = {};
    ASSERT_EQ(tcgetattr(pty.slave(), &raw), 0);
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | IEXTEN), 0u);
    EXPECT_NE(raw.c_lflag & ISIG, 0u);            // Ctrl+C still interrupts
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);  // Enter is 13; Ctrl+S is a key
    EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);  // Ctrl+Z is a key
    EXPECT_EQ(raw.c_cc[VINTR], pty.initial().c_cc[VINTR]);
    device.HandBack();
    pty.ExpectRestored();
    device.TakeOver();
    ASSERT_EQ(tcgetattr(pty.slave(), &raw), 0);
    EXPECT_EQ(raw.c_lflag & ICANON, 0u);
  }
  pty.ExpectRestored();
}

TEST(PosixTerminalDevice, KeysTypedBeforeAreKeptAndSilenceTimesOut) {
  Pty pty;
  ASSERT_EQ(write(pty.master(), "ab", 2), 2);
  PosixTerminalDevice device(pty.slave(), pty.slave());
  uint8_t byte = 0;
  ASSERT_EQ(device.Read(&byte, 2000), TerminalDevice::ReadResult::kByte);
  EXPECT_EQ(byte, 'a');
  ASSERT_EQ(device.Read(&byte, 2000), TerminalDevice::ReadResult::kByte);
  EXPECT_EQ(byte, 'b');
  EXPECT_EQ(device.Read(&byte, 20), TerminalDevice::ReadResult::kTimeout);
  ASSERT_EQ(write(pty.master(), "\r", 1), 1);
  ASSERT_EQ(device.Read(&byte, -1), TerminalDevice::ReadResult::kByte);
  EXPECT_EQ(byte, '\r');  // not turned into a line feed
  pty.HangUp();
  EXPECT_EQ(device.Read(&byte, -1), TerminalDevice::ReadResult::kEnd);
}

TEST(PosixTerminalDevice, SizeIsReadAgainAfterAResize) {
  Pty pty;
  PosixTerminalDevice device(pty.slave(), pty.slave());
  EXPECT_EQ(device.Size().columns, 80);
  EXPECT_EQ(device.Size().rows, 25);
  struct winsize size = {};
  size.ws_col = 40;
  size.ws_row = 2;
  ASSERT_EQ(ioctl(pty.master(), TIOCSWINSZ, &size), 0);
  raise(SIGWINCH);  // the terminal would send it to its foreground process group
  EXPECT_EQ(device.Size().columns, 40);
  EXPECT_EQ(device.Size().rows, 2);
}

TEST(PosixTerminalDevice, FileSizeLimitGivesAWriteErrorNotAKill) {
  testing::ScratchDir scratch;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    PosixTerminalDevice device(null, null);
    struct rlimit limit = {10, 10};
    setrlimit(RLIMIT_FSIZE, &limit);
    const int fd = open("big", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string bytes(100, 'x');
    const ssize_t first = write(fd, bytes.data(), bytes.size());  // short: 10 bytes
    const ssize_t second = write(fd, bytes.data(), bytes.size());
    _exit(first == 10 && second == -1 && errno == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TerminalConsoleOnPty, BoldIsEndedAndModesRestoredOnTheWayOut) {
  Pty pty;
  {
    std::unique_ptr<TerminalConsole> console = ConsoleOn(pty);
    console->HighIntensity();
    console->ClearScreen();
    console->PlaceCursor(49, 2);
    console->Write("x");
  }
  const std::string out = pty.Drain();
  const std::string expected_start = std::string(escape::kKeypadTransmit) +
                                     std::string(escape::kBold) +
                                     std::string(escape::kClearScreen) + "\x1b[2;49Hx";
  EXPECT_EQ(out.substr(0, expected_start.size()), expected_start);
  ASSERT_GE(out.size(), kRestoreSequence.size());
  EXPECT_EQ(out.substr(out.size() - kRestoreSequence.size()), kRestoreSequence);
  pty.ExpectRestored();
}

TEST(TerminalConsoleOnPty, FailureMessageComesAfterTheRestoreAndStays) {
  Pty pty;
  std::unique_ptr<TerminalConsole> console = ConsoleOn(pty);
  console->HighIntensity();
  EXPECT_THROW(console->Fail(5, kSite), ProcessEnd);
  // Restored already, before the console goes.
  pty.ExpectRestored();
  console.reset();
  const std::string out = pty.Drain();
  const size_t restore = out.find(kRestoreSequence);
  const size_t message = out.find("Runtime error 5 at $00230100");
  ASSERT_NE(restore, std::string::npos);
  ASSERT_NE(message, std::string::npos);
  EXPECT_LT(restore, message);
  // Nothing follows the message that could hide or change it.
  EXPECT_EQ(out.find('\x1b', message), std::string::npos);
}

// Ending signals: the terminal is given back, and the process still ends by the signal.
class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, RestoresTheTerminalAndEndsByTheSignal) {
  Pty pty;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct rlimit no_core = {0, 0};  // SIGQUIT and SIGABRT would leave a core file
    setrlimit(RLIMIT_CORE, &no_core);
    try {
      std::unique_ptr<TerminalConsole> console = ConsoleOn(pty);
      console->HighIntensity();
      console->Write("ready");
      console->ReadKey();  // waits: the signal comes here
    } catch (...) {
    }
    _exit(99);
  }
  const std::string before = pty.ReadUntil("ready");
  ASSERT_NE(before.find("ready"), std::string::npos);
  ASSERT_EQ(kill(child, GetParam()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), GetParam());
  EXPECT_NE(pty.Drain().find(kRestoreSequence), std::string::npos);
  pty.ExpectRestored();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Held interruptions: while a file is written, SIGINT, SIGTERM and SIGHUP are only
// noted; once allowed, the terminal is given back and the process ends by the signal.
class HeldEndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(HeldEndingSignal, EndsByTheSignalOnlyWhenAllowed) {
  Pty pty;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::unique_ptr<TerminalConsole> console = ConsoleOn(pty);
    console->HighIntensity();
    console->DeferInterruptions();
    raise(GetParam());
    if (!console->InterruptionPending()) _exit(98);
    console->Write("still here");
    console->AllowInterruptions();
    _exit(99);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), GetParam());
  const std::string out = pty.Drain();
  const size_t written = out.find("still here");
  ASSERT_NE(written, std::string::npos);
  EXPECT_NE(out.find(kRestoreSequence, written), std::string::npos);
  pty.ExpectRestored();
}

INSTANTIATE_TEST_SUITE_P(Signals, HeldEndingSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(HeldEndingSignals, ScriptedRunsHoldOnlyInterruptionsAndIgnoredOnesStayIgnored) {
  struct Case {
    int signal;
    bool ignored_before;  // inherited as ignored, as under nohup
    const char* output;   // what the process wrote before it ended
    int ended_by;         // the signal that ended it, or 0 for exit status 0
  } cases[] = {
      {SIGTERM, false, "raised held ", SIGTERM},
      {SIGQUIT, false, "raised held ", SIGQUIT},  // held like SIGINT
      {SIGHUP, true, "raised ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(sigabbrev_np(c.signal));
    int input[2], output[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(output), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      struct rlimit no_core = {0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      if (c.ignored_before) signal(c.signal, SIG_IGN);
      TerminalConsole console(std::make_unique<PosixTerminalDevice>(input[0], output[1]),
                              TerminalCaps::Ansi(), "UTF-8");
      console.DeferInterruptions();
      raise(c.signal);
      console.Write("raised ");
      if (console.InterruptionPending()) console.Write("held ");
      console.AllowInterruptions();
      _exit(0);
    }
    close(output[1]);
    std::string out;
    char buffer[64];
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) {
      out.append(buffer, static_cast<size_t>(n));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(out, c.output);
    if (c.ended_by != 0) {
      ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
      EXPECT_EQ(WTERMSIG(status), c.ended_by);
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    for (const int fd : {input[0], input[1], output[0]}) close(fd);
  }
}

// A stop and a continue under a shell: while the job is stopped the shell puts its
// own mode on the terminal (line editing, Enter as a line feed), and the program
// must take raw mode again when continued, whether or not it could give the
// terminal back first.
struct StopCase {
  int signal;
  bool restored_while_stopped;  // the program gave the terminal back before it stopped
};

class StopAndContinue : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopAndContinue, RawModeIsTakenAgainOverTheShellsMode) {
  constexpr std::string_view kResume = "<resume>";
  Pty pty;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A group of its own whose parent, the test, is in the same session, as a
    // shell's job is: the group is not orphaned, so SIGTSTP stops it rather than
    // being discarded, whatever group the test itself was started in.
    setpgid(0, 0);
    {
      PosixTerminalDevice device(pty.slave(), pty.slave());
      device.SetResumeSequence(kResume);
      device.Write("ready");
      uint8_t byte = 0;
      while (device.Read(&byte, -1) == TerminalDevice::ReadResult::kByte && byte != 'q') {
      }
      device.Write("got q");
    }
    _exit(0);
  }
  setpgid(child, 0);  // as the child does, so neither waits on the other
  ASSERT_NE(pty.ReadUntil("ready").find("ready"), std::string::npos);
  ASSERT_EQ(kill(child, GetParam().signal), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  if (GetParam().restored_while_stopped) pty.ExpectRestored();
  ASSERT_EQ(tcsetattr(pty.slave(), TCSANOW, &pty.initial()), 0);  // the shell's mode
  ASSERT_EQ(kill(child, SIGCONT), 0);
  EXPECT_NE(pty.ReadUntil(kResume).find(kResume), std::string::npos);
  struct termios now = {};
  ASSERT_EQ(tcgetattr(pty.slave(), &now), 0);
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(now.c_iflag & ICRNL, 0u);
  // A key without Enter reaches the program: it reads keys, not lines.
  ASSERT_EQ(write(pty.master(), "q", 1), 1);
  EXPECT_NE(pty.ReadUntil("got q").find("got q"), std::string::npos);
  kill(child, SIGKILL);  // the program may still wait for a line
  ASSERT_EQ(waitpid(child, &status, 0), child);
  pty.ExpectRestored();
}

INSTANTIATE_TEST_SUITE_P(Signals, StopAndContinue,
                         ::testing::Values(StopCase{SIGTSTP, true}, StopCase{SIGSTOP, false}),
                         [](const auto& info) {
                           return std::string(sigabbrev_np(info.param.signal));
                         });

TEST(ContinueSignal, AHandedBackTerminalIsLeftAlone) {
  // A pager, say, has the terminal in the shell's mode; a continue must not take it.
  Pty pty;
  PosixTerminalDevice device(pty.slave(), pty.slave());
  device.SetResumeSequence("<resume>");
  device.HandBack();
  raise(SIGCONT);
  pty.ExpectRestored();
  device.Write("end");
  EXPECT_EQ(pty.ReadUntil("end"), "end");
}

TEST(ContinueSignal, ContinuedInTheBackgroundTheTerminalWaitsForTheForeground) {
  Pty pty;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The program in a session of its own on the terminal, as a shell's job is.
    if (setsid() < 0 || ioctl(pty.slave(), TIOCSCTTY, 0) != 0) _exit(10);
    PosixTerminalDevice device(pty.slave(), pty.slave());
    // Stopped: the shell has its mode on the terminal and keeps the foreground.
    const pid_t shell = fork();
    if (shell == 0) {
      pause();
      _exit(0);
    }
    setpgid(shell, shell);
    tcsetattr(pty.slave(), TCSANOW, &pty.initial());
    if (tcsetpgrp(pty.slave(), shell) != 0) _exit(11);
    raise(SIGCONT);  // bg
    struct termios now = {};
    tcgetattr(pty.slave(), &now);
    const bool left_to_the_shell = (now.c_lflag & ICANON) != 0;
    // fg of a running job, which sends no SIGCONT.
    sigset_t output_stop;
    sigemptyset(&output_stop);
    sigaddset(&output_stop, SIGTTOU);
    sigprocmask(SIG_BLOCK, &output_stop, nullptr);
    tcsetpgrp(pty.slave(), getpgrp());
    sigprocmask(SIG_UNBLOCK, &output_stop, nullptr);
    device.Write("x");
    tcgetattr(pty.slave(), &now);
    const bool taken_in_the_foreground = (now.c_lflag & ICANON) == 0;
    kill(shell, SIGKILL);
    waitpid(shell, nullptr, 0);
    _exit(!left_to_the_shell ? 1 : !taken_in_the_foreground ? 2 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  // 1: raw mode set under the shell; 2: not taken in the foreground.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TerminalConsoleOnPipes, ScriptDrivesKeysAndOutputHasNoEscapes) {
  int input[2], output[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe(output), 0);
  ASSERT_EQ(write(input[1], " 0x\n12\n", 7), 7);
  close(input[1]);
  {
    TerminalConsole console(std::make_unique<PosixTerminalDevice>(input[0], output[1]),
                            TerminalCaps::Ansi(), "UTF-8");
    EXPECT_FALSE(console.ShowsProgress());
    console.HighIntensity();
    console.ClearScreen();
    console.Write("menu");
    console.PlaceCursor(5, 1);
    EXPECT_EQ(console.ReadKey(), ' ');
    EXPECT_EQ(console.ReadKey(), '0');
    EXPECT_EQ(console.ReadKey(), 'x');
    EXPECT_EQ(console.ReadKey(), 13);
    EXPECT_EQ(console.ReadLine(), "12");
    try {
      console.ReadKey();
      ADD_FAILURE() << "no end of input";
    } catch (const ProcessEnd& end) {
      EXPECT_EQ(end.status, kEndOfInputStatus);
    }
  }
  close(output[1]);
  std::string out(256, '\0');
  const ssize_t n = read(output[0], out.data(), out.size());
  ASSERT_GE(n, 0);
  out.resize(static_cast<size_t>(n));
  EXPECT_EQ(out, "menu12\n");
  close(input[0]);
  close(output[0]);
}

}  // namespace
}  // namespace cnid
