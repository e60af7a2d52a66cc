#ifndef CNID_CORE_ERROR_LIST_H_
#define CNID_CORE_ERROR_LIST_H_

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cnid {

/// The numbered findings about one number. The number is part of each message's
/// text; there is no number 4. 1 to 14 are the interactive program's; 15 and 16
/// only the command line's strict rules give.
enum class ErrorNumber : uint8_t {
  kRegionNotNumeric = 1,
  kRegionUnknown = 2,
  kBirthDateNotNumeric = 3,
  kSequenceNotNumeric = 5,
  kCheckPositionInvalid = 6,
  kCheckCharacterWrong = 7,
  kYearTooEarly = 8,
  kMonthInvalid = 9,
  kFebruaryDayInvalid = 10,
  kShortMonthDayInvalid = 11,
  kLongMonthDayInvalid = 12,
  kIllegalCharacters = 13,
  kNotFifteenDigits = 14,
  kNotEighteenCharacters = 15,
  kBornAfterToday = 16,
};

/// Every finding, in number order.
inline constexpr ErrorNumber kEveryFinding[] = {
    ErrorNumber::kRegionNotNumeric,     ErrorNumber::kRegionUnknown,
    ErrorNumber::kBirthDateNotNumeric,  ErrorNumber::kSequenceNotNumeric,
    ErrorNumber::kCheckPositionInvalid, ErrorNumber::kCheckCharacterWrong,
    ErrorNumber::kYearTooEarly,         ErrorNumber::kMonthInvalid,
    ErrorNumber::kFebruaryDayInvalid,   ErrorNumber::kShortMonthDayInvalid,
    ErrorNumber::kLongMonthDayInvalid,  ErrorNumber::kIllegalCharacters,
    ErrorNumber::kNotFifteenDigits,     ErrorNumber::kNotEighteenCharacters,
    ErrorNumber::kBornAfterToday,
};

/// The size of a table indexed by the findings' numbers.
inline constexpr size_t kFindingSlots = static_cast<size_t>(ErrorNumber::kBornAfterToday) + 1;

/// The message of finding `n` in GBK, e.g. "输入数据错误1：前六位不全是数字。".
/// Empty for a value that names no finding.
std::string_view MessageText(ErrorNumber n);

/// What finding `n` means, in English, for readers of the message who read no
/// Chinese: the command line's help shows it (through its message catalogues)
/// and the C library hands it out. Empty for a value that names no finding.
const char* FindingMeaning(ErrorNumber n);

/// The findings about the number of the current cycle, in the order the rules
/// found them. A count of 0 after the checks means the number is valid.
class ErrorList {
 public:
  static constexpr int kCapacity = 10;

  /// Empties the list; done at the start of every cycle.
  void Clear() { count_ = 0; }
  /// Adds `n` at the end. The rules add at most 10 findings to one number (6 from
  /// the validator, 2 from the 15-to-18 conversion, 2 from the strict rules), so
  /// an overfull list cannot occur; should it ever, the finding is dropped: the
  /// first ten stand, nothing is written past the last slot.
  void Append(ErrorNumber n) {
    if (count_ >= kCapacity) return;  // cannot happen under the rules; see above
    findings_[static_cast<size_t>(count_)] = n;
    ++count_;
  }
  int count() const { return count_; }
  bool empty() const { return count_ == 0; }
  /// The k-th finding, 1-based, k in 1..count().
  ErrorNumber at(int k) const {
    assert(k >= 1 && k <= count_);
    return findings_[static_cast<size_t>(k - 1)];
  }

 private:
  // LONGS and LONG of the old program: the findings in their first count_ slots.
  std::array<ErrorNumber, kCapacity> findings_{};
  int count_ = 0;
};

}  // namespace cnid

#endif  // CNID_CORE_ERROR_LIST_H_
