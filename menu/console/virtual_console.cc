/*
 * Simulates a console in memory for tests: a grid of columns by rows cells, a queue of keys given
 * up front, and a fixed date. Writes fill cells at the cursor, wrap at the right edge and scroll
 * at the bottom, counting each scroll so that line editing can follow its own start row. Most
 * operations call Count, and running out of keys or passing the operation limit ends the run by
 * throwing ProcessEnd with the end-of-input status. Batch files run through the interpreter, with
 * their output drawn here and their desktop opens recorded in opened_.
 */
#include "menu/console/virtual_console.h"

#include <algorithm>

#include "menu/console/line_editor.h"
#include "menu/console/system/batch_interpreter.h"
#include "menu/console/system/desktop_shell.h"
#include "menu/console/system/runtime_failure.h"

namespace cnid {

namespace {

// What a batch hands to the desktop is kept, not opened.
class RecordingDesktop : public DesktopShell {
 public:
  explicit RecordingDesktop(std::vector<std::string>& opened) : opened_(opened) {}
  void Open(std::string_view target) override { opened_.emplace_back(target); }

 private:
  std::vector<std::string>& opened_;
};

}  // namespace

// Sizes below 1 become 1, so Cell's arithmetic and the modulo in ReadLine always have a row and a
// column to work with.
VirtualConsole::VirtualConsole(int columns, int rows)
    : columns_(std::max(columns, 1)),
      rows_(std::max(rows, 1)),
      cells_(static_cast<size_t>(columns_) * rows_, ' ') {}

void VirtualConsole::QueueKeys(std::string_view bytes) {
  keys_.insert(keys_.end(), bytes.begin(), bytes.end());
}

std::string VirtualConsole::Row(int row) const {
  if (row < 1 || row > rows_) return {};
  const auto begin = cells_.begin() + static_cast<ptrdiff_t>(row - 1) * columns_;
  std::string text(begin, begin + columns_);
  // On an all-blank row find_last_not_of gives npos, which wraps to 0 when one is added, so the
  // whole row is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> VirtualConsole::Screen() const {
  std::vector<std::string> screen;
  for (int row = 1; row <= rows_; ++row) screen.push_back(Row(row));
  while (!screen.empty() && screen.back().empty()) screen.pop_back();
  return screen;
}

void VirtualConsole::Count() {
  // A limit of 0 means no limit; otherwise, with a limit of 3, three calls pass and the fourth
  // throws.
  if (operation_limit_ != 0 && ++operations_ > operation_limit_) {
    throw ProcessEnd{kEndOfInputStatus};
  }
}

// No bounds check: callers keep column_ and row_ within the grid, as PlaceCursor does by ignoring
// out-of-range positions.
char& VirtualConsole::Cell(int column, int row) {
  return cells_[static_cast<size_t>(row - 1) * columns_ + (column - 1)];
}

void VirtualConsole::HighIntensity() {
  Count();
  high_intensity_ = true;
}

void VirtualConsole::ClearScreen() {
  Count();
  std::fill(cells_.begin(), cells_.end(), ' ');
  column_ = 1;
  row_ = 1;
}

void VirtualConsole::PlaceCursor(int column, int row) {
  Count();
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return;
  column_ = column;
  row_ = row;
}

// Not counted itself. With 80 columns, a byte put at column 80 moves the cursor to column 1 of the
// next row, and on the last row the screen scrolls.
void VirtualConsole::Put(char byte) {
  Cell(column_, row_) = byte;
  if (++column_ > columns_) {
    column_ = 1;
    if (++row_ > rows_) {
      ScrollUp();
      row_ = rows_;
    }
  }
}

void VirtualConsole::ScrollUp() {
  std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - columns_, cells_.end(), ' ');
  ++scrolled_;
}

void VirtualConsole::Write(std::string_view gbk) {
  Count();
  for (char byte : gbk) Put(byte);
}

void VirtualConsole::EndLine() {
  Count();
  column_ = 1;
  if (++row_ > rows_) {
    ScrollUp();
    row_ = rows_;
  }
}

uint8_t VirtualConsole::NextKey() {
  Count();
  if (keys_.empty()) throw ProcessEnd{kEndOfInputStatus};
  const uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

uint8_t VirtualConsole::ReadKey() {
  const uint8_t key = NextKey();
  // After a special key's 0 the extended code is an ordinary byte to the next read.
  extended_code_pending_ = key == 0 && !extended_code_pending_;
  return key;
}

std::string VirtualConsole::ReadLine() {
  const int start_column = column_;
  const uint64_t start_scrolls = scrolled_;
  const int start_row = row_;
  size_t shown = 0;
  const auto next_key = [this] {
    const uint8_t key = NextKey();
    if (extended_code_pending_) {
      extended_code_pending_ = false;  // typed as if that byte had been pressed
      return OrdinaryKey(key);
    }
    return key == 0 ? SpecialKey(NextKey()) : OrdinaryKey(key);
  };
  // Show the line again from where it started, blanking what a longer earlier
  // version left behind, then put the cursor at the edit position.
  const auto show = [&](const LineEditor& editor, bool done) {
    auto place = [&](size_t offset) {
      // Example: start column 75, 80 columns, offset 10 gives linear 84, so column 5 on the row
      // after the start, less any scrolls. The max keeps a start row that scrolled off the top at
      // row 1.
      const int row_shift = static_cast<int>(scrolled_ - start_scrolls);
      const size_t linear = static_cast<size_t>(start_column - 1) + offset;
      column_ = static_cast<int>(linear % columns_) + 1;
      row_ = std::max(1, start_row - row_shift + static_cast<int>(linear / columns_));
    };
    place(0);
    for (char byte : editor.text()) Put(byte);
    // Blanks the cells a longer earlier version of the line left behind.
    for (size_t i = editor.text().size(); i < shown; ++i) Put(' ');
    shown = editor.text().size();
    place(done ? editor.text().size() : editor.position());
  };
  std::string line = EditLine(next_key, show);
  EndLine();
  return line;
}

LocalDate VirtualConsole::Today() {
  Count();
  return today_;
}

void VirtualConsole::RunBatchAndWait(std::string_view /*name*/, std::string_view content) {
  Count();
  // Desktop opens land in opened_ rather than being opened.
  RecordingDesktop desktop(opened_);
  BatchInterpreter interpreter(desktop, [this](std::string_view line) {
    Write(line);
    EndLine();
  });
  interpreter.Run(content);
}

void VirtualConsole::Fail(int number, FailSite site) {
  const std::string text = FormatRuntimeFailure(number, site);
  size_t start = 0;
  // Each piece that ends in a newline is written as its own line.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    Write(std::string_view(text).substr(start, end - start));
    EndLine();
  }
  // The status keeps only the low 8 bits of the number: 300 gives 44.
  throw ProcessEnd{number & 0xff};
}

}  // namespace cnid
