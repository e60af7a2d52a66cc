#include "menu/console/terminal/terminal_console.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/text/locale_codeset.h"
#include "menu/console/line_editor.h"
#include "menu/console/system/batch_interpreter.h"
#include "menu/console/system/desktop_shell.h"
#include "menu/console/system/runtime_failure.h"

namespace cnid {

namespace {

constexpr std::string_view kScreenLineEnd = "\r\n";
constexpr std::string_view kPlainLineEnd = "\n";

/// The line ends of `text` ("\n") as `line_end`.
std::string WithLineEnds(std::string_view text, std::string_view line_end) {
  std::string result;
  for (char c : text) {
    if (c == '\n') {
      result += line_end;
    } else {
      result += c;
    }
  }
  return result;
}

/// The typed line as it is shown: a control byte of the user's (Tab, Ctrl+N, Ctrl+G,
/// Ctrl+J...) would act on the terminal and put the screen out of step with the
/// line, so it shows as one column of "?".
std::string ShownLine(std::string_view text) {
  constexpr char kControlStandIn = '?';
  std::string shown(text);
  for (char& c : shown) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F) c = kControlStandIn;
  }
  return shown;
}

}  // namespace

// The pieces of the console over standard input and output, made in the order
// that matters: the device first, so that raw mode starts before anything else.
struct TerminalConsole::Parts {
  std::unique_ptr<TerminalDevice> device;
  TerminalCaps caps;
  std::string codeset;
};

TerminalConsole::TerminalConsole()
    : TerminalConsole([] {
        Parts parts;
        parts.device = std::make_unique<PosixTerminalDevice>(STDIN_FILENO, STDOUT_FILENO);
        const char* term = std::getenv("TERM");
        parts.caps = TerminalCaps::FromTerminfo(term != nullptr ? term : "");
        parts.codeset = LocaleCodeset();
        return parts;
      }()) {}

TerminalConsole::TerminalConsole(Parts parts)
    : TerminalConsole(std::move(parts.device), std::move(parts.caps), parts.codeset) {}

TerminalConsole::TerminalConsole(std::unique_ptr<TerminalDevice> device, TerminalCaps caps,
                                 const std::string& codeset)
    : device_(std::move(device)),
      caps_(std::move(caps)),
      screen_(device_->output_is_terminal() && caps_.ShowsScreens()),
      raw_keys_(device_->input_is_terminal()),
      keypad_on_(raw_keys_ && device_->output_is_terminal() && !caps_.keypad_on.empty()),
      to_terminal_(CharsetConverter::ToTerminal(codeset)),
      from_terminal_(CharsetConverter::FromTerminal(codeset)),
      decoder_(caps_.keys != nullptr ? caps_.keys
                                     : std::make_shared<const KeyTable>(CommonKeySequences())) {
  std::string restore;
  if (screen_) restore += caps_.attributes_off;
  if (keypad_on_) {
    restore += caps_.keypad_off;
    device_->Write(caps_.keypad_on);
  }
  device_->SetRestoreSequence(restore);
  device_->SetResumeSequence(ResumeSequence());
}

TerminalConsole::~TerminalConsole() {
  FinishText();
  // The shell's prompt starts on a line of its own.
  if (column_ != 1) AppendLineEnd();
  update_depth_ = 0;
  Flush();
  device_->HandBack();
}

void TerminalConsole::HighIntensity() {
  bold_ = true;
  device_->SetResumeSequence(ResumeSequence());
  if (!screen_) return;
  FinishText();
  out_ += caps_.bold_on;
  Flush();
}

void TerminalConsole::ClearScreen() {
  FinishText();
  if (screen_) {
    out_ += caps_.screen_clear;
    row_ = 1;
  } else if (!screen_empty_) {
    // A transcript: the started line ends, one blank line parts the screens.
    if (column_ != 1) out_ += kPlainLineEnd;
    out_ += kPlainLineEnd;
  }
  column_ = 1;
  screen_empty_ = true;
  Flush();
}

