#include "menu/console/terminal/terminal_device.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/base/retry_on_interrupt.h"

namespace cnid {

namespace {

// The signals after which the terminal is given back before the process ends.
// SIGABRT: an exception that nobody catches ends the program through abort().
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT};
constexpr size_t kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
// previous_ slots: the ending signals, then SIGXFSZ, SIGWINCH, SIGTSTP and SIGCONT.
constexpr size_t kXfszSlot = kEndingSignalCount;
constexpr size_t kWinchSlot = kEndingSignalCount + 1;
constexpr size_t kStopSlot = kEndingSignalCount + 2;
constexpr size_t kContinueSlot = kEndingSignalCount + 3;
static_assert(kContinueSlot < RawModeGuard::kSavedActions);

// The program's one global: what a signal handler needs to give the terminal
// back. Written by the armed RawModeGuard with the signals blocked, read by the
// handlers and the atexit backstop.
struct RestoreRecord {
  volatile sig_atomic_t armed = 0;    // a guard owns the record
  volatile sig_atomic_t pending = 0;  // modes or attributes changed and not yet restored
  // The program is to take the terminal again once its process group is in the
  // terminal's foreground: a continue found it in the background.
  volatile sig_atomic_t owed = 0;
  volatile sig_atomic_t resized = 0;  // SIGWINCH came
  volatile sig_atomic_t holding = 0;  // SIGINT, SIGTERM, SIGHUP and SIGQUIT are held
  volatile sig_atomic_t held = 0;     // the first of them that came while holding, or 0
  int input_fd = -1;                  // the terminal whose modes were changed, or -1
  int output_fd = -1;                 // the terminal that gets the restore sequence, or -1
  struct termios saved = {};
  char sequence[128] = {};
  size_t sequence_length = 0;
  char resume[128] = {};  // written when the terminal is taken again after a stop
  size_t resume_length = 0;
};
RestoreRecord g_restore;

/// Writes to `fd` without ever blocking, and gives up on a terminal that takes
/// nothing for a tenth of a second (a stalled connection), so that the way out
/// never hangs on it. Async-signal-safe: only fcntl, poll and write.
void WritePatiently(int fd, const char* bytes, size_t length) {
  constexpr int kPatienceMs = 100;
  if (fd < 0) return;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return;
  size_t done = 0;
  while (done < length) {
    const ssize_t n = write(fd, bytes + done, length - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    struct pollfd room = {fd, POLLOUT, 0};
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || poll(&room, 1, kPatienceMs) <= 0) {
      break;
    }
  }
  fcntl(fd, F_SETFL, flags);
}

/// Async-signal-safe: only tcsetattr, fcntl, poll and write.
void RestoreNow() {
  g_restore.owed = 0;
  if (!g_restore.pending) return;
  g_restore.pending = 0;
  if (g_restore.input_fd >= 0) tcsetattr(g_restore.input_fd, TCSANOW, &g_restore.saved);
  WritePatiently(g_restore.output_fd, g_restore.sequence, g_restore.sequence_length);
}

/// The signals that a person or a system sends to stop a program, which may wait
/// until the work in hand has put its results in order (RawModeGuard::HoldEndingSignals).
constexpr bool IsHoldable(int signal_number) {
  return signal_number == SIGINT || signal_number == SIGTERM || signal_number == SIGHUP ||
         signal_number == SIGQUIT;
}

extern "C" void OnEndingSignal(int signal_number) {
  if (g_restore.holding && IsHoldable(signal_number)) {
    // Only noted: AllowEndingSignals raises it again once the file is closed.
    if (!g_restore.held) g_restore.held = signal_number;
    return;
  }
  const int saved_errno = errno;
  RestoreNow();
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  // Blocked while this handler runs; delivered with its default action on return.
  raise(signal_number);
  errno = saved_errno;
}

extern "C" void OnResize(int) { g_restore.resized = 1; }

extern "C" void RestoreAtExit() { RestoreNow(); }

/// SIGTSTP (kill -TSTP; the suspend key is off): the shell gets its terminal back
/// in normal mode while the program is stopped; OnContinue takes it again.
extern "C" void OnStop(int signal_number) {
  const int saved_errno = errno;
  if (g_restore.pending) {
    RestoreNow();
    g_restore.owed = 1;
  }
  struct sigaction stop = {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction mine = {};
  sigaction(signal_number, &stop, &mine);
  // Blocked while this handler runs: unblocking it stops the process right here.
  raise(signal_number);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  sigset_t handler_mask;
  sigprocmask(SIG_UNBLOCK, &just_this, &handler_mask);
  // Continued: SIGCONT, blocked until this handler returns, runs OnContinue next.
  sigprocmask(SIG_SETMASK, &handler_mask, nullptr);
  sigaction(signal_number, &mine, nullptr);
  errno = saved_errno;
}

void ApplyRawMode();

/// Puts the terminal back in the program's mode (raw keys, then the resume sequence:
/// the keypad and the attributes as the program had them) if the program holds it
/// or is owed it. Only a process in the terminal's foreground may set its modes:
/// from the background the change would land under the shell (or stop the process
/// by SIGTTOU), so there it stays owed until the process is brought forward.
/// Async-signal-safe: only tcgetpgrp, getpgrp, tcsetattr, fcntl, poll and write.
void TakeAgain() {
  if (!g_restore.pending && !g_restore.owed) return;
  if (g_restore.input_fd >= 0) {
    // A terminal without job control (not the controlling one) names no group.
    const pid_t foreground = tcgetpgrp(g_restore.input_fd);
    if (foreground > 0 && foreground != getpgrp()) {
      g_restore.owed = 1;
      return;
    }
    ApplyRawMode();
  }
  g_restore.owed = 0;
  WritePatiently(g_restore.output_fd, g_restore.resume, g_restore.resume_length);
  g_restore.pending = 1;
}

/// SIGCONT, after any stop: the shell that had the terminal meanwhile set its own
/// mode on it (line editing, Enter as a line feed), whether or not the program gave
/// it back first; a SIGSTOP gives the program no chance to. Nothing on the screen
/// was lost, so nothing is drawn.
extern "C" void OnContinue(int) {
  const int saved_errno = errno;
  TakeAgain();
  errno = saved_errno;
}

void ApplyRawMode() {
  struct termios raw = g_restore.saved;
  // CR arrives as CR (Enter is 13); Ctrl+S and Ctrl+Q are keys, not flow control.
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  // Keys one by one and unechoed; Ctrl+V and Ctrl+O are keys (IEXTEN). ISIG stays:
  // Ctrl+C still sends its signal.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  // Ctrl+C must not throw away output still on its way to the screen: what the
  // program showed last (the progress of an interrupted generation) stays shown.
  raw.c_lflag |= NOFLSH;
  // Ctrl+Z is a key of the line editor, not a stop; Ctrl+\ is the byte 28, not a quit.
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSANOW, not TCSAFLUSH: keys typed before now stay queued.
  tcsetattr(g_restore.input_fd, TCSANOW, &raw);
}

/// Blocks every signal for the life of the object: the record is never seen half-written.
class SignalBlock {
 public:
  SignalBlock() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous_);
  }
  ~SignalBlock() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t previous_;
};

