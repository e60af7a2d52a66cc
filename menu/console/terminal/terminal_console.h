#ifndef CNID_CONSOLE_TERMINAL_TERMINAL_CONSOLE_H_
#define CNID_CONSOLE_TERMINAL_TERMINAL_CONSOLE_H_

// The console on a real terminal, or on the pipes and files that stand in for
// one.
//
// Screen. When standard output is a terminal that can place its cursor, the
// console draws as the original text console did: clear, cursor placing, bold
// as high intensity, all through the terminal's terminfo strings. The cursor is
// tracked in GBK bytes (one column per byte), which a UTF-8 terminal honours
// because a Chinese character takes two columns there as its two bytes do.
//
// Plain output. When standard output is a pipe, a file or a dumb terminal, no
// escape sequence is written at all and the output reads as a transcript:
// clear screen ends a started line and leaves one blank line between screens;
// place cursor and high intensity do nothing; a line read is echoed with its
// line end; ShowsProgress() is false.
//
// Keys. When standard input is a terminal it is in raw mode from the moment the
// console exists, and key sequences are decoded into the IBM PC keys of the
// original console (console/terminal/key_decoder.h). When it is a pipe or a file, keys
// and lines are its bytes, read one by one so that a script can drive the
// program (`printf ' 0x' | cnid`): "\r", "\n" or the pair "\r\n" is one Enter
// (13) and ends a line; there are no special keys. Either way typed text is
// converted from the terminal's character set to GBK (text/charset_converter.h). The
// end of input ends the process as an interruption would: ProcessEnd with
// kEndOfInputStatus (130); a last line without its line end is still read.
//
// Restoring. The terminal's modes and attributes are given back by the
// destructor, before the message of a run-time failure stop, around a pager,
// at exit, on the ending signals and while stopped (console/terminal/terminal_device.h).
// The interruptions that DeferInterruptions holds are SIGINT, SIGTERM, SIGHUP and
// SIGQUIT, held and raised again by the device whether or not it is a terminal.
// RunBatchAndWait holds them too, until the batch has run to its end.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/charset_converter.h"
#include "menu/console/console.h"
#include "menu/console/terminal/key_decoder.h"
#include "menu/console/terminal/terminal_caps.h"
#include "menu/console/terminal/terminal_device.h"

namespace cnid {

class LineEditor;

class TerminalConsole : public Console {
 public:
  /// Takes over standard input and output. Construct it first thing in main():
  /// from then on typed keys are kept for the program and not echoed.
  TerminalConsole();
  /// The console over `device`, for a terminal with `caps` that shows `codeset`.
  TerminalConsole(std::unique_ptr<TerminalDevice> device, TerminalCaps caps,
                  const std::string& codeset);
  /// Ends a started line, then gives the terminal back.
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void HighIntensity() override;
  void ClearScreen() override;
  void PlaceCursor(int column, int row) override;
  void Write(std::string_view gbk) override;
  void EndLine() override;
  uint8_t ReadKey() override;
  std::string ReadLine() override;
  LocalDate Today() override;
  void RunBatchAndWait(std::string_view name, std::string_view content) override;
  void BeginUpdate() override;
  void EndUpdate() override;
  bool ShowsProgress() const override { return screen_; }
  void DeferInterruptions() override { device_->HoldEndingSignals(); }
  bool InterruptionPending() const override { return device_->EndingSignalHeld(); }
  void AllowInterruptions() override { device_->AllowEndingSignals(); }
  [[noreturn]] void Fail(int number, FailSite site) override;

 private:
  struct Parts;
  explicit TerminalConsole(Parts parts);

  /// The next key; empty at the end of input.
  std::optional<KeyPress> NextKey();
  bool ReadRawKeys();
  bool ReadPlainKeys();
  /// Queues ordinary bytes typed in the terminal's character set, as GBK.
  void QueueTyped(std::string_view bytes);
  void QueueHeldAsTyped();
  [[noreturn]] void EndOfInput();
  /// Takes the terminal again after a pager had it: raw keys, keypad, bold.
  void TakeBack();
  /// The keypad and attributes of the program's mode, as sequences to send.
  std::string ResumeSequence() const;

  std::string ReadEditedLine();
  std::string ReadPlainLine();
  /// Shows the edited line from its first column, cursor at its edit position.
  void RenderLine(const std::string& text, size_t position);
  /// The echo of a line that was not shown while typed, with its line end.
  void EchoLine(std::string_view text);

  /// Appends a text (GBK) and moves the tracked cursor over it.
  void AppendText(std::string_view gbk);
  /// Ends a character left incomplete by the last Write.
  void FinishText();
  void AppendLineEnd();
  void Flush();
  void WriteNow(std::string_view gbk_line);

  std::unique_ptr<TerminalDevice> device_;
  TerminalCaps caps_;
  bool screen_;     // output draws screens with escape sequences
  bool raw_keys_;   // input is a terminal in raw mode
  bool keypad_on_;  // the keypad sends its application sequences
  CharsetConverter to_terminal_;
  CharsetConverter from_terminal_;
  KeyDecoder decoder_;

  std::deque<KeyPress> keys_;
  std::optional<uint8_t> pending_extended_;  // the code after the 0 of a special key
  bool skip_line_feed_ = false;  // plain input: a "\n" right after "\r" is the same line end

  std::string out_;
  int update_depth_ = 0;
  bool bold_ = false;

  // The cursor as this console moved it. In plain output only column_ counts:
  // the bytes since the last line end.
  int column_ = 1;  // may be columns + 1: the last column was written, the wrap is pending
  int row_ = 1;
  // The edited line's first position and how many bytes of it are shown.
  int line_column_ = 1;
  int line_row_ = 1;
  size_t line_shown_ = 0;
  // Plain output: nothing was written since the last clear.
  bool screen_empty_ = true;
};

}  // namespace cnid

#endif  // CNID_CONSOLE_TERMINAL_TERMINAL_CONSOLE_H_
