#include "engine/core/validator.h"

#include <cstdint>

#include "engine/base/ascii.h"
#include "engine/core/check_character.h"

namespace cnid {

namespace {

/// Positions `first`..`first + width - 1` (1-based) of `number`, cut at its end:
/// empty when the field begins after the last character.
std::string_view Field(std::string_view number, size_t first, size_t width) {
  if (first > number.size()) return {};
  return number.substr(first - 1, width);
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

NumberFacts Validate(std::string_view number, const RegionTable& regions, ErrorList& errors,
                     VerdictDetail detail) {
  NumberFacts facts;

  const std::string_view region = Field(number, 1, 6);
  if (!IsDigits(region)) {
    errors.Append(ErrorNumber::kRegionNotNumeric);
  } else if (detail == VerdictDetail::kFindings) {
    if (!regions.Listed(DigitsValue(region))) errors.Append(ErrorNumber::kRegionUnknown);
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