void Install(int signal_number, void (*handler)(int), int flags, struct sigaction* previous) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigfillset(&action.sa_mask);
  sigaction(signal_number, &action, previous);
}

}  // namespace

RawModeGuard::RawModeGuard(int input_fd, int output_fd) {
  SignalBlock block;
  if (g_restore.armed) return;  // another guard holds the terminal
  armed_ = true;
  g_restore.armed = 1;
  g_restore.input_fd = -1;
  if (input_fd >= 0 && isatty(input_fd) && tcgetattr(input_fd, &g_restore.saved) == 0) {
    g_restore.input_fd = input_fd;
    ApplyRawMode();
  }
  g_restore.output_fd = output_fd;
  g_restore.sequence_length = 0;
  g_restore.pending = 1;
  g_restore.resized = 0;

  static bool at_exit_registered = false;
  if (!at_exit_registered) at_exit_registered = std::atexit(RestoreAtExit) == 0;

  for (size_t i = 0; i < kEndingSignalCount; ++i) {
    Install(kEndingSignals[i], OnEndingSignal, 0, &previous_[i]);
    // A signal that the process inherited as ignored (nohup, a background job) stays ignored.
    if (previous_[i].sa_handler == SIG_IGN) sigaction(kEndingSignals[i], &previous_[i], nullptr);
  }
  // A file size limit must make the write fail, not kill the process.
  Install(SIGXFSZ, SIG_IGN, 0, &previous_[kXfszSlot]);
  Install(SIGWINCH, OnResize, SA_RESTART, &previous_[kWinchSlot]);
  Install(SIGTSTP, OnStop, SA_RESTART, &previous_[kStopSlot]);
  // A job started where stops are ignored (without job control) is never stopped.
  if (previous_[kStopSlot].sa_handler == SIG_IGN) {
    sigaction(SIGTSTP, &previous_[kStopSlot], nullptr);
  }
  Install(SIGCONT, OnContinue, SA_RESTART, &previous_[kContinueSlot]);
}

