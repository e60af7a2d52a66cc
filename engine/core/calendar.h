#ifndef CNID_CORE_CALENDAR_H_
#define CNID_CORE_CALENDAR_H_

#include <cstdint>

namespace cnid {

/// The earliest birth year the rules accept: an earlier one is finding 8, and the
/// generator draws no birth date before 1 January of it.
inline constexpr int32_t kEarliestBirthYear = 1840;

/// The Gregorian leap year rule: divisible by 400, or by 4 and not by 100. The
/// validator judges 29 February by it and the generator draws days by it.
constexpr bool IsLeapYear(int32_t year) {
  return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

/// Days of `month` (1..12) in `year`: 28 or 29 for February by the leap year rule.
constexpr int DaysInMonth(int32_t year, int month) {
  // Looked up, not branched on: the generator draws the month and the year at
  // random, and a branch on either would be mispredicted for many numbers. Only
  // February asks for the leap year rule, in one number of twelve.
  constexpr int8_t kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDays[month] + static_cast<int>(month == 2 && IsLeapYear(year));
}

}  // namespace cnid

#endif  // CNID_CORE_CALENDAR_H_
