#ifndef CNID_CORE_CALENDAR_H_
#define CNID_CORE_CALENDAR_H_

#include <cstdint>

namespace cnid {

/// The Gregorian leap year rule: divisible by 400, or by 4 and not by 100. The
/// validator judges 29 February by it and the generator draws days by it.
constexpr bool IsLeapYear(int32_t year) {
  return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

}  // namespace cnid

#endif  // CNID_CORE_CALENDAR_H_
