#ifndef CNID_CORE_EIGHTEEN_LINES_KERNELS_H_
#define CNID_CORE_EIGHTEEN_LINES_KERNELS_H_

// The kernels of EighteenLines, one file per instruction set: eighteen_lines.cc
// (the portable one, Passes line by line), eighteen_lines_ssse3.cc and
// eighteen_lines_avx2.cc (x86-64), or eighteen_lines_no_x86.cc on other
// processors (the build picks the files). Internal to the core.

#include <cstdint>

#include "engine/core/calendar.h"
#include "engine/core/check_character.h"
#include "engine/core/eighteen_lines.h"

namespace cnid::eighteen_lines {

/// 128-bit vectors with byte multiply-adds: null where this processor lacks SSSE3.
Kernel Ssse3();
/// Two lines to a 256-bit vector: null where this processor or build lacks AVX2.
Kernel Avx2();

/// The multipliers that make the weighted sum of the first 16 digits, and the
/// digit pairs (tens, units), with one byte multiply-add each.
inline constexpr int8_t kFirstWeights[16] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4};

/// The verdict on a line whose first 16 bytes are digits (`digits16`) and whose
/// pairs of digit values `pairs` (region in pairs 0 to 2, year 3 and 4, month 5,
/// day 6) and weighted sum of the first 16 the vector made: its 17th byte a
/// digit, its region listed, its birth date a day of the calendar from 1840 on,
/// not later than the latest that passes, and its check character the sum's.
/// Values made of other bytes than digits are wrong but harmless: only the
/// digits' test tells them, and every step is defined for any of them.
inline bool Passes(const char* line, bool digits16, const uint16_t* pairs, uint32_t sum16,
                   const LinesRules& rules) {
  const uint32_t d16 = static_cast<uint8_t>(line[16]) - uint32_t{'0'};
  const uint32_t sum = sum16 + d16 * static_cast<uint32_t>(kWeights[17]);
  const auto code =
      static_cast<int32_t>(uint32_t{pairs[0]} * 10000 + uint32_t{pairs[1]} * 100 + pairs[2]);
  const uint32_t year = uint32_t{pairs[3]} * 100 + pairs[4];
  const uint32_t month = pairs[5];
  const uint32_t day = pairs[6];
  const bool month_ok = month - 1 < 12;
  const int days = DaysInMonth(static_cast<int32_t>(year), month_ok ? static_cast<int>(month) : 0);
  const bool date_ok = year >= kEarliestBirthYear && day - 1 < static_cast<uint32_t>(days);
  const char expected = kCheckCharacters[sum % 11];
  const char check = line[17];
  const bool check_ok = check == expected || (check == 'x' && expected == 'X');
  const bool passes = digits16 & (d16 <= 9) & date_ok & check_ok &
                      (year * 10000 + month * 100 + day <= rules.latest_birth);
  return passes && rules.table->Listed(code);
}

}  // namespace cnid::eighteen_lines

#endif  // CNID_CORE_EIGHTEEN_LINES_KERNELS_H_
