#ifndef CNID_CONSOLE_TERMINAL_TERMINAL_DEVICE_H_
#define CNID_CONSOLE_TERMINAL_TERMINAL_DEVICE_H_

// The thin device layer under the terminal console: bytes in with a timeout,
// bytes out, the screen size, and the terminal's modes. The console above it
// knows escape sequences and character sets; this layer knows file descriptors,
// termios and signals, and nothing about what the bytes mean.

#include <signal.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cnid {

/// The size of the screen in columns and rows.
struct ScreenSize {
  int columns = 80;
  int rows = 25;
};

/// Bytes to and from the user. Implemented over the process's standard input
/// and output (PosixTerminalDevice) and, in tests, over memory.
class TerminalDevice {
 public:
  enum class ReadResult : uint8_t { kByte, kTimeout, kEnd };

  virtual ~TerminalDevice() = default;

  /// Keys come from a terminal in raw mode, not from a pipe or a file.
  virtual bool input_is_terminal() const = 0;
  /// Output goes to a terminal, where somebody watches it.
  virtual bool output_is_terminal() const = 0;

  /// Waits for one input byte, at most `timeout_ms` milliseconds (negative: as
  /// long as it takes). kEnd: the input has ended (a closed pipe, a hangup).
  virtual ReadResult Read(uint8_t* byte, int timeout_ms) = 0;
  /// Writes all of `bytes`, with one write where the system takes them all.
  /// Errors are dropped: there is nowhere left to report them.
  virtual void Write(std::string_view bytes) = 0;
  /// The screen size now; 80 by 25 when the terminal does not say.
  virtual ScreenSize Size() = 0;

  /// What HandBack sends to the output terminal after the modes: the
  /// attributes off and the keypad back in the shell's mode.
  virtual void SetRestoreSequence(std::string_view bytes) = 0;
  /// What the terminal gets when the process, stopped and continued, takes it
  /// again: the keypad and the attributes as the program had them.
  virtual void SetResumeSequence(std::string_view /*bytes*/) {}
  /// Gives the terminal back as it was found: its modes, then the restore
  /// sequence. Safe to call again; nothing happens the second time.
  virtual void HandBack() = 0;
  /// Takes the terminal again after HandBack: raw keys.
  virtual void TakeOver() = 0;

  /// Holds SIGINT, SIGTERM, SIGHUP and SIGQUIT from now on: such a signal is only noted,
  /// and the process goes on, until AllowEndingSignals. A device that does not
  /// own the process's signals (a test's) holds nothing.
  virtual void HoldEndingSignals() {}
  /// True once a held signal has come.
  virtual bool EndingSignalHeld() const { return false; }
  /// Stops holding; a signal held meanwhile ends the process now, as it would
  /// have when it came.
  virtual void AllowEndingSignals() {}
};

/// The terminal modes of the process, and their restoration on every way out.
///
/// While armed, the guard has the input terminal in raw mode: no echo, no line
/// editing, CR arriving as CR, Ctrl+S, Ctrl+Q, Ctrl+V, Ctrl+O, Ctrl+Z and Ctrl+\ (28)
/// arriving as keys, but Ctrl+C still sending its signal. It restores the
/// saved modes, and writes the restore sequence to the output terminal:
///  - on Restore() and in its destructor;
///  - in an atexit handler, should the process end through exit() past it;
///  - on SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE and SIGABRT (an uncaught
///    exception), whose handlers do only
///    that (tcsetattr and write, both async-signal-safe), then put the default
///    action back and raise the signal again: the process still ends by it.
///    A signal that the process inherited as ignored stays ignored.
/// A terminal that stopped reading gets no sequence: the way out never hangs.
/// On SIGTSTP it restores the modes before the process stops. On every SIGCONT
/// (after SIGTSTP or SIGSTOP, which gives no chance to restore anything) it takes
/// raw mode again, with the resume sequence, since the shell put its own mode on
/// the terminal meanwhile; a process continued in the background leaves the
/// terminal to the shell and takes it at its next read or write from the foreground.
/// The handlers are installed whether or not the descriptors are terminals, so
/// that a scripted run ends the same way.
///
/// While ending signals are held (HoldEndingSignals), SIGINT, SIGTERM, SIGHUP and
/// SIGQUIT only note their number, the first that came; AllowEndingSignals raises it
/// again, and the process ends as above. That is how a generation keeps every
/// record it made: it looks for a held signal between two numbers, writes out
/// and closes its file, and only then lets the signal end the process.
/// It also ignores SIGXFSZ, so that a file size limit makes a write fail (a
/// run-time failure) instead of killing the process, and notes SIGWINCH so that
/// the screen size is read again.
///
/// What the signal handlers need lives in the process's one global record; so
/// only one guard is armed at a time, and a second one stays unarmed. Move-only:
/// the moved-from guard is unarmed and restores nothing.
class RawModeGuard {
 public:
  /// The signal actions that an armed guard replaces and puts back.
  static constexpr size_t kSavedActions = 10;