RawModeGuard::~RawModeGuard() { Release(); }

RawModeGuard::RawModeGuard(RawModeGuard&& other) noexcept
    : armed_(std::exchange(other.armed_, false)) {
  std::memcpy(previous_, other.previous_, sizeof previous_);
}

RawModeGuard& RawModeGuard::operator=(RawModeGuard&& other) noexcept {
  if (this != &other) {
    Release();
    armed_ = std::exchange(other.armed_, false);
    std::memcpy(previous_, other.previous_, sizeof previous_);
  }
  return *this;
}

void RawModeGuard::Release() noexcept {
  if (!armed_) return;
  Restore();
  SignalBlock block;
  for (size_t i = 0; i < kEndingSignalCount; ++i) {
    sigaction(kEndingSignals[i], &previous_[i], nullptr);
  }
  sigaction(SIGXFSZ, &previous_[kXfszSlot], nullptr);
  sigaction(SIGWINCH, &previous_[kWinchSlot], nullptr);
  sigaction(SIGTSTP, &previous_[kStopSlot], nullptr);
  sigaction(SIGCONT, &previous_[kContinueSlot], nullptr);
  g_restore.holding = 0;
  g_restore.held = 0;
  g_restore.armed = 0;
  armed_ = false;
}

// The guard's state is the terminal's and the process's, not the object's.
// NOLINTNEXTLINE(readability-make-member-function-const)
void RawModeGuard::SetRestoreSequence(std::string_view bytes) {
  if (!armed_ || bytes.size() > sizeof g_restore.sequence - 1) return;
  SignalBlock block;
  std::memcpy(g_restore.sequence, bytes.data(), bytes.size());
  g_restore.sequence_length = bytes.size();
}

// The guard's state is the terminal's and the process's, not the object's.
// NOLINTNEXTLINE(readability-make-member-function-const)
void RawModeGuard::SetResumeSequence(std::string_view bytes) {
  if (!armed_ || bytes.size() > sizeof g_restore.resume - 1) return;
  SignalBlock block;
  std::memcpy(g_restore.resume, bytes.data(), bytes.size());
  g_restore.resume_length = bytes.size();
}

// The guard's state is the terminal's and the process's, not the object's.
// NOLINTNEXTLINE(readability-make-member-function-const)
void RawModeGuard::Restore() {
  if (!armed_) return;
  SignalBlock block;
  RestoreNow();
}

