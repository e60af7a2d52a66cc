#include "engine/core/validator.h"

#include <string>
#include <vector>

#include "engine/core/judge.h"
#include "gtest/gtest.h"
#include "tests/engine/core/crafted_numbers.h"

namespace cnid {
namespace {

const RegionTable& FilledTable() {
  static const RegionTable table = RegionTable::Filled();
  return table;
}

using testing::Findings;

std::vector<int> ValidatorFindings(std::string_view number) {
  ErrorList errors;
  Validate(number, FilledTable(), errors);
  return Findings(errors);
}

using testing::kValid;
using testing::WithCheck;
using testing::WithWrongCheck;

TEST(Validator, RulesInOrder) {
  for (const auto& row : testing::CraftedNumbers()) {
    EXPECT_EQ(ValidatorFindings(row.number), row.expected) << '"' << row.number << '"';
  }
  // Double-byte characters are not digits, whatever their bytes.
  EXPECT_EQ(ValidatorFindings("北京市朝阳区123456"), (std::vector<int>{1, 3}));
}

std::vector<int> Judged(std::string_view number, size_t characters, Rules rules,
                        LocalDate today = testing::kToday) {
  return Findings(
      Judge({.bytes = number, .characters = characters}, FilledTable(), today, rules).errors);
}

// The menu's rules are the validator's, whatever the length and the date; the
// strict ones add their findings after the validator's.
TEST(Validator, StrictRulesAddLengthAndFutureBirthDate) {
  for (const auto& row : testing::CraftedNumbers()) {
    EXPECT_EQ(Judged(row.number, row.number.size(), Rules::kMenu), row.expected)
        << '"' << row.number << '"';
    EXPECT_EQ(Judged(row.number, row.number.size(), Rules::kStrict), row.strict())
        << '"' << row.number << '"';
  }
  // The length is counted in characters, which the caller knows: the validator
  // sees no more than the first 18 of them.
  EXPECT_EQ(Judged(kValid, 19, Rules::kStrict), std::vector<int>{15});
  EXPECT_EQ(Judged(kValid + "trailing", 18, Rules::kStrict), std::vector<int>{});
  // Today is the caller's: a birth date is after it or not by the day given.
  const std::string born = WithCheck("11010520000101001");
  EXPECT_EQ(Judged(born, 18, Rules::kStrict, {1999, 12, 31, 0}), std::vector<int>{16});
  EXPECT_EQ(Judged(born, 18, Rules::kStrict, {2000, 1, 1, 0}), std::vector<int>{});
  EXPECT_EQ(Judged(born, 18, Rules::kStrict, {1999, 2, 1, 0}), std::vector<int>{16});
}

TEST(Validator, LeavesRegionNameAndDateText) {
  ErrorList errors;
  const NumberFacts valid = Validate(kValid, FilledTable(), errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(valid.where, "北京市朝阳区");
  EXPECT_EQ(valid.when, "19491231");

  // The date text is kept whether it passes or not; a name only for a listed code.
  const NumberFacts unlisted = Validate("660000abcd1299", FilledTable(), errors);
  EXPECT_EQ(unlisted.where, "");
  EXPECT_EQ(unlisted.when, "abcd1299");

  EXPECT_EQ(Validate("1101051990", FilledTable(), errors).when, "1990");
  EXPECT_EQ(Validate("12345", FilledTable(), errors).when, "");
  EXPECT_EQ(Validate("622927200001010011", FilledTable(), errors).where,
            "甘肃省临夏回族自治州积石山保安族东乡族撒拉族自治县");
}

// Findings the caller appended before the call (the 15-to-18 conversion does)
// count for the check-character rule: it is then not applied.
TEST(Validator, FindingsAlreadyInTheListSuppressTheCheckCharacter) {
  ErrorList errors;
  errors.Append(ErrorNumber::kIllegalCharacters);
  Validate(WithWrongCheck("11010519491231002"), FilledTable(), errors);
  EXPECT_EQ(Findings(errors), std::vector<int>{13});

  errors.Clear();
  errors.Append(ErrorNumber::kNotFifteenDigits);
  Validate(WithCheck("10999919491231002"), FilledTable(), errors);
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
    CheckBirthDateText(row.when, errors);
    EXPECT_EQ(Findings(errors), row.expected) << '"' << row.when << '"';
  }
}

}  // namespace
}  // namespace cnid
