#ifndef CNID_SERVICES_GENERATOR_PROGRESS_H_
#define CNID_SERVICES_GENERATOR_PROGRESS_H_

#include <chrono>
#include <cstdint>
#include <ratio>
#include <string_view>

#include "menu/console/console.h"

namespace cnid {

/// The number of characters of the decimal text of `count`, minus sign included:
/// 1 for 0 to 9, 2 for -9 to -1 and 10 to 99, ..., 11 for -2147483648.
int CountWidth(int32_t count);

/// The percentage finished when `done` of `count` numbers are (0 <= done <= count,
/// count > 0): done × 100 / count in fixed notation with exactly two decimals,
/// rounded to the nearest hundredth as fixed notation rounds that quotient taken
/// in double precision ("0.00", "12.50", "100.00"). The product is taken in 64 bits,
/// so the text stays right up to a count of 2,147,483,647. Written into `buffer`.
std::string_view PercentText(int32_t done, int32_t count, char (&buffer)[8]);

/// The progress screen of a generation of `count` numbers. Row 1: "共", the count,
/// "件任务；已完成", as many spaces as the count has characters, "件"; row 2:
/// "已完成", five spaces, "%". The count finished and the percentage are written
/// over the spaces, as one screen update.
///
/// A screen shows at most about 60 frames a second, and an update costs a trip
/// through the terminal, far more than a number: so an update is written only
/// when a frame has passed since the last one, apart from the first and the last
/// (before the last number). The counts and percentages only grow, in digits as
/// in value, so a later update covers an earlier one whole: every frame shows what
/// it would have shown had every update been written.
class GeneratorProgress {
 public:
  /// One frame of a screen: updates closer together than this are never seen.
  using Frame = std::chrono::duration<int64_t, std::ratio<1, 60>>;
  /// Numbers between two looks at the clock: a look costs more than a number,
  /// and this many numbers take well under a frame.
  static constexpr int kNumbersPerClockLook = 256;

  /// Clears the screen and draws both rows.
  GeneratorProgress(Console& console, int32_t count, int count_width);

  /// Before each number: `done` numbers are finished. Shown for the first and
  /// the last number, and otherwise once a frame has passed since the last
  /// update shown. Nothing is written when nobody watches the screen
  /// (Console::ShowsProgress), so that a scripted generation runs at full speed.
  void Update(int32_t done) {
    if (live_ && (--numbers_to_clock_look_ == 0 || done == last_done_)) UpdateIfFrameDue(done);
  }

  /// Shows that `done` numbers are finished, whatever the pace: the state that
  /// the screen must be left in when a generation stops early.
  void Show(int32_t done);

 private:
  void UpdateIfFrameDue(int32_t done);
  void Draw(int32_t done);

  Console& console_;
  int32_t count_;
  int32_t last_done_;  // what the update before the last number shows
  int done_column_;
  bool live_;
  int numbers_to_clock_look_ = 1;  // the first update looks at once
  int32_t shown_ = -1;             // what the screen shows; -1 before the first update
  std::chrono::steady_clock::time_point shown_at_;
};

}  // namespace cnid

#endif  // CNID_SERVICES_GENERATOR_PROGRESS_H_
