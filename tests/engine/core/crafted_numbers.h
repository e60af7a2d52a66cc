#ifndef CNID_TESTS_CORE_CRAFTED_NUMBERS_H_
#define CNID_TESTS_CORE_CRAFTED_NUMBERS_H_

// The validator's crafted cases: numbers that each break chosen rules, with the
// findings the validator gives them in order, under the menu's rules and under the
// strict ones. The validator's own test, the command line's fast path and its
// check (through every output format) are held to the same table.

#include <string>
#include <vector>

#include "engine/base/local_date.h"
#include "engine/core/error_list.h"
#include "tests/engine/core/reference_check.h"

namespace cnid::testing {

/// Seventeen digits followed by their correct check character.
inline std::string WithCheck(const std::string& digits17) {
  return digits17 + ReferenceCheck(digits17);
}

/// Seventeen digits followed by a check character that is wrong for them.
inline std::string WithWrongCheck(const std::string& digits17) {
  return digits17 + (ReferenceCheck(digits17) == '0' ? '1' : '0');
}

// Region 110105 (Beijing, Chaoyang), born 1949-12-31, sequence 002: check X.
inline const std::string kValid = "11010519491231002X";

/// The error numbers of `errors`, in their order, as the table gives them.
inline std::vector<int> Findings(const ErrorList& errors) {
  std::vector<int> numbers;
  for (int k = 1; k <= errors.count(); ++k) numbers.push_back(static_cast<int>(errors.at(k)));
  return numbers;
}

/// The day the strict rules judge the table on: the command line's tests run then.
inline constexpr LocalDate kToday = {2026, 12, 13, 0};

struct CraftedNumber {
  std::string number;
  /// The menu's findings.
  std::vector<int> expected;
  /// What the strict rules find after them on kToday: 15 for a text that is not
  /// 18 characters long, 16 for a birth date after kToday.
  std::vector<int> strict_adds = {};

  std::vector<int> strict() const {
    std::vector<int> all = expected;
    all.insert(all.end(), strict_adds.begin(), strict_adds.end());
    return all;
  }
};

inline std::vector<CraftedNumber> CraftedNumbers() {
  return {
      // Valid numbers, the worked examples of the holder report among them.
      {kValid, {}},
      {"11010519491231002x", {}},
      {WithCheck("11010519491231123"), {}},
      {kValid + "trailing text", {}, {15}},
      {kValid + "1", {}, {15}},
      {WithCheck("65900419900101001"), {}},  // the last listed code
      {WithCheck("11000019900101001"), {}},  // the first code of the index
      {WithCheck("13010119900101001"), {}},  // a grouping row is listed
      {WithCheck("41900019900101001"), {}},
      // Check character.
      {"110105194912310020", {7}},
      {"110105194912310029", {7}},
      {WithWrongCheck("11010519491231123"), {7}},
      {WithWrongCheck("11010519491231123") + "9", {7}, {15}},
      // Region field.
      {WithCheck("10999919900101001"), {2}},
      {WithCheck("66000019900101001"), {2}},
      {WithCheck("66000119900101001"), {2}},
      {WithCheck("99999919900101001"), {2}},
      {WithCheck("00000019900101001"), {2}},
      {WithCheck("11010019900101001"), {2}},
      {WithCheck("65900519900101001"), {2}},
      {"11010a19491231002X", {1}},
      {" 1010519491231002X", {1}},
      {"+1010519491231002X", {1}},
      {"-1010519491231002X", {1}},
      {"11010 19491231002X", {1}},
      // Birth-date field: year, month and day as typed.
      {WithCheck("11010518391231001"), {8}},
      {WithCheck("11010518400101001"), {}},
      {WithCheck("11010520000229001"), {}},
      {WithCheck("11010519000229001"), {10}},
      {WithCheck("11010520040229001"), {}},
      {WithCheck("11010520010229001"), {10}},
      {WithCheck("11010520040230001"), {10}},
      {WithCheck("11010519900200001"), {10}},
      {WithCheck("11010519901131001"), {11}},
      {WithCheck("11010519900400001"), {11}},
      {WithCheck("11010519901231001"), {}},
      {WithCheck("11010519900100001"), {12}},
      {WithCheck("11010519900132001"), {12}},
      {WithCheck("11010519901301001"), {9}},
      {WithCheck("11010519901300001"), {9, 12}},
      {WithCheck("11010519900000001"), {9, 12}},
      {WithCheck("11010500000000001"), {8, 9, 12}},
      {WithCheck("11010518000230001"), {8, 10}},
      {WithCheck("11010529990101001"), {}, {16}},
      // Today and the days around it; a day that does not exist lies nowhere.
      {WithCheck("11010520261212001"), {}},
      {WithCheck("11010520261213001"), {}},
      {WithCheck("11010520261214001"), {}, {16}},
      {WithCheck("11010520270101001"), {}, {16}},
      {WithCheck("11010520280229001"), {}, {16}},
      {WithCheck("11010520270229001"), {10}},
      {WithCheck("11010520261232001"), {12}},
      {WithCheck("11010520261300001"), {9, 12}},
      {WithWrongCheck("11010520990101001"), {7}, {16}},
      {WithCheck("11010520991301001") + "9", {9}, {15}},
      // Month 13, day 31: only the month is wrong, and the check character is
      // not compared once a finding stands.
      {WithCheck("11010519901331001"), {9}},
      {WithWrongCheck("11010519901331001"), {9}},
      {"1101051990a231002X", {3}},
      {"11010519901299002X", {12}},
      {"110105 9491231002X", {3}},
      // Sequence field and check position.
      {"11010519491231a02X", {5}},
      {"11010519491231 02X", {5}},
      {"11010519491231002Y", {6}},
      {"11010519491231002 ", {6}},
      {"11010519491231002+", {6}},
      {std::string("11010519491231002") + '\0', {6}},
      {WithCheck("11010519901300001").substr(0, 17) + "?", {9, 12, 6}},
      // Short texts: fields are cut at the end; nothing stands at position 18.
      {"", {1, 3, 5, 6}, {15}},
      {"12345", {2, 3, 5, 6}, {15}},
      {"110105", {3, 5, 6}, {15}},
      {"1101051990", {9, 12, 5, 6}, {15}},
      {"11010520991231", {5, 6}, {15, 16}},
      {"11010519491231", {5, 6}, {15}},
      {"110105194912310", {6}, {15}},
      {"11010519491231002", {6}, {15}},
      // The most one number can collect.
      {"00000000000000abc?", {2, 8, 9, 12, 5, 6}},
  };
}

}  // namespace cnid::testing

#endif  // CNID_TESTS_CORE_CRAFTED_NUMBERS_H_
