#ifndef CNID_CORE_VALIDATOR_H_
#define CNID_CORE_VALIDATOR_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "base/local_date.h"
#include "core/error_list.h"
#include "core/regions/region_table.h"

namespace cnid {

/// What a number says about its holder, for the holder report.
struct NumberFacts {
  std::string where;  // WHERE: the region name (GBK), empty when the code is unlisted
  std::string when;   // WHEN: positions 7..14 as typed, cut at the end of the text
};

/// Checks an 18-character resident identity number, rule by rule: region field
/// (errors 1, 2), birth-date field (3, or the birth-date rules 8..12), sequence
/// field (5), check position (6) and, only when `errors` is still empty at that
/// point (findings the caller appended count), the check character (7). Every
/// failed rule appends its finding; nothing stops early. Characters after the
/// 18th are not read; a text shorter than 18 has no check position (error 6).
/// Any bytes are safe.
NumberFacts JIANYAN(std::string_view number, const RegionTable& regions, ErrorList& errors);

/// The birth-date rules applied to the date text `when` (year, month, day in
/// characters 1..4, 5..6, 7..8; a piece cut off by the end of the text counts as
/// 0): year before 1840 (8), month outside 1..12 (9), then the one day rule that
/// the month selects (10 February, 11 30-day months, 12 every other month).
void SEARCH(std::string_view when, ErrorList& errors);

/// SEARCH's rules on a date already read as numbers.
void CheckBirthDate(int32_t year, int32_t month, int32_t day, ErrorList& errors);

/// The rules a number is judged by. The menu's are the interactive program's: a
/// text is judged by its first 18 characters, and a birth date may lie in the
/// future. The strict rules, the command line's unless it is asked for the menu's,
/// find what the menu's let pass: after the menu's findings they add 15 for a text
/// that is not 18 characters long and 16 for a birth date after today.
enum class Rules : uint8_t { kMenu, kStrict };

/// Finding 15 unless the text is 18 characters long.
void CheckLength(size_t characters, ErrorList& errors);

/// Finding 16 when `year`-`month`-`day` is a day of the calendar after `today`. A
/// date the birth-date rules refuse is not a day, and lies neither before nor after.
void CheckBornByToday(int32_t year, int32_t month, int32_t day, LocalDate today, ErrorList& errors);

/// The verdict of `rules` on `number` (GBK), a text of `characters` characters of
/// which only the first 18 need be in `number`: JIANYAN's findings, then, under
/// the strict rules, 15 and 16 (only for a birth-date field of digits).
NumberFacts JudgeNumber(std::string_view number, size_t characters, Rules rules, LocalDate today,
                        const RegionTable& regions, ErrorList& errors);

}  // namespace cnid

#endif  // CNID_CORE_VALIDATOR_H_
