#include "core/validator.h"

#include <cstdint>
#include <tuple>

#include "base/ascii.h"
#include "core/calendar.h"
#include "core/check_character.h"

namespace cnid {

namespace {

constexpr int32_t kEarliestYear = 1840;
constexpr size_t kNumberLength = 18;

/// Positions `first`..`first + width - 1` (1-based) of `number`, cut at its end:
/// empty when the field begins after the last character.
std::string_view Field(std::string_view number, size_t first, size_t width) {
  if (first > number.size()) return {};
  return number.substr(first - 1, width);
}

/// A field is numeric when it holds at least one character and only digits.
bool IsNumeric(std::string_view field) {
  if (field.empty()) return false;
  for (char ch : field) {
    if (!IsDigit(ch)) return false;
  }
  return true;
}

/// The decimal value the characters spell, each worth W(ch). The pieces read are
/// at most six characters, so even bytes that are not digits stay inside 32 bits.
int32_t Value(std::string_view piece) {
  int32_t value = 0;
  for (char ch : piece) value = value * 10 + W(ch);
  return value;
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

/// Calls `rule` with the year, month and day of the date text `when`, each cut
/// off piece 0.
template <typename Rule>
void OnDate(std::string_view when, Rule rule) {
  rule(Value(Field(when, 1, 4)), Value(Field(when, 5, 2)), Value(Field(when, 7, 2)));
}

}  // namespace

void SEARCH(std::string_view when, ErrorList& errors) {
  OnDate(when, [&errors](int32_t year, int32_t month, int32_t day) {
    CheckBirthDate(year, month, day, errors);
  });
}

void CheckBirthDate(int32_t year, int32_t month, int32_t day, ErrorList& errors) {
  // No upper bound on the year and no comparison with today: only the calendar.
  if (year < kEarliestYear) errors.Append(ErrorNumber::kYearTooEarly);
  if (month < 1 || month > 12) errors.Append(ErrorNumber::kMonthInvalid);
  CheckDay(year, month, day, errors);
}

void CheckLength(size_t characters, ErrorList& errors) {
  if (characters != kNumberLength) errors.Append(ErrorNumber::kNotEighteenCharacters);
}

void CheckBornByToday(int32_t year, int32_t month, int32_t day, LocalDate today,
                      ErrorList& errors) {
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return;
  const std::tuple<int32_t, int32_t, int32_t> now{today.year, today.month, today.day};
  if (std::tie(year, month, day) > now) errors.Append(ErrorNumber::kBornAfterToday);
}

NumberFacts JIANYAN(std::string_view number, const RegionTable& regions, ErrorList& errors) {
  NumberFacts facts;

  const std::string_view region = Field(number, 1, 6);
  if (!IsNumeric(region)) {
    errors.Append(ErrorNumber::kRegionNotNumeric);
  } else if (auto name = regions.Lookup(Value(region))) {
    facts.where = *name;
  } else {
    errors.Append(ErrorNumber::kRegionUnknown);
  }

  facts.when = Field(number, 7, 8);
  if (!IsNumeric(facts.when)) {
    errors.Append(ErrorNumber::kBirthDateNotNumeric);
  } else {
    SEARCH(facts.when, errors);
  }

  if (!IsNumeric(Field(number, 15, 3))) errors.Append(ErrorNumber::kSequenceNotNumeric);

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

NumberFacts JudgeNumber(std::string_view number, size_t characters, Rules rules, LocalDate today,
                        const RegionTable& regions, ErrorList& errors) {
  NumberFacts facts = JIANYAN(number, regions, errors);
  if (rules == Rules::kStrict) {
    CheckLength(characters, errors);
    if (IsNumeric(facts.when)) {
      OnDate(facts.when, [&](int32_t year, int32_t month, int32_t day) {
        CheckBornByToday(year, month, day, today, errors);
      });
    }
  }
  return facts;
}

}  // namespace cnid
