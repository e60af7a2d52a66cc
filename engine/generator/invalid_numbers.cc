#include "engine/generator/invalid_numbers.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/decimal_text.h"
#include "engine/core/calendar.h"
#include "engine/core/check_character.h"

namespace cnid {

namespace {

// Characters typed in place of digits: letters (some look like digits) and signs.
// No X or x, which are right in the last place.
constexpr std::string_view kNonDigits = "ABCDEFGHIJKLMNOPQRSTUVWYZabcdefghijklmnopqrstuvwyz-+./";

// Positions (from 0) of the fields of an 18-character number.
constexpr int kYearAt = 6;
constexpr int kMonthAt = 10;
constexpr int kDayAt = 12;
constexpr int kSequenceAt = 14;
constexpr int kCheckAt = 17;

char DrawNonDigit(RandomSource& random) {
  return kNonDigits[random.UniformBelow(static_cast<uint32_t>(kNonDigits.size()))];
}

int FieldValue(const RandomNumber& number, int at, int width) {
  int value = 0;
  for (int i = at; i < at + width; ++i) value = value * 10 + DigitValue(number.chars[i]);
  return value;
}

void PutDigits(RandomNumber& number, int at, uint32_t value, int width) {
  AppendDigits(number.chars + at, value, width);
}

void PutCheckCharacter(RandomNumber& number) {
  number.chars[kCheckAt] = CheckCharacter(number.text().substr(0, kCheckAt));
}

void SpoilCheckCharacter(RandomNumber& number, RandomSource& random) {
  // One of the ten check characters that are not the right one.
  const size_t right = kCheckCharacters.find(number.chars[kCheckAt]);
  number.chars[kCheckAt] =
      kCheckCharacters[(right + 1 + random.UniformBelow(10)) % kCheckCharacters.size()];
}

void SpoilDate(RandomNumber& number, RandomSource& random) {
  switch (random.UniformBelow(3)) {
    case 0:  // a year before the earliest birth year
      PutDigits(number, kYearAt, random.UniformBelow(kEarliestBirthYear), 4);
      break;
    case 1: {  // month 00 or 13 to 99
      const uint32_t pick = random.UniformBelow(88);
      PutDigits(number, kMonthAt, pick == 0 ? 0 : 12 + pick, 2);
      break;
    }
    default: {  // day 00, or past the end of its month
      const int days = DaysInMonth(FieldValue(number, kYearAt, 4), FieldValue(number, kMonthAt, 2));
      const uint32_t pick = random.UniformBelow(static_cast<uint32_t>(100 - days));
      PutDigits(number, kDayAt, pick == 0 ? 0 : days + pick, 2);
      break;
    }
  }
  PutCheckCharacter(number);
}

void SpoilRegion(RandomNumber& number, RandomSource& random, const RegionTable& table) {
  // Nearly every six-digit code is unlisted, so this ends after a draw or two.
  uint32_t code = 0;
  do {
    code = random.UniformBelow(1'000'000);
  } while (table.Lookup(static_cast<int32_t>(code)));
  PutDigits(number, 0, code, 6);
  PutCheckCharacter(number);
}

void SpoilSequence(RandomNumber& number, RandomSource& random) {
  // Any non-empty choice of the three places.
  const uint32_t places = 1 + random.UniformBelow(7);
  for (int i = 0; i < 3; ++i) {
    if ((places >> i) & 1U) number.chars[kSequenceAt + i] = DrawNonDigit(random);
  }
}

void SpoilLength(RandomNumber& number, RandomSource& random) {
  const uint32_t missing = 1 + random.UniformBelow(3);
  for (uint32_t i = 0; i < missing; ++i) {
    const uint32_t at = random.UniformBelow(number.length);
    std::memmove(number.chars + at, number.chars + at + 1, number.length - at - 1);
    --number.length;
  }
}

}  // namespace

std::optional<std::vector<InvalidKind>> ParseInvalidKinds(std::string_view list,
                                                          GenerationError& error) {
  std::vector<InvalidKind> kinds;
  for (;;) {
    const size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    size_t index = 0;
    while (index < kInvalidKindNames.size() && kInvalidKindNames[index] != name) ++index;
    if (index == kInvalidKindNames.size()) {
      error = {GenerationProblem::kUnknownInvalidKind, std::string(name)};
      return std::nullopt;
    }
    const auto kind = static_cast<InvalidKind>(index);
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    if (comma == std::string_view::npos) return kinds;
    list.remove_prefix(comma + 1);
  }
}

void Spoil(RandomNumber& number, InvalidKind kind, RandomSource& random, const RegionTable& table) {
  switch (kind) {
    case InvalidKind::kCheck:
      SpoilCheckCharacter(number, random);
      break;
    case InvalidKind::kDate:
      SpoilDate(number, random);
      break;
    case InvalidKind::kRegion:
      SpoilRegion(number, random, table);
      break;
    case InvalidKind::kSequence:
      SpoilSequence(number, random);
      break;
    case InvalidKind::kLength:
      SpoilLength(number, random);
      break;
    case InvalidKind::kChars:
      number.chars[random.UniformBelow(number.length)] = DrawNonDigit(random);
      break;
  }
}

}  // namespace cnid
