#ifndef CNID_CORE_EIGHTEEN_LINES_KERNELS_H_
#define CNID_CORE_EIGHTEEN_LINES_KERNELS_H_

// The kernels of EighteenLines, one file per instruction set: eighteen_lines.cc
// (the portable one, Judge line by line), eighteen_lines_ssse3.cc (x86-64), or
// eighteen_lines_no_x86.cc on other processors (the build picks the files).
// Internal to the core. A kernel of 256-bit vectors, two lines to a vector, was
// no faster: the vector work is a small part of a line's, and the scalar rest
// stays per line.

#include <cstdint>

#include "engine/core/calendar.h"
#include "engine/core/check_character.h"
#include "engine/core/eighteen_lines.h"
#include "engine/core/error_list.h"

namespace cnid::eighteen_lines {

/// 128-bit vectors with byte multiply-adds: null where this processor lacks SSSE3.
Kernel Ssse3();

/// The multipliers that make the weighted sum of the first 16 digits, and the
/// digit pairs (tens, units), with one byte multiply-add each.
inline constexpr int8_t kFirstWeights[16] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4};

/// Bit n: finding n.
constexpr uint32_t Finding(ErrorNumber n) { return uint32_t{1} << static_cast<unsigned>(n); }

/// Whether `byte` may stand in a line that the kernels judge: ASCII, and no line end.
constexpr bool PlainByte(char byte) {
  return static_cast<uint8_t>(byte) < 0x80 && byte != '\n' && byte != '\r';
}

/// The verdict on line `i` of a run, at `line`, from what the vector made of
/// its first 16 bytes: which are digits (bit k of `digits16` for byte k),
/// whether all are plain (`plain16`: ASCII, no line end), their pairs of digit
/// values `pairs` (region in pairs 0 to 2, year 3 and 4, month 5, day 6) and
/// their weighted sum. A line of 18 plain bytes is judged as Validate and the
/// strict rules judge it: a field that is not all digits (1, 3, 5, 6), else
/// the region looked up (2) and the birth-date rules (8 to 12), the check
/// character when nothing was found before it (7), and a day of the calendar
/// after the latest that passes (16). Values made of other bytes than digits
/// are wrong but harmless: only the digits' bits let them count, and every step
/// is defined for any of them. No branch but the rare leap year's.
// Inlined into each kernel, where it runs on every line.
[[gnu::always_inline]] inline void JudgeLine(size_t i, const char* line, uint32_t digits16,
                                             bool plain16, const uint16_t* pairs, uint32_t sum16,
                                             const LinesRules& rules, RunVerdicts& verdicts) {
  const uint32_t d16 = static_cast<uint8_t>(line[16]) - uint32_t{'0'};
  const char check = line[17];
  const bool judged = plain16 && PlainByte(line[16]) && PlainByte(check);
  const uint32_t digits = digits16 | (uint32_t{d16 <= 9} << 16);
  const auto all_digits = [digits](unsigned first, unsigned count) {
    const uint32_t field = ((uint32_t{1} << count) - 1) << first;
    return (digits & field) == field;
  };
  const bool region_digits = all_digits(0, 6);
  const bool date_digits = all_digits(6, 8);
  const bool check_position_ok = (static_cast<uint8_t>(check - '0') <= 9) | ((check | 0x20) == 'x');
  const auto found = [](bool failed, ErrorNumber n) { return Finding(n) * uint32_t{failed}; };

  // The table's lookup rule without its branch, which half the lines of a
  // clerk's file would mispredict: a code outside the range reads slot 0 and
  // is unlisted all the same.
  const auto code =
      static_cast<int32_t>(uint32_t{pairs[0]} * 10000 + uint32_t{pairs[1]} * 100 + pairs[2]);
  const auto index = static_cast<uint32_t>(code - rules.first_code);
  const bool in_range = index <= rules.span;
  const uint32_t slot = in_range ? index : 0;
  const bool listed = in_range & (((rules.listed_bits[slot / 64] >> (slot % 64)) & 1U) != 0);

  // CheckBirthDate: the month selects the day rule, an invalid month the long months'.
  const uint32_t year = uint32_t{pairs[3]} * 100 + pairs[4];
  const uint32_t month = pairs[5];
  const uint32_t day = pairs[6];
  const bool month_ok = month - 1 < 12;
  const int days = DaysInMonth(static_cast<int32_t>(year), month_ok ? static_cast<int>(month) : 0);
  constexpr uint32_t kShortMonths = (1U << 4) | (1U << 6) | (1U << 9) | (1U << 11);
  const bool short_month = (month < 32) & (((kShortMonths >> (month % 32)) & 1U) != 0);
  const uint32_t day_limit = month_ok ? static_cast<uint32_t>(days) : 31;
  const bool day_ok = day - 1 < day_limit;
  // 10 for February, 11 for the short months, 12 for the others, by arithmetic:
  // a branch on the month would be mispredicted.
  const uint32_t day_rule = static_cast<uint32_t>(ErrorNumber::kLongMonthDayInvalid) -
                            uint32_t{short_month} - 2 * uint32_t{month == 2};
  const uint32_t date_findings = found(year < kEarliestBirthYear, ErrorNumber::kYearTooEarly) |
                                 found(!month_ok, ErrorNumber::kMonthInvalid) |
                                 (uint32_t{!day_ok} << day_rule);

  uint32_t findings = found(!region_digits, ErrorNumber::kRegionNotNumeric) |
                      found(region_digits & !listed, ErrorNumber::kRegionUnknown) |
                      found(!date_digits, ErrorNumber::kBirthDateNotNumeric) |
                      (date_findings * uint32_t{date_digits}) |
                      found(!all_digits(14, 3), ErrorNumber::kSequenceNotNumeric) |
                      found(!check_position_ok, ErrorNumber::kCheckPositionInvalid);

  // Nothing found: 17 digits, whose weighted sum the check character must match.
  const uint32_t sum = sum16 + d16 * static_cast<uint32_t>(kWeights[17]);
  const char expected = kCheckCharacters[sum % 11];
  const bool check_ok = (check == expected) | ((check == 'x') & (expected == 'X'));
  findings |= found((findings == 0) & !check_ok, ErrorNumber::kCheckCharacterWrong);
  // Only a birth-date field of digits that is a day of the calendar lies after today.
  findings |= found(
      date_digits & month_ok & day_ok & (year * 10000 + month * 100 + day > rules.latest_birth),
      ErrorNumber::kBornAfterToday);

  verdicts.judged |= uint64_t{judged} << i;
  verdicts.findings[i] = findings;
}

}  // namespace cnid::eighteen_lines

#endif  // CNID_CORE_EIGHTEEN_LINES_KERNELS_H_
