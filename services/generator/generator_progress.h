#ifndef CNID_SERVICES_GENERATOR_GENERATOR_PROGRESS_H_
#define CNID_SERVICES_GENERATOR_GENERATOR_PROGRESS_H_

#include <cstdint>
#include <string_view>

#include "console/console.h"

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
/// "已完成", five spaces, "%". Before each number, the count finished and the
/// percentage are written over the spaces, as one screen update.
class GeneratorProgress {
 public:
  /// Clears the screen and draws both rows.
  GeneratorProgress(Console& console, int32_t count, int count_width);

  /// Shows that `done` numbers are finished. Nothing is written when nobody
  /// watches the screen (Console::ShowsProgress), so that a scripted generation
  /// runs at full speed.
  void Show(int32_t done);

 private:
  Console& console_;
  int32_t count_;
  int done_column_;
  bool live_;
};

}  // namespace cnid

#endif  // CNID_SERVICES_GENERATOR_GENERATOR_PROGRESS_H_