// The guard's state is the terminal's and the process's, not the object's.
// NOLINTNEXTLINE(readability-make-member-function-const)
void RawModeGuard::Reenter() {
  if (!armed_) return;
  SignalBlock block;
  if (g_restore.pending) return;
  if (g_restore.input_fd >= 0) ApplyRawMode();
  g_restore.pending = 1;
}

void RawModeGuard::TakeAgainIfOwed() {
  if (!g_restore.owed) return;
  SignalBlock block;
  TakeAgain();
}

bool RawModeGuard::TakeResize() {
  if (!g_restore.resized) return false;
  g_restore.resized = 0;
  return true;
}

void RawModeGuard::HoldEndingSignals() {
  if (armed_) g_restore.holding = 1;
}

bool RawModeGuard::EndingSignalHeld() { return g_restore.held != 0; }

void RawModeGuard::AllowEndingSignals() {
  if (!armed_) return;
  // From here on a signal ends the process at once; one that came before is
  // raised again, so the process ends by it as if it had come now.
  g_restore.holding = 0;
  const int held = g_restore.held;
  if (held == 0) return;
  g_restore.held = 0;
  raise(held);
}

PosixTerminalDevice::PosixTerminalDevice(int input_fd, int output_fd)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      input_is_terminal_(isatty(input_fd) == 1),
      output_is_terminal_(isatty(output_fd) == 1),
      guard_(input_fd, output_is_terminal_ ? output_fd : -1) {
  ReadSize();
}

TerminalDevice::ReadResult PosixTerminalDevice::Read(uint8_t* byte, int timeout_ms) {
  if (next_ < buffered_) {
    *byte = buffer_[next_++];
    return ReadResult::kByte;
  }
  if (ended_) return ReadResult::kEnd;
  RawModeGuard::TakeAgainIfOwed();
  for (;;) {
    if (timeout_ms >= 0) {
      struct pollfd wanted = {input_fd_, POLLIN, 0};
      if (RetryOnInterrupt([&] { return poll(&wanted, 1, timeout_ms); }) == 0) {
        return ReadResult::kTimeout;
      }
    }
    const ssize_t n = RetryOnInterrupt([&] { return read(input_fd_, buffer_, sizeof buffer_); });
    if (n > 0) {
      buffered_ = static_cast<size_t>(n);
      next_ = 1;
      *byte = buffer_[0];
      return ReadResult::kByte;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Standard input was left non-blocking by whoever started us: wait for it.
      struct pollfd wanted = {input_fd_, POLLIN, 0};
      RetryOnInterrupt([&] { return poll(&wanted, 1, -1); });
      continue;
    }
    ended_ = true;  // end of file, or a terminal that hung up
    return ReadResult::kEnd;
  }
}

void PosixTerminalDevice::Write(std::string_view bytes) {
  RawModeGuard::TakeAgainIfOwed();
  while (!bytes.empty()) {
    if (RawModeGuard::EndingSignalHeld()) {
      // A terminal that stopped reading (a stalled connection) would hold the
      // write for good, and the held interruption with it: from now on the
      // terminal gets what it takes at once, so that the work can put its file in
      // order and end.
      WritePatiently(output_fd_, bytes.data(), bytes.size());
      return;
    }
    const ssize_t n = write(output_fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd wanted = {output_fd_, POLLOUT, 0};
      poll(&wanted, 1, -1);
    } else if (n == 0 || errno != EINTR) {
      return;
    }
  }
}

ScreenSize PosixTerminalDevice::Size() {
  if (RawModeGuard::TakeResize()) ReadSize();
  return size_;
}

void PosixTerminalDevice::ReadSize() {
  struct winsize window = {};
  const int fd = output_is_terminal_ ? output_fd_ : input_fd_;
  if (ioctl(fd, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 && window.ws_row > 0) {
    size_ = {window.ws_col, window.ws_row};
  } else {
    size_ = ScreenSize{};
  }
}

}  // namespace cnid