void TerminalConsole::PlaceCursor(int column, int row) {
  if (!screen_) return;
  const ScreenSize size = device_->Size();
  if (column < 1 || column > size.columns || row < 1 || row > size.rows) return;
  FinishText();
  caps_.AppendCursorPosition(&out_, column, row);
  column_ = column;
  row_ = row;
  Flush();
}

void TerminalConsole::Write(std::string_view gbk) {
  AppendText(gbk);
  Flush();
}

void TerminalConsole::EndLine() {
  FinishText();
  AppendLineEnd();
  screen_empty_ = false;
  Flush();
}

uint8_t TerminalConsole::ReadKey() {
  if (pending_extended_) return *std::exchange(pending_extended_, std::nullopt);
  FinishText();
  update_depth_ = 0;
  Flush();
  const std::optional<KeyPress> key = NextKey();
  if (!key) EndOfInput();
  if (!key->special) return key->code;
  pending_extended_ = key->code;
  return 0;
}

std::string TerminalConsole::ReadLine() {
  FinishText();
  update_depth_ = 0;
  Flush();
  return raw_keys_ ? ReadEditedLine() : ReadPlainLine();
}

LocalDate TerminalConsole::Today() { return LocalDateNow(); }

void TerminalConsole::RunBatchAndWait(std::string_view /*name*/, std::string_view content) {
  FinishText();
  update_depth_ = 0;
  Flush();
  // The terminal stays in the program's mode, so that keys typed while the report
  // opens wait in order for the program; only a pager, which runs in the terminal,
  // gets it in its normal mode. An ending signal waits until the batch has run to
  // its end, its last line deleting it, and a pager has been ended.
  device_->HoldEndingSignals();
  PagerTerminal terminal;
  terminal.hand_back = [this] { device_->HandBack(); };
  terminal.take_over = [this] { TakeBack(); };
  terminal.interrupted = [this] { return device_->EndingSignalHeld(); };
  const auto say = [this](std::string_view gbk_line) { WriteNow(gbk_line); };
  SystemDesktopShell shell([this](std::string_view gbk) { return to_terminal_.ConvertWhole(gbk); },
                           say, raw_keys_ && device_->output_is_terminal(), std::move(terminal));
  BatchInterpreter interpreter(shell, say);
  interpreter.Run(content);
  device_->AllowEndingSignals();
}

void TerminalConsole::TakeBack() {
  device_->TakeOver();
  out_ += ResumeSequence();
  Flush();
}

std::string TerminalConsole::ResumeSequence() const {
  std::string sequence;
  if (keypad_on_) sequence += caps_.keypad_on;
  if (screen_ && bold_) sequence += caps_.bold_on;
  return sequence;
}

void TerminalConsole::BeginUpdate() { ++update_depth_; }

void TerminalConsole::EndUpdate() {
  if (update_depth_ > 0 && --update_depth_ == 0) Flush();
}

void TerminalConsole::Fail(int number, FailSite site) {
  FinishText();
  update_depth_ = 0;
  Flush();
  // Modes and attributes first, so that the message stays in normal text after the end.
  device_->HandBack();
  const std::string_view line_end = screen_ ? kScreenLineEnd : kPlainLineEnd;
  device_->Write(
      to_terminal_.ConvertWhole(WithLineEnds(FormatRuntimeFailure(number, site), line_end)));
  column_ = 1;
  throw ProcessEnd{number & 0xFF};
}

std::optional<KeyPress> TerminalConsole::NextKey() {
  while (keys_.empty()) {
    if (!(raw_keys_ ? ReadRawKeys() : ReadPlainKeys())) {
      QueueHeldAsTyped();
      if (keys_.empty()) return std::nullopt;
    }
  }
  const KeyPress key = keys_.front();
  keys_.pop_front();
  return key;
}

