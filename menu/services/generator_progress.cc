#include "menu/services/generator_progress.h"

#include <cmath>
#include <string>

#include "engine/base/decimal_text.h"

namespace cnid {

namespace {

const std::string_view kInAll = "共";
const std::string_view kTasksFinished = "件任务；已完成";
const std::string_view kCounterWord = "件";
const std::string_view kPercentRow = "已完成     %";

// Row 1 holds "共" (2 columns), the count and "件任务；已完成" (14 columns) before
// the finished count; row 2 holds "已完成" (6 columns) before the percentage.
constexpr int kDoneColumnAfterCount = 17;
constexpr int kPercentColumn = 7;

}  // namespace

int CountWidth(int32_t count) {
  char digits[12];
  return static_cast<int>(AppendDecimal(digits, count) - digits);
}

std::string_view PercentText(int32_t done, int32_t count, char (&buffer)[8]) {
  // Hundredths of a percent: done × 10000 / count, rounded to the nearest.
  const int64_t scaled = int64_t{done} * 10000;
  int64_t hundredths = scaled / count;
  const int64_t twice_rest = (scaled % count) * 2;
  if (twice_rest > count) {
    ++hundredths;
  } else if (twice_rest == count) {
    // The exact quotient lies halfway between two hundredths. The quotient in
    // double precision may lie just above or below that point, or on it: round
    // as fixed notation rounds it, upward above, downward below, to even on it.
    // (Off a halfway point the double always lies on the exact quotient's side:
    // their distance to it is at least 1 / (200 × count), far above the double's
    // error.) fma takes the difference with one rounding, so its sign is exact.
    const double quotient = static_cast<double>(int64_t{done} * 100) / count;
    const double offset = std::fma(quotient, 200.0, -static_cast<double>(2 * hundredths + 1));
    if (offset > 0 || (offset == 0 && hundredths % 2 == 1)) ++hundredths;
  }
  char* out = AppendDecimal(buffer, static_cast<uint32_t>(hundredths / 100));
  *out++ = '.';
  out = AppendDigits(out, static_cast<uint32_t>(hundredths % 100), 2);
  return std::string_view(buffer, static_cast<size_t>(out - buffer));
}

GeneratorProgress::GeneratorProgress(Console& console, int32_t count, int count_width)
    : console_(console),
      count_(count),
      last_done_(count - 1),
      done_column_(count_width + kDoneColumnAfterCount),
      live_(console.ShowsProgress()) {
  console_.ClearScreen();
  console_.Write(kInAll);
  console_.WriteInt(count);
  console_.Write(kTasksFinished);
  console_.Write(std::string(static_cast<size_t>(count_width), ' '));
  console_.Write(kCounterWord);
  console_.EndLine();
  console_.Write(kPercentRow);
}

void GeneratorProgress::Show(int32_t done) {
  if (live_ && done != shown_) Draw(done);
}

void GeneratorProgress::UpdateIfFrameDue(int32_t done) {
  numbers_to_clock_look_ = kNumbersPerClockLook;
  const auto now = console_.MonotonicNow();
  if (shown_ < 0 || done == last_done_ || now - shown_at_ >= Frame{1}) {
    Draw(done);
    shown_at_ = now;
  }
}

void GeneratorProgress::Draw(int32_t done) {
  char digits[12];
  char percent[8];
  console_.BeginUpdate();
  console_.PlaceCursor(done_column_, 1);
  console_.Write(
      std::string_view(digits, static_cast<size_t>(AppendDecimal(digits, done) - digits)));
  console_.PlaceCursor(kPercentColumn, 2);
  console_.Write(PercentText(done, count_, percent));
  console_.EndUpdate();
  shown_ = done;
}

}  // namespace cnid
