#include "core/validator.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/core/reference_check.h"

namespace cnid {
namespace {

const RegionTable& FilledTable() {
  static const RegionTable table = RegionTable::Filled();
  return table;
}

/// Seventeen digits followed by their correct check character.
std::string WithCheck(const std::string& digits17) {
  return digits17 + testing::ReferenceCheck(digits17);
}

/// Seventeen digits followed by a check character that is wrong for them.
std::string WithWrongCheck(const std::string& digits17) {
  return digits17 + (testing::ReferenceCheck(digits17) == '0' ? '1' : '0');
}

std::vector<int> Findings(const ErrorList& errors) {
  std::vector<int> numbers;
  for (int k = 1; k <= errors.count(); ++k) numbers.push_back(static_cast<int>(errors.at(k)));
  return numbers;
}

std::vector<int> Validate(std::string_view number) {
  ErrorList errors;
  JIANYAN(number, FilledTable(), errors);
  return Findings(errors);
}

// Region 110105 (Beijing, Chaoyang), born 1949-12-31, sequence 002: check X.
const std::string kValid = "11010519491231002X";

TEST(Validator, RulesInOrder) {
  const struct {
    std::string number;
    std::vector<int> expected;
  } rows[] = {
      // Valid numbers, the worked examples of the holder report among them.
      {kValid, {}},
      {"11010519491231002x", {}},
      {WithCheck("11010519491231123"), {}},
      {kValid + "trailing text", {}},
      {WithCheck("65900419900101001"), {}},  // the last listed code
      {WithCheck("11000019900101001"), {}},  // the first code of the index
      {WithCheck("13010119900101001"), {}},  // a grouping row is listed
      {WithCheck("41900019900101001"), {}},
      // Check character.
      {"110105194912310020", {7}},
      {"110105194912310029", {7}},
      {WithWrongCheck("11010519491231123"), {7}},
      {WithWrongCheck("11010519491231123") + "9", {7}},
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
      {WithCheck("11010529990101001"), {}},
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
      {"", {1, 3, 5, 6}},
      {"12345", {2, 3, 5, 6}},
      {"110105", {3, 5, 6}},
      {"1101051990", {9, 12, 5, 6}},
      {"11010519491231", {5, 6}},
      {"110105194912310", {6}},
      {"11010519491231002", {6}},
      // The most one number can collect.
      {"00000000000000abc?", {2, 8, 9, 12, 5, 6}},
      // Double-byte characters are not digits, whatever their bytes.
      {"北京市朝阳区123456", {1, 3}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Validate(row.number), row.expected) << '"' << row.number << '"';
  }
}

TEST(Validator, LeavesRegionNameAndDateText) {
  ErrorList errors;
  const NumberFacts valid = JIANYAN(kValid, FilledTable(), errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(valid.where, "北京市朝阳区");
  EXPECT_EQ(valid.when, "19491231");

  // The date text is kept whether it passes or not; a name only for a listed code.
  const NumberFacts unlisted = JIANYAN("660000abcd1299", FilledTable(), errors);
  EXPECT_EQ(unlisted.where, "");
  EXPECT_EQ(unlisted.when, "abcd1299");

  EXPECT_EQ(JIANYAN("1101051990", FilledTable(), errors).when, "1990");
  EXPECT_EQ(JIANYAN("12345", FilledTable(), errors).when, "");
  EXPECT_EQ(JIANYAN("622927200001010011", FilledTable(), errors).where,
            "甘肃省临夏回族自治州积石山保安族东乡族撒拉族自治县");
}

// Findings the caller appended before the call (the 15-to-18 conversion does)
// count for the check-character rule: it is then not applied.
TEST(Validator, FindingsAlreadyInTheListSuppressTheCheckCharacter) {
  ErrorList errors;
  errors.Append(ErrorNumber::kIllegalCharacters);
  JIANYAN(WithWrongCheck("11010519491231002"), FilledTable(), errors);
  EXPECT_EQ(Findings(errors), std::vector<int>{13});

  errors.Clear();
  errors.Append(ErrorNumber::kNotFifteenDigits);
  JIANYAN(WithCheck("10999919491231002"), FilledTable(), errors);
  EXPECT_EQ(Findings(errors), (std::vector<int>{14, 2}));
}

TEST(Validator, BirthDateRulesOnShortDateTexts) {
  const struct {
    std::string when;
    std::vector<int> expected;
  } rows[] = {
      {"", {8, 9, 12}},   // year, month and day all 0
      {"1990", {9, 12}},  // month 0, day 0
      {"199002", {10}},   // 1990-02, day 0
      {"1990022", {}},    // 1990-02-2
      {"2000022", {}},     {"19900229", {10}}, {"19960229", {}}, {"1990113", {}},  // 1990-11-3
      {"183912", {8, 12}},  // day 0 in December
  };
  for (const auto& row : rows) {
    ErrorList errors;
    SEARCH(row.when, errors);
    EXPECT_EQ(Findings(errors), row.expected) << '"' << row.when << '"';
  }
}

}  // namespace
}  // namespace cnid