  RawModeGuard() = default;
  /// Arms the guard: `input_fd` goes into raw mode if it is a terminal, and
  /// `output_fd` (or -1) receives the restore sequence.
  RawModeGuard(int input_fd, int output_fd);
  ~RawModeGuard();
  RawModeGuard(const RawModeGuard&) = delete;
  RawModeGuard& operator=(const RawModeGuard&) = delete;
  RawModeGuard(RawModeGuard&& other) noexcept;
  RawModeGuard& operator=(RawModeGuard&& other) noexcept;

  bool armed() const { return armed_; }
  /// At most 127 bytes; a longer sequence is refused and the old one kept.
  void SetRestoreSequence(std::string_view bytes);
  /// Likewise for the sequence written when raw mode is taken again after a stop.
  void SetResumeSequence(std::string_view bytes);
  /// Restores the saved modes and writes the restore sequence, once.
  void Restore();
  /// Raw mode again after Restore.
  void Reenter();
  /// Takes raw mode again, with the resume sequence, if a continue in the
  /// background left that to do and the process is in the foreground now.
  static void TakeAgainIfOwed();
  /// True once if SIGWINCH came since the last call.
  static bool TakeResize();

  /// Holds SIGINT, SIGTERM, SIGHUP and SIGQUIT until AllowEndingSignals (see above).
  /// One hold at a time: holds do not nest.
  void HoldEndingSignals();
  /// True once a held signal has come.
  static bool EndingSignalHeld();
  /// Stops holding. A signal held meanwhile is raised again here and ends the
  /// process; otherwise this returns.
  void AllowEndingSignals();

 private:
  void Release() noexcept;

  bool armed_ = false;
  struct sigaction previous_[kSavedActions] = {};
};

/// The process's standard input and output (or any two descriptors).
/// Constructing it puts the input terminal into raw mode at once, so that keys
/// typed from then on are neither echoed nor lost; keys typed before stay in
/// the terminal's queue and are read in order.
class PosixTerminalDevice : public TerminalDevice {
 public:
  PosixTerminalDevice(int input_fd, int output_fd);

  bool input_is_terminal() const override { return input_is_terminal_; }
  bool output_is_terminal() const override { return output_is_terminal_; }
  ReadResult Read(uint8_t* byte, int timeout_ms) override;
  void Write(std::string_view bytes) override;
  ScreenSize Size() override;
  void SetRestoreSequence(std::string_view bytes) override { guard_.SetRestoreSequence(bytes); }
  void SetResumeSequence(std::string_view bytes) override { guard_.SetResumeSequence(bytes); }
  void HandBack() override { guard_.Restore(); }
  void TakeOver() override { guard_.Reenter(); }
  void HoldEndingSignals() override { guard_.HoldEndingSignals(); }
  bool EndingSignalHeld() const override { return RawModeGuard::EndingSignalHeld(); }
  void AllowEndingSignals() override { guard_.AllowEndingSignals(); }

 private:
  void ReadSize();

  int input_fd_;
  int output_fd_;
  bool input_is_terminal_;
  bool output_is_terminal_;
  RawModeGuard guard_;
  ScreenSize size_;
  uint8_t buffer_[256];
  size_t buffered_ = 0;
  size_t next_ = 0;
  bool ended_ = false;
};

}  // namespace cnid

#endif  // CNID_CONSOLE_TERMINAL_TERMINAL_DEVICE_H_
