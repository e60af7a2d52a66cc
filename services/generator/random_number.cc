/*
 * Draws one random 18-character number. The region code is drawn from the listed codes, the year
 * from the hundred years before current_year, then a month, a day valid for that month and a
 * sequence from 001 to 999. The check character is computed over the 17 digits written before it.
 */
#include "services/generator/random_number.h"

#include "base/decimal_text.h"
#include "core/calendar.h"
#include "core/check_character.h"

namespace cnid {

int DaysInMonth(int32_t year, int month) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      // February has 29 days only in leap years of the drawn year.
      return IsLeapYear(year) ? 29 : 28;
    default:
      return 31;
  }
}

RandomNumber DrawNumber(RandomSource& random, const RegionTable& regions, int32_t current_year) {
  // The draws, in the one order that makes every run give the same numbers.
  const int32_t code = RegionTable::kFirstCode + static_cast<int32_t>(random.BelowUntilAccepted(
                                                     kRegionDrawBound, regions.ListedBits()));
  // The year lies in current_year - 100 to current_year - 1, so a current year of 2026 gives 1926
  // to 2025.
  const int32_t year = current_year - 100 + static_cast<int32_t>(random.Below(100));
  const int month = 1 + static_cast<int>(random.Below(12));
  // The day is drawn after the year and month because its bound depends on both.
  const int day =
      1 + static_cast<int>(random.Below(static_cast<uint32_t>(DaysInMonth(year, month))));
  const int sequence = 1 + static_cast<int>(random.Below(999));

  RandomNumber number;
  number.region = regions.Lookup(code).value_or(std::string_view());
  char* out = AppendDigits(number.chars, static_cast<uint32_t>(code), 6);
  // Years without exactly four digits are written at their own width, so the text length can
  // differ.
  out = year >= 1000 && year <= 9999 ? AppendDigits(out, static_cast<uint32_t>(year), 4)
                                     : AppendDecimal(out, year);
  out = AppendDigits(out, static_cast<uint32_t>(month), 2);
  out = AppendDigits(out, static_cast<uint32_t>(day), 2);
  out = AppendDigits(out, static_cast<uint32_t>(sequence), 3);
  *out = CheckCharacter(std::string_view(number.chars, static_cast<size_t>(out - number.chars)));
  // The length includes the check character.
  number.length = static_cast<uint8_t>(out + 1 - number.chars);
  return number;
}

}  // namespace cnid
