// Feeds arbitrary byte strings to the validator and checks what must hold for any
// input: no crash and no read outside the text (AddressSanitizer), at most six
// findings, a wrong check character only ever as the sole finding, and "valid"
// exactly when an independent reading of the number says so; under the strict
// rules the same findings followed by 15 exactly for a text that is not 18 long
// and 16 exactly for a day of the calendar after today.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/error_list.h"
#include "engine/core/judge.h"
#include "engine/core/regions/region_table.h"
#include "engine/core/validator.h"

namespace {

constexpr size_t kMaxInput = 300;

const cnid::RegionTable& Table() {
  static const cnid::RegionTable table = cnid::RegionTable::Filled();
  return table;
}

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

int Number(std::string_view digits) {
  int value = 0;
  for (char ch : digits) value = value * 10 + (ch - '0');
  return value;
}

constexpr cnid::LocalDate kToday = {2026, 12, 13, 0};

/// Whether positions 7 to 14 of `text` are digits that name a day of the calendar
/// after kToday. As the birth-date rules read a text cut short, a piece that its
/// end cuts is read as far as it goes ("2656121" is 2656-12-01).
bool BornAfterToday(std::string_view text) {
  if (text.size() <= 6) return false;
  const std::string_view date = text.substr(6, 8);
  for (const char ch : date) {
    if (!IsDigit(ch)) return false;
  }
  const auto piece = [date](size_t at, size_t width) {
    return at < date.size() ? Number(date.substr(at, width)) : 0;
  };
  const std::chrono::year_month_day born{std::chrono::year{piece(0, 4)},
                                         std::chrono::month{static_cast<unsigned>(piece(4, 2))},
                                         std::chrono::day{static_cast<unsigned>(piece(6, 2))}};
  const std::chrono::year_month_day today{std::chrono::year{kToday.year},
                                          std::chrono::month{kToday.month},
                                          std::chrono::day{kToday.day}};
  return born.ok() && born > today;
}

/// The number read from scratch: 17 digits and a check digit or X in the first 18
/// bytes, a listed region, a calendar date from 1840 on, and the MOD 11-2 sum of
/// all 18 positions (the check character X worth 10) leaving remainder 1.
bool IndependentlyValid(std::string_view text) {
  if (text.size() < 18) return false;
  const std::string_view number = text.substr(0, 18);
  for (size_t i = 0; i < 17; ++i) {
    if (!IsDigit(number[i])) return false;
  }
  const char last = number[17];
  if (!IsDigit(last) && last != 'X' && last != 'x') return false;

  if (!Table().Lookup(Number(number.substr(0, 6)))) return false;

  const int year = Number(number.substr(6, 4));
  if (year < 1840) return false;
  const auto month = static_cast<unsigned>(Number(number.substr(10, 2)));
  const auto day = static_cast<unsigned>(Number(number.substr(12, 2)));
  if (!std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{month},
                                   std::chrono::day{day}}
           .ok()) {
    return false;
  }

  // Weight of position i is 2^(18 - i) mod 11; with the check character's own
  // weight 1 the whole sum is 1 mod 11 for a correct number.
  int sum = 0;
  int weight = 1;
  for (int i = 18; i >= 1; --i) {
    const char ch = number[static_cast<size_t>(i - 1)];
    sum += (IsDigit(ch) ? ch - '0' : 10) * weight;
    weight = weight * 2 % 11;
  }
  return sum % 11 == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  cnid::ErrorList errors;
  const cnid::NumberFacts facts = cnid::Validate(text, Table(), errors);

  Require(errors.count() <= 6);
  for (int k = 1; k <= errors.count(); ++k) {
    if (errors.at(k) == cnid::ErrorNumber::kCheckCharacterWrong) Require(errors.count() == 1);
  }
  Require(errors.empty() == IndependentlyValid(text));
  Require(facts.when == (text.size() > 6 ? text.substr(6, 8) : std::string_view()));
  if (errors.empty()) Require(!facts.where.empty());

  // A finding that the caller put in first keeps the check character from being
  // compared; every other rule finds the same as before.
  cnid::ErrorList primed;
  primed.Append(cnid::ErrorNumber::kIllegalCharacters);
  cnid::Validate(text, Table(), primed);
  int k = 2;
  for (int j = 1; j <= errors.count(); ++j) {
    if (errors.at(j) == cnid::ErrorNumber::kCheckCharacterWrong) continue;
    Require(k <= primed.count() && primed.at(k) == errors.at(j));
    ++k;
  }
  Require(k == primed.count() + 1);

  const cnid::ErrorList strict =
      cnid::Judge({.bytes = text, .characters = text.size()}, Table(), kToday, cnid::Rules::kStrict)
          .errors;
  int at = 1;
  for (int j = 1; j <= errors.count(); ++j, ++at) {
    Require(at <= strict.count() && strict.at(at) == errors.at(j));
  }
  if (text.size() != 18) {
    Require(at <= strict.count() && strict.at(at) == cnid::ErrorNumber::kNotEighteenCharacters);
    ++at;
  }
  if (BornAfterToday(text)) {
    Require(at <= strict.count() && strict.at(at) == cnid::ErrorNumber::kBornAfterToday);
    ++at;
  }
  Require(at == strict.count() + 1);
  return 0;
}