bool TerminalConsole::ReadRawKeys() {
  uint8_t byte = 0;
  const int timeout = decoder_.waiting() ? KeyDecoder::kEscapeWaitMs : -1;
  DecodedKeys decoded;
  switch (device_->Read(&byte, timeout)) {
    case TerminalDevice::ReadResult::kEnd:
      // An Esc just before the end still counts.
      for (const KeyPress& key : decoder_.Timeout()) keys_.push_back(key);
      return false;
    case TerminalDevice::ReadResult::kTimeout:
      decoded = decoder_.Timeout();
      break;
    case TerminalDevice::ReadResult::kByte:
      decoded = decoder_.Feed(byte);
      break;
  }
  for (const KeyPress& key : decoded) {
    if (key.special) {
      QueueHeldAsTyped();  // a character cut off by a special key is not completed
      keys_.push_back(key);
    } else {
      const char typed = static_cast<char>(key.code);
      QueueTyped(std::string_view(&typed, 1));
    }
  }
  return true;
}

bool TerminalConsole::ReadPlainKeys() {
  uint8_t byte = 0;
  if (device_->Read(&byte, -1) != TerminalDevice::ReadResult::kByte) return false;
  const char typed = static_cast<char>(byte);
  QueueTyped(std::string_view(&typed, 1));
  return true;
}

void TerminalConsole::QueueTyped(std::string_view bytes) {
  std::string gbk;
  from_terminal_.Convert(bytes, &gbk);
  for (char c : gbk) {
    const auto byte = static_cast<uint8_t>(c);
    if (!raw_keys_) {
      // A script's line ends are Enter; "\r\n" is one of them.
      const bool skip = skip_line_feed_ && byte == '\n';
      skip_line_feed_ = byte == '\r';
      if (skip) continue;
      if (byte == '\n' || byte == '\r') {
        keys_.push_back(OrdinaryKey(key_byte::kEnter));
        continue;
      }
    }
    keys_.push_back(OrdinaryKey(byte));
  }
}

void TerminalConsole::QueueHeldAsTyped() {
  std::string replacement;
  from_terminal_.Finish(&replacement);
  for (char c : replacement) keys_.push_back(OrdinaryKey(static_cast<uint8_t>(c)));
}

void TerminalConsole::EndOfInput() { throw ProcessEnd{kEndOfInputStatus}; }

std::string TerminalConsole::ReadEditedLine() {
  if (screen_) {
    const ScreenSize size = device_->Size();
    if (column_ > size.columns) {
      // The last column is written and the wrap still pending: the line starts below.
      AppendLineEnd();
    }
    // (A screen made smaller since the cursor was placed holds it at its edge.)
    line_column_ = std::min(column_, size.columns);
    line_row_ = std::min(row_, size.rows);
    line_shown_ = 0;
  }
  const auto next_key = [this] {
    // The code of a special key read as a key is the line's first key, typed as a character.
    if (pending_extended_) return OrdinaryKey(*std::exchange(pending_extended_, std::nullopt));
    const std::optional<KeyPress> key = NextKey();
    if (!key) EndOfInput();
    return *key;
  };
  // What the screen shows of the line: a key that changed nothing (a byte past the
  // limit, say, of a long paste) needs no new frame.
  std::string shown_text;
  size_t shown_position = 0;
  const auto show = [&, this](const LineEditor& editor, bool done) {
    if (!done) {
      // Keys already typed are taken first: a pasted or fast text is shown once.
      const bool changed = editor.text() != shown_text || editor.position() != shown_position;
      if (screen_ && keys_.empty() && changed) {
        RenderLine(editor.text(), editor.position());
        shown_text = editor.text();
        shown_position = editor.position();
      }
    } else if (screen_) {
      // The whole line, then the cursor to the first column of the next row, in one write.
      ++update_depth_;
      RenderLine(editor.text(), editor.text().size());
      AppendLineEnd();
      --update_depth_;
      screen_empty_ = false;
      Flush();
    } else {
      EchoLine(ShownLine(editor.text()));
    }
  };
  return EditLine(next_key, show);
}

