#ifndef CNID_CORE_VALIDATOR_H_
#define CNID_CORE_VALIDATOR_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>

#include "engine/base/local_date.h"
#include "engine/core/calendar.h"
#include "engine/core/error_list.h"
#include "engine/core/regions/region_table.h"

namespace cnid {

/// What the rules read of a number on their way, for the holder report: views
/// into the region table and into the number.
struct NumberFacts {
  /// What the region table holds of the region code; none when it is unlisted.
  std::optional<RegionTable::Listing> region;
  std::string_view where;  // WHERE: the region name (GBK), empty when the code is unlisted
  std::string_view when;   // WHEN: positions 7..14 as typed, cut at the end of the text
};

/// A birth date as the number's digits give it, which the birth-date rules may
/// refuse (month 13, day 0, ...).
struct BirthDate {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
};

/// How much of a verdict its reader needs: the findings (with the expected
/// check character) always; the holder facts of a valid number only where they
/// are written. Without them a listed region is told from the table's bit set,
/// without reading its row.
enum class VerdictDetail { kFindings, kHolderFacts };

/// Checks an 18-character resident identity number, rule by rule: region field
/// (errors 1, 2), birth-date field (3, or the birth-date rules 8..12), sequence
/// field (5), check position (6) and, only when `errors` is still empty at that
/// point (findings the caller appended count), the check character (7). Every
/// failed rule appends its finding; nothing stops early. Characters after the
/// 18th are not read; a text shorter than 18 has no check position (error 6).
/// Any bytes are safe. The region code is looked up once.
/// The old program's JIANYAN. With `detail` kFindings the facts hold no region
/// and no name.
NumberFacts Validate(std::string_view number, const RegionTable& regions, ErrorList& errors,
                     VerdictDetail detail = VerdictDetail::kHolderFacts);

/// The birth-date rules applied to the date text `when` (year, month, day in
/// characters 1..4, 5..6, 7..8; a piece cut off by the end of the text counts as
/// 0): year before 1840 (8), month outside 1..12 (9), then the one day rule that
/// the month selects (10 February, 11 30-day months, 12 every other month).
/// The old program's SEARCH.
void CheckBirthDateText(std::string_view when, ErrorList& errors);

/// The year, month and day of the date text `when`, read as CheckBirthDateText
/// reads them.
BirthDate ReadBirthDate(std::string_view when);

/// The one day rule that `month` selects: 10 for February, 11 for the 30-day
/// months, 12 for every other month, an invalid one (0, 13 and above) included.
inline void CheckDay(int32_t year, int32_t month, int32_t day, ErrorList& errors) {
  switch (month) {
    case 2:
      if (day == 0 || day > 29 || (day == 29 && !IsLeapYear(year))) {
        errors.Append(ErrorNumber::kFebruaryDayInvalid);
      }
      break;
    case 4:
    case 6:
    case 9:
    case 11:
      if (day == 0 || day > 30) errors.Append(ErrorNumber::kShortMonthDayInvalid);
      break;
    default:
      if (day == 0 || day > 31) errors.Append(ErrorNumber::kLongMonthDayInvalid);
      break;
  }
}

// The rules below are inline: the judge applies them to every number it reads,
// and sees through them to the date it holds in registers.

/// The birth-date rules on a date already read as numbers.
inline void CheckBirthDate(BirthDate date, ErrorList& errors) {
  // No upper bound on the year and no comparison with today: only the calendar.
  if (date.year < kEarliestBirthYear) errors.Append(ErrorNumber::kYearTooEarly);
  if (date.month < 1 || date.month > 12) errors.Append(ErrorNumber::kMonthInvalid);
  CheckDay(date.year, date.month, date.day, errors);
}

/// The rules a number is judged by. The menu's are the interactive program's: a
/// text is judged by its first 18 characters, and a birth date may lie in the
/// future. The strict rules, the command line's unless it is asked for the menu's,
/// find what the menu's let pass: after the menu's findings they add 15 for a text
/// that is not 18 characters long and 16 for a birth date after today.
enum class Rules : uint8_t { kMenu, kStrict };

/// Finding 15 unless the text is 18 characters long.
inline void CheckLength(size_t characters, ErrorList& errors) {
  constexpr size_t kNumberLength = 18;
  if (characters != kNumberLength) errors.Append(ErrorNumber::kNotEighteenCharacters);
}

/// Finding 16 when `date` is a day of the calendar after `today`. A date the
/// birth-date rules refuse is not a day, and lies neither before nor after.
inline void CheckBornByToday(BirthDate date, LocalDate today, ErrorList& errors) {
  if (date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > DaysInMonth(date.year, date.month)) {
    return;
  }
  const std::tuple<int32_t, int32_t, int32_t> now{today.year, today.month, today.day};
  if (std::tie(date.year, date.month, date.day) > now) {
    errors.Append(ErrorNumber::kBornAfterToday);
  }
}

}  // namespace cnid

#endif  // CNID_CORE_VALIDATOR_H_
