#ifndef CNID_CORE_CONVERSIONS_H_
#define CNID_CORE_CONVERSIONS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/error_list.h"
#include "engine/core/regions/region_table.h"

namespace cnid {

/// The century a two-digit birth year is put in when a 15-digit number grows
/// to 18 characters.
class CenturyRule {
 public:
  /// The menu service's rule: a two-digit year up to the last two digits of
  /// `current_year` lies in the current century, any later one in the century
  /// before.
  static CenturyRule FromToday(uint16_t current_year) {
    return CenturyRule(current_year / 100, current_year % 100);
  }
  /// Every two-digit year in `century` (19: the 1900s).
  static CenturyRule Fixed(int century) { return CenturyRule(century, 99); }

  int CenturyOf(int32_t two_digit_year) const {
    return two_digit_year > last_in_century_ ? century_ - 1 : century_;
  }

 private:
  CenturyRule(int century, int last_in_century)
      : century_(century), last_in_century_(last_in_century) {}

  int century_;
  int last_in_century_;  // the two-digit years above it belong to the century before
};

/// The 18-character candidate built from a typed 15-digit number, before it is
/// validated. Records error 13 (bytes other than digits) or 14 (not 15 digits),
/// then error 2 for an unlisted region, in `errors`. Works for any input: the
/// digits are gathered, the century restored by `century` and the check
/// character appended even when errors were recorded.
std::string BuildEighteenDigitCandidate(std::string_view typed, const CenturyRule& century,
                                        const RegionTable& regions, ErrorList& errors);

/// The same with the century from `current_year`, as the menu service does.
inline std::string BuildEighteenDigitCandidate(std::string_view typed, uint16_t current_year,
                                               const RegionTable& regions, ErrorList& errors) {
  return BuildEighteenDigitCandidate(typed, CenturyRule::FromToday(current_year), regions, errors);
}

/// The 15-digit form of an 18-character number: the region code, the birth date
/// without its century and the sequence code (positions 1-6 and 9-17).
std::string FifteenDigitForm(std::string_view number);

}  // namespace cnid

#endif  // CNID_CORE_CONVERSIONS_H_
