#ifndef CNID_CLI_STREAM_PROGRESS_BAR_H_
#define CNID_CLI_STREAM_PROGRESS_BAR_H_

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace cnid::cli {

/// A one-line progress display on standard error for long work: items done, the
/// rate, and for work of known size a bar and the time left. It appears only when
/// standard error is a terminal and the work has taken about a second, is
/// redrawn a few times a second with "\r", and is erased by Finish (or the
/// destructor), so that it leaves nothing behind in the terminal or in a file.
class ProgressBar {
 public:
  using Clock = std::chrono::steady_clock;

  /// `enabled`: standard error is a terminal. `unit`: what is counted, as the
  /// reader calls it (help::kLinesUnit, help::kNumbersUnit through Tr()). `total` (0: unknown): the
  /// size of the work, in the unit that Update's `done` counts (bytes of a file, numbers to make).
  ProgressBar(int fd, bool enabled, std::string_view unit, uint64_t total);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  /// `items` counted so far, `done` of `total` so far. Cheap when not drawing.
  void Update(uint64_t items, uint64_t done);
  /// Erases the display, if it was shown.
  void Finish();

  /// The display's text for the given state, without "\r" (for the tests).
  static std::string Render(std::string_view unit, uint64_t items, uint64_t done, uint64_t total,
                            double seconds);

 private:
  void Draw(const std::string& line);

  int fd_;
  bool enabled_;
  std::string unit_;
  uint64_t total_;
  Clock::time_point start_;
  Clock::time_point next_draw_;
  size_t shown_width_ = 0;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_STREAM_PROGRESS_BAR_H_
