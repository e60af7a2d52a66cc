#ifndef CNID_GENERATOR_BIRTH_WINDOW_H_
#define CNID_GENERATOR_BIRTH_WINDOW_H_

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/calendar.h"
#include "engine/generator/generation_error.h"

namespace cnid {

/// The birth dates that a generation may give, both ends included.
struct BirthWindow {
  std::chrono::sys_days first;
  std::chrono::sys_days last;

  uint32_t days() const { return static_cast<uint32_t>((last - first).count() + 1); }
};

/// One range of birth dates asked for; an end left open is nullopt.
struct DateBounds {
  std::optional<std::chrono::sys_days> from;
  std::optional<std::chrono::sys_days> to;
};

/// The earliest birth date the validator accepts.
inline constexpr std::chrono::year_month_day kEarliestBirth{
    std::chrono::year{kEarliestBirthYear}, std::chrono::January, std::chrono::day{1}};

/// "FROM..TO" of --born. Each end is a year (YYYY: from 1 January, to 31 December),
/// an ISO date (YYYY-MM-DD) or empty for an open end; a year or a date alone is
/// the range from its first day to its last. nullopt, with `error` set, for any
/// other text (kBornRangeMalformed), an end shaped as a date that the calendar
/// lacks (kBornNoSuchDay, 1990-02-30) or a FROM after TO (kBornRangeReversed).
std::optional<DateBounds> ParseBornRange(std::string_view text, GenerationError& error);

/// "A..B" of --age: the birth dates of the people who are A to B whole years old
/// on `today`, either end open. Someone born on 29 February turns a year older on
/// 1 March in a common year. nullopt, with `error` set (kAgeRangeMalformed,
/// kAgeRangeReversed), for any other text or A > B.
std::optional<DateBounds> ParseAgeRange(std::string_view text, std::chrono::year_month_day today,
                                        GenerationError& error);

/// The window of the interactive generator: the hundred years before this one,
/// from 1 January of the year 100 years back to 31 December of last year.
BirthWindow DefaultBirthWindow(std::chrono::year_month_day today);

/// The dates inside every one of `asked` and inside what a real birth date can be:
/// from 1 January 1840 (the validator's earliest year) to `today`. A start that
/// nothing asks for is 1 January of the year 100 years before the end, as in the
/// interactive generator's window. nullopt, with `error` set (kNoBirthDateLeft), when
/// no day is left.
std::optional<BirthWindow> ChooseBirthWindow(std::span<const DateBounds> asked,
                                             std::chrono::year_month_day today,
                                             GenerationError& error);

/// A date as YYYY-MM-DD.
std::string IsoDate(std::chrono::sys_days date);

}  // namespace cnid

#endif  // CNID_GENERATOR_BIRTH_WINDOW_H_
