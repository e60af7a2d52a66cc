// Feeds arbitrary typed lines and any current year to the 15-to-18 conversion,
// then validates the candidate as the service does, and checks what must hold
// for every input: no crash, at most eight findings, error 13 or 14 first exactly
// when the line is not 15 plain digits, error 2 from the conversion exactly when
// the gathered region code is unlisted, and, for 15 digits, "valid" when an
// independent reading of the restored number says so (and, in a four-digit
// year, only then), in which case its 15-digit form gives the typed digits back.
//
// Input: two bytes of current year (little-endian, 0 to 65535), then the line.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/conversions.h"
#include "engine/core/error_list.h"
#include "engine/core/regions/region_table.h"
#include "engine/core/validator.h"

namespace {

// A line read holds at most 254 bytes; longer texts still must be safe.
constexpr size_t kMaxLine = 400;

// Findings the conversion adds before validation (13 or 14, then 2) plus the
// most that validation finds in one number (one of 1 and 2, 3 or up to three of
// 8, 9 and 10..12, 5, 6, 7).
constexpr int kMostFindings = 8;

const cnid::RegionTable& Table() {
  static const cnid::RegionTable table = cnid::RegionTable::Filled();
  return table;
}

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

int Number(std::string_view digits) {
  int value = 0;
  for (char ch : digits) value = value * 10 + (ch - '0');
  return value;
}

bool Has(const cnid::ErrorList& errors, cnid::ErrorNumber n) {
  for (int k = 1; k <= errors.count(); ++k) {
    if (errors.at(k) == n) return true;
  }
  return false;
}

/// The 15 digits read from scratch: the century is the current one for a
/// two-digit year up to the current year's own last two, else the one before;
/// the restored number is valid when its region is listed, its century has two
/// digits (so that the number has 18 characters), and its birth date is a day of
/// the calendar from 1840 on.
bool IndependentlyValid(std::string_view digits, int current_year) {
  if (!Table().Lookup(Number(digits.substr(0, 6)))) return false;
  const int two_digit_year = Number(digits.substr(6, 2));
  const int century = current_year / 100 - (two_digit_year > current_year % 100 ? 1 : 0);
  if (century < 10 || century > 99) return false;
  const int year = century * 100 + two_digit_year;
  if (year < 1840) return false;
  const auto month = static_cast<unsigned>(Number(digits.substr(8, 2)));
  const auto day = static_cast<unsigned>(Number(digits.substr(10, 2)));
  return std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{month},
                                     std::chrono::day{day}}
      .ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > kMaxLine + 2) return 0;
  const auto current_year = static_cast<uint16_t>(data[0] | data[1] << 8);
  const std::string_view typed(reinterpret_cast<const char*>(data + 2), size - 2);

  cnid::ErrorList errors;
  const std::string candidate =
      cnid::BuildEighteenDigitCandidate(typed, current_year, Table(), errors);
  cnid::Validate(candidate, Table(), errors);

  Require(errors.count() <= kMostFindings, "more than eight findings");

  std::string digits;
  bool rejected = false;
  for (char ch : typed) {
    if (IsDigit(ch)) {
      digits += ch;
    } else {
      rejected = true;
    }
  }
  const bool fifteen_digits = !rejected && digits.size() == 15;

  // Error 13 (a byte that is not a digit) or 14 (not 15 digits) comes first, and
  // only there; validation never finds either.
  const int first_own = fifteen_digits ? 1 : 2;  // where the conversion's error 2 stands
  if (!fifteen_digits) {
    Require(errors.count() >= 1, "a line that is not 15 digits passed");
    Require(errors.at(1) == (rejected ? cnid::ErrorNumber::kIllegalCharacters
                                      : cnid::ErrorNumber::kNotFifteenDigits),
            "error 13 or 14 not first");
  }
  for (int k = first_own; k <= errors.count(); ++k) {
    Require(errors.at(k) != cnid::ErrorNumber::kIllegalCharacters &&
                errors.at(k) != cnid::ErrorNumber::kNotFifteenDigits,
            "error 13 or 14 for 15 plain digits, or after the first finding");
  }

  // The gathered region code (fewer than six digits give their own value) is
  // judged by the conversion before validation repeats the check.
  const bool listed = Table().Lookup(Number(std::string_view(digits).substr(0, 6))).has_value();
  if (listed) {
    Require(!Has(errors, cnid::ErrorNumber::kRegionUnknown), "error 2 for a listed region");
  } else {
    Require(
        errors.count() >= first_own && errors.at(first_own) == cnid::ErrorNumber::kRegionUnknown,
        "no error 2 right after 13 or 14 for an unlisted region");
  }

  if (!fifteen_digits) return 0;  // never valid: error 13 or 14 stands in the list
  const bool independently_valid = IndependentlyValid(digits, current_year);
  if (independently_valid) Require(errors.empty(), "a restorable number found invalid");
  // From the year 10000 on, the century has three digits and the candidate 19
  // characters, of which validation reads the first 18: they may pass by chance,
  // as any 18 characters may. A clock never says so; only four-digit years can
  // promise that a valid candidate is the restored number.
  if (current_year > 9999) return 0;
  Require(errors.empty() == independently_valid,
          "validity of 15 digits differs from the independent reading");
  if (errors.empty()) {
    Require(candidate.size() == 18, "a valid candidate without 18 characters");
    Require(cnid::FifteenDigitForm(candidate) == digits,
            "the 15-digit form of the candidate is not the typed number");
  }
  return 0;
}
