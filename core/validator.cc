#include "core/validator.h"

#include <cstdint>
#include <tuple>

#include "base/ascii.h"
#include "core/calendar.h"
#include "core/check_character.h"

namespace cnid {

namespace {

constexpr size_t kNumberLength = 18;

/// Positions `first`..`first + width - 1` (1-based) of `number`, cut at its end:
/// empty when the field begins after the last character.
std::string_view Field(std::string_view number, size_t first, size_t width) {
  if (first > number.size()) return {};
  return number.substr(first - 1, width);
}

void CheckDay(int32_t year, int32_t month, int32_t day, ErrorList& errors) {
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
      // Every other month, an invalid one (0, 13 and above) included.
      if (day == 0 || day > 31) errors.Append(ErrorNumber::kLongMonthDayInvalid);
      break;
  }
}

}  // namespace

BirthDate ReadBirthDate(std::string_view when) {
  // A piece cut off by the end of the text is empty, and so 0.
  return {.year = DigitsValue(Field(when, 1, 4)),
          .month = DigitsValue(Field(when, 5, 2)),
          .day = DigitsValue(Field(when, 7, 2))};
}

void CheckBirthDateText(std::string_view when, ErrorList& errors) {
  CheckBirthDate(ReadBirthDate(when), errors);
}

void CheckBirthDate(BirthDate date, ErrorList& errors) {
  // No upper bound on the year and no comparison with today: only the calendar.
  if (date.year < kEarliestBirthYear) errors.Append(ErrorNumber::kYearTooEarly);
  if (date.month < 1 || date.month > 12) errors.Append(ErrorNumber::kMonthInvalid);
  CheckDay(date.year, date.month, date.day, errors);
}

void CheckLength(size_t characters, ErrorList& errors) {
  if (characters != kNumberLength) errors.Append(ErrorNumber::kNotEighteenCharacters);
}

void CheckBornByToday(BirthDate date, LocalDate today, ErrorList& errors) {
  if (date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > DaysInMonth(date.year, date.month)) {
    return;
  }
  const std::tuple<int32_t, int32_t, int32_t> now{today.year, today.month, today.day};
  if (std::tie(date.year, date.month, date.day) > now) {
    errors.Append(ErrorNumber::kBornAfterToday);
  }
}

NumberFacts Validate(std::string_view number, const RegionTable& regions, ErrorList& errors) {
  NumberFacts facts;

  const std::string_view region = Field(number, 1, 6);
  if (!IsDigits(region)) {
    errors.Append(ErrorNumber::kRegionNotNumeric);
  } else if ((facts.region = regions.Find(DigitsValue(region)))) {
    facts.where = facts.region->name;
  } else {
    errors.Append(ErrorNumber::kRegionUnknown);
  }

  facts.when = Field(number, 7, 8);
  if (!IsDigits(facts.when)) {
    errors.Append(ErrorNumber::kBirthDateNotNumeric);
  } else {
    CheckBirthDateText(facts.when, errors);
  }

  if (!IsDigits(Field(number, 15, 3))) errors.Append(ErrorNumber::kSequenceNotNumeric);

  // A text shorter than 18 has nothing at the check position: that fails here,
  // so the comparison below only ever sees a full-length number.
  const std::string_view check = Field(number, 18, 1);
  const bool check_position_ok =
      !check.empty() && (IsDigit(check[0]) || UpperCase(static_cast<uint8_t>(check[0])) == 'X');
  if (!check_position_ok) errors.Append(ErrorNumber::kCheckPositionInvalid);

  if (errors.count() == 0 &&
      static_cast<char>(UpperCase(static_cast<uint8_t>(check[0]))) != CheckCharacter(number)) {
    errors.Append(ErrorNumber::kCheckCharacterWrong);
  }

  return facts;
}

}  // namespace cnid
