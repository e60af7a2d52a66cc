#ifndef CNID_CONSOLE_CONSOLE_H_
#define CNID_CONSOLE_CONSOLE_H_

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/local_date.h"

namespace cnid {

/// Thrown to end the process: unwinding closes every open file on the way out to
/// main(), which returns `status`. Only main() catches it.
struct ProcessEnd {
  int status;
};

/// The exit status when the keys run out (end of input), as after Ctrl+C.
inline constexpr int kEndOfInputStatus = 130;

/// Names the step that failed in a run-time failure line: eight hexadecimal digits
/// that stay the same from build to build. Each module defines the codes of its own
/// call sites next to its code: the high half names the screen or file (0x0013 the
/// exit screen, 0x0023 the error report, 0x0033 the generator), the low half the
/// step; TextFile adds 1 for a write and 2 for the close to the code of its creation.
struct FailSite {
  uint32_t code;
};

/// The console and system facilities that every screen, prompt and file uses.
///
/// Texts are GBK bytes; columns and rows count from 1 at the top left, one column
/// per byte, so a Chinese character takes two. Every write is shown at once.
///
/// Two implementations: the real terminal (console/terminal/terminal_console.h) and the
/// virtual screen that tests read cell by cell (console/virtual_console.h).
class Console {
 public:
  virtual ~Console() = default;

  /// Switches every later write and clear to high intensity (bold).
  virtual void HighIntensity() = 0;
  /// Blanks the screen; the cursor goes to column 1, row 1.
  virtual void ClearScreen() = 0;
  /// Moves the cursor; a position outside the screen leaves it where it is.
  virtual void PlaceCursor(int column, int row) = 0;
  /// Writes GBK bytes at the cursor; the cursor ends right after them.
  virtual void Write(std::string_view gbk) = 0;
  /// Cursor to column 1 of the next row, scrolling past the bottom.
  virtual void EndLine() = 0;

  /// One key, no echo. A special key gives 0, and the next read (key or line) gets
  /// its extended code. At the end of input the process ends (ProcessEnd).
  virtual uint8_t ReadKey() = 0;
  /// One echoed, edited line without its line end, at most 254 bytes.
  virtual std::string ReadLine() = 0;

  /// Today's date of the local clock.
  virtual LocalDate Today() = 0;
  /// A clock that only goes forward, whatever is done to the date: what screen
  /// updates are paced by. The system's steady clock unless a console keeps its own.
  virtual std::chrono::steady_clock::time_point MonotonicNow() {
    return std::chrono::steady_clock::now();
  }

  /// Runs the batch file `name` of the current directory and waits for it to end.
  /// `content` is exactly what the program wrote into it, and is what runs: the
  /// file on disk may have been changed meanwhile by someone else.
  virtual void RunBatchAndWait(std::string_view name, std::string_view content) = 0;

  /// Output written between BeginUpdate and EndUpdate may be gathered and shown
  /// at once by EndUpdate: on a terminal, one write for a whole progress update.
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}

  /// False when nobody watches the screen follow the work (output is not a
  /// terminal): live progress updates are then not worth writing.
  virtual bool ShowsProgress() const = 0;

  /// From now on an interruption from outside (SIGINT, SIGTERM, SIGHUP on the
  /// terminal) is held instead of ending the process at once, so that work which
  /// writes a file can stop between two steps and close it whole. Services use
  /// this through InterruptionDeferral (console/interruption_deferral.h). By
  /// default nothing is held and nothing ever interrupts.
  virtual void DeferInterruptions() {}
  /// True once an interruption has come while held.
  virtual bool InterruptionPending() const { return false; }
  /// Stops holding. An interruption held meanwhile ends the process here, as it
  /// would have when it came (on the terminal: by that signal); otherwise this
  /// returns.
  virtual void AllowInterruptions() {}

  /// The run-time failure stop: shows "Runtime error N at $XXXXXXXX" and its call
  /// lines at the cursor, then ends the process with N's low eight bits as status.
  [[noreturn]] virtual void Fail(int number, FailSite site) = 0;

  /// Writes a 32-bit integer in plain decimal.
  void WriteInt(int32_t value);

  /// Reads a whole number: skips blanks and empty lines, takes the next word and
  /// discards the rest of its line. Empty when the word is not a whole number.
  std::optional<int32_t> ReadWholeNumber();

  /// Ends the process with `status` once all output is shown.
  [[noreturn]] void EndProcess(int status);
};

}  // namespace cnid

#endif  // CNID_CONSOLE_CONSOLE_H_