std::string TerminalConsole::ReadPlainLine() {
  std::string line;
  if (pending_extended_) line += static_cast<char>(*std::exchange(pending_extended_, std::nullopt));
  for (;;) {
    const std::optional<KeyPress> key = NextKey();
    if (!key) {
      if (line.empty()) EndOfInput();
      break;  // the last line of a script, without its line end
    }
    if (key->code == key_byte::kEnter) break;
    if (line.size() < LineEditor::kMaxBytes) line += static_cast<char>(key->code);
  }
  EchoLine(line);
  return line;
}

void TerminalConsole::RenderLine(const std::string& text, size_t position) {
  const ScreenSize size = device_->Size();
  const int64_t columns = size.columns;
  caps_.AppendCursorPosition(&out_, line_column_, std::max(line_row_, 1));
  // Every GBK byte is one column on the terminal (text/charset_converter.h).
  out_ += to_terminal_.ConvertWhole(ShownLine(text));
  // Blanks over the rest of a longer line shown before.
  const size_t extent = std::max(text.size(), line_shown_);
  out_.append(extent - text.size(), ' ');
  line_shown_ = text.size();
  // A frame that ran past the bottom row has scrolled the screen, and the line's start with it.
  if (extent > 0) {
    const int64_t last_row =
        line_row_ + ((line_column_ - 1) + static_cast<int64_t>(extent) - 1) / columns;
    if (last_row > size.rows) line_row_ -= static_cast<int>(last_row - size.rows);
  }
  const int64_t offset = (line_column_ - 1) + static_cast<int64_t>(position);
  int row = line_row_ + static_cast<int>(offset / columns);
  const int column = static_cast<int>(offset % columns) + 1;
  if (row > size.rows) {
    // The text fills the bottom row to its last column: a new row for the cursor.
    out_ += kScreenLineEnd;
    --line_row_;
    row = size.rows;
  } else {
    caps_.AppendCursorPosition(&out_, column, std::max(row, 1));
  }
  column_ = column;
  row_ = std::max(row, 1);
  Flush();
}

void TerminalConsole::EchoLine(std::string_view text) {
  AppendText(text);
  FinishText();
  AppendLineEnd();
  screen_empty_ = false;
  Flush();
}

void TerminalConsole::AppendText(std::string_view gbk) {
  if (gbk.empty()) return;
  // The converter holds a character cut off at the end, for the next Write.
  to_terminal_.Convert(gbk, &out_);
  screen_empty_ = false;
  if (!screen_) {
    // A transcript only needs to know whether its current line has begun.
    column_ = gbk.back() == '\n' ? 1 : 2;
    return;
  }
  const ScreenSize size = device_->Size();
  // The byte after the last column goes to the first column of the next row.
  const int64_t last = (column_ - 1) + static_cast<int64_t>(gbk.size()) - 1;
  column_ = static_cast<int>(last % size.columns) + 2;
  row_ = static_cast<int>(std::min<int64_t>(row_ + last / size.columns, size.rows));
  if (column_ > size.columns && !to_terminal_.holding()) {
    // A text that fills the last column leaves the cursor at the start of the next
    // row, as on the original console; a terminal would hold it at the edge until
    // the next byte, and a line end would then start one row too few.
    AppendLineEnd();
  }
}

void TerminalConsole::FinishText() {
  // A lone lead byte stays a "?": one byte, one column, as the tracked cursor counted it.
  to_terminal_.Finish(&out_);
}

void TerminalConsole::AppendLineEnd() {
  out_ += screen_ ? kScreenLineEnd : kPlainLineEnd;
  column_ = 1;
  if (screen_) row_ = std::min(row_ + 1, device_->Size().rows);
}

void TerminalConsole::Flush() {
  if (update_depth_ > 0 || out_.empty()) return;
  device_->Write(out_);
  out_.clear();
}

void TerminalConsole::WriteNow(std::string_view gbk_line) {
  // A line of the batch or the desktop: the line end goes out with the line.
  out_ += to_terminal_.ConvertWhole(gbk_line);
  AppendLineEnd();
  Flush();
}

}  // namespace cnid
