#ifndef CNID_CONSOLE_VIRTUAL_CONSOLE_H_
#define CNID_CONSOLE_VIRTUAL_CONSOLE_H_

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "menu/console/console.h"

namespace cnid {

/// A console that behaves like the original text console, in memory: a grid of
/// byte cells (one column per byte), writes that wrap at the right edge, an end
/// line that scrolls at the bottom, a scripted queue of keys, a fixed date and a
/// monotonic clock that stands still.
/// Batch files run through the same command interpreter stand-in as on the
/// terminal; what they hand to the desktop is recorded instead of opened.
///
/// Tests read the screen cell by cell. When the key queue runs dry the process
/// ends as at the end of input (ProcessEnd with kEndOfInputStatus).
class VirtualConsole : public Console {
 public:
  explicit VirtualConsole(int columns = 80, int rows = 25);

  /// Queues keys as ReadKey delivers them: a special key is 0 followed by its
  /// extended code ("\0H" is Up).
  void QueueKeys(std::string_view bytes);
  void SetToday(LocalDate date) { today_ = date; }
  /// Ends the process (ProcessEnd, kEndOfInputStatus) after this many console
  /// operations, so that no script can run forever. 0: no limit.
  void SetOperationLimit(uint64_t limit) { operation_limit_ = limit; }

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int cursor_column() const { return column_; }
  int cursor_row() const { return row_; }
  bool high_intensity() const { return high_intensity_; }
  /// Row `row` (1-based) without its trailing blanks.
  std::string Row(int row) const;
  /// Every row, without trailing blanks and without the blank rows at the bottom.
  std::vector<std::string> Screen() const;
  /// What batch files handed to the desktop, in order.
  const std::vector<std::string>& opened() const { return opened_; }
  /// True once the operation limit has ended the process.
  bool operation_limit_reached() const {
    return operation_limit_ != 0 && operations_ > operation_limit_;
  }
  /// Keys still queued.
  size_t pending_keys() const { return keys_.size(); }

  void HighIntensity() override;
  void ClearScreen() override;
  void PlaceCursor(int column, int row) override;
  void Write(std::string_view gbk) override;
  void EndLine() override;
  uint8_t ReadKey() override;
  std::string ReadLine() override;
  LocalDate Today() override;
  std::chrono::steady_clock::time_point MonotonicNow() override { return {}; }
  void RunBatchAndWait(std::string_view name, std::string_view content) override;
  bool ShowsProgress() const override { return true; }
  [[noreturn]] void Fail(int number, FailSite site) override;

 private:
  void Count();
  uint8_t NextKey();
  void Put(char byte);
  void ScrollUp();
  char& Cell(int column, int row);

  int columns_;
  int rows_;
  int column_ = 1;
  int row_ = 1;
  bool high_intensity_ = false;
  std::vector<char> cells_;
  std::deque<uint8_t> keys_;
  LocalDate today_{2024, 6, 15, 6};
  std::vector<std::string> opened_;
  bool extended_code_pending_ = false;
  uint64_t scrolled_ = 0;
  uint64_t operations_ = 0;
  uint64_t operation_limit_ = 0;
};

}  // namespace cnid

#endif  // CNID_CONSOLE_VIRTUAL_CONSOLE_H_
