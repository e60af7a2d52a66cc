#include "engine/core/judge.h"

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/engine/core/crafted_numbers.h"

namespace cnid {
namespace {

const RegionTable& Table() {
  static const RegionTable table = RegionTable::Filled();
  return table;
}

using testing::Findings;

/// Holds Judge to the full rule walk on `number`, a text of `characters`
/// characters, under both rule sets: the same findings in the same order, the
/// same expected check character and the same holder facts (none when only
/// the findings are asked for). For 17 digits and a
/// check character Judge takes its own way; for every other text the two must
/// agree as well.
void ExpectSameAsRuleByRule(const std::string& number, size_t characters) {
  for (const Rules rules : {Rules::kMenu, Rules::kStrict}) {
    const NumberText text{.bytes = number, .characters = characters};
    const Verdict judged = Judge(text, Table(), testing::kToday, rules);
    const Verdict reference = JudgeRuleByRule(text, Table(), testing::kToday, rules);
    const auto where = [&] {
      return '"' + number + "\" " + std::to_string(characters) +
             (rules == Rules::kMenu ? " menu" : " strict");
    };
    ASSERT_EQ(Findings(judged.errors), Findings(reference.errors)) << where();
    ASSERT_EQ(judged.expected_check, reference.expected_check) << where();
    ASSERT_EQ(judged.holder.has_value(), reference.holder.has_value()) << where();
    // Asked for the findings alone, the judge finds the same and tells no holder.
    const Verdict bare = Judge(text, Table(), testing::kToday, rules, {}, VerdictDetail::kFindings);
    ASSERT_EQ(Findings(bare.errors), Findings(reference.errors)) << where();
    ASSERT_EQ(bare.expected_check, reference.expected_check) << where();
    ASSERT_FALSE(bare.holder) << where();
    ASSERT_EQ(Passes(text, Table(), testing::kToday, rules), reference.valid()) << where();
    // Judged into a verdict kept from a number before, valid or with an expected
    // check character, the same again: nothing of the one before stays.
    for (const std::string& before : {testing::kValid, std::string("110105194912310021")}) {
      Verdict kept;
      JudgeInto({.bytes = before, .characters = before.size()}, Table(), testing::kToday, rules,
                VerdictDetail::kHolderFacts, kept);
      JudgeInto(text, Table(), testing::kToday, rules, VerdictDetail::kHolderFacts, kept);
      ASSERT_EQ(Findings(kept.errors), Findings(judged.errors)) << where();
      ASSERT_EQ(kept.expected_check, judged.expected_check) << where();
      ASSERT_EQ(kept.holder.has_value(), judged.holder.has_value()) << where();
    }
    if (!judged.holder) continue;
    const HolderFacts& fast = *judged.holder;
    const HolderFacts& slow = *reference.holder;
    ASSERT_EQ(fast.region_code, slow.region_code) << where();
    ASSERT_EQ(fast.region.row, slow.region.row) << where();
    ASSERT_EQ(fast.region.name.data(), slow.region.name.data()) << where();
    ASSERT_EQ(fast.birth.year, slow.birth.year) << where();
    ASSERT_EQ(fast.birth.month, slow.birth.month) << where();
    ASSERT_EQ(fast.birth.day, slow.birth.day) << where();
    ASSERT_EQ(fast.female, slow.female) << where();
    ASSERT_EQ(fast.age, slow.age) << where();
    ASSERT_EQ(fast.same_birthday, slow.same_birthday) << where();
  }
}

void ExpectSameAsRuleByRule(const std::string& number) {
  ExpectSameAsRuleByRule(number, number.size());
}

TEST(Judge, AgreesWithTheRuleWalkOnTheCraftedNumbers) {
  for (const auto& row : testing::CraftedNumbers()) {
    ExpectSameAsRuleByRule(row.number);
    // The length the caller counted decides finding 15, not the bytes given.
    ExpectSameAsRuleByRule(row.number, 18);
    ExpectSameAsRuleByRule(row.number, 19);
  }
}

// The crafted table's findings come out of Judge too, under both rule sets.
TEST(Judge, GivesTheCraftedFindings) {
  for (const auto& row : testing::CraftedNumbers()) {
    const NumberText text{.bytes = row.number, .characters = row.number.size()};
    EXPECT_EQ(Findings(Judge(text, Table(), testing::kToday, Rules::kMenu).errors), row.expected)
        << '"' << row.number << '"';
    EXPECT_EQ(Findings(Judge(text, Table(), testing::kToday, Rules::kStrict).errors), row.strict())
        << '"' << row.number << '"';
  }
}

// Numbers near validity: listed and unlisted regions, dates at and past the
// calendar's edges and around today, every check character, then a byte changed
// anywhere, a text cut short or made longer.
TEST(Judge, AgreesWithTheRuleWalkOnRandomNearValidNumbers) {
  std::mt19937 random(20261213);
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const std::string regions[] = {"110105", "110000", "659004", "110100", "660000",
                                 "109999", "130101", "000000", "999999", "419000"};
  const std::string checks = "0123456789XxY ";
  const std::string near_today[] = {"20261212", "20261213", "20261214", "20261231",
                                    "20270101", "20280229", "20261301", "20261200"};
  for (int round = 0; round < 200000; ++round) {
    char date[9];
    std::snprintf(date, sizeof date, "%04d%02d%02d", pick(1830, 2100), pick(0, 13), pick(0, 32));
    char sequence[4];
    std::snprintf(sequence, sizeof sequence, "%03d", pick(0, 999));
    std::string number =
        regions[pick(0, 9)] + (pick(0, 3) == 0 ? near_today[pick(0, 7)] : date) + sequence;
    number += checks[static_cast<size_t>(pick(0, static_cast<int>(checks.size()) - 1))];
    if (pick(0, 3) == 0) {
      number[static_cast<size_t>(pick(0, 17))] = static_cast<char>(pick(0, 255));
    }
    if (pick(0, 7) == 0) number.resize(static_cast<size_t>(pick(0, 20)), '7');
    ExpectSameAsRuleByRule(number);
    // The right check character too, so that valid numbers are many.
    if (number.size() >= 17) ExpectSameAsRuleByRule(testing::WithCheck(number.substr(0, 17)));
  }
}

/// Completed years from `born` to `today`, counted by the calendar's days.
std::optional<int32_t> CalendarAge(std::chrono::year_month_day born, LocalDate today) {
  using std::chrono::day;
  using std::chrono::month;
  using std::chrono::year;
  const std::chrono::year_month_day now{year(today.year), month(today.month), day(today.day)};
  if (std::chrono::sys_days(born) > std::chrono::sys_days(now)) return std::nullopt;
  int32_t age = 0;
  while (std::chrono::sys_days(born + std::chrono::years(age + 1)) <= std::chrono::sys_days(now)) {
    ++age;
  }
  return age;
}

// A valid number's facts are those its fields spell, worked out here apart
// from the rules: the table's row of its region, its date, the parity of its
// sequence code, the people of the same parity before it, the age on today.
TEST(Judge, HolderFactsOfValidNumbers) {
  const struct {
    std::string number;
    LocalDate today;
    std::string region;
    bool female;
    int32_t same_birthday;
  } rows[] = {
      {testing::kValid, testing::kToday, "北京市朝阳区", true, 0},
      {testing::WithCheck("11010519491231123"), testing::kToday, "北京市朝阳区", false, 61},
      {testing::WithCheck("62292719900101998"), testing::kToday,
       "甘肃省临夏回族自治州积石山保安族东乡族撒拉族自治县", true, 498},
      {testing::WithCheck("11010520261213001"), testing::kToday, "北京市朝阳区", false, 0},
      {testing::WithCheck("11010520261214001"), testing::kToday, "北京市朝阳区", false, 0},
      {testing::WithCheck("11010520000229002"), {2001, 2, 28, 0}, "北京市朝阳区", true, 0},
      {testing::WithCheck("11010520000229002"), {2001, 3, 1, 0}, "北京市朝阳区", true, 0},
      {testing::WithCheck("11010518400101999"), {2026, 1, 1, 0}, "北京市朝阳区", false, 499},
  };
  for (const auto& row : rows) {
    const Verdict verdict =
        Judge({.bytes = row.number, .characters = 18}, Table(), row.today, Rules::kMenu);
    ASSERT_TRUE(verdict.holder) << row.number;
    const HolderFacts& holder = *verdict.holder;
    const int32_t code = std::stoi(row.number.substr(0, 6));
    EXPECT_EQ(holder.region_code, code) << row.number;
    EXPECT_EQ(holder.region.name, row.region) << row.number;
    EXPECT_EQ(holder.region.row, Table().Find(code)->row) << row.number;
    const std::chrono::year_month_day born{
        std::chrono::year(std::stoi(row.number.substr(6, 4))),
        std::chrono::month(static_cast<unsigned>(std::stoi(row.number.substr(10, 2)))),
        std::chrono::day(static_cast<unsigned>(std::stoi(row.number.substr(12, 2))))};
    EXPECT_EQ(holder.birth.year, static_cast<int>(born.year())) << row.number;
    EXPECT_EQ(holder.birth.month, static_cast<int>(static_cast<unsigned>(born.month())));
    EXPECT_EQ(holder.birth.day, static_cast<int>(static_cast<unsigned>(born.day())));
    EXPECT_EQ(holder.female, row.female) << row.number;
    EXPECT_EQ(holder.same_birthday, row.same_birthday) << row.number;
    EXPECT_EQ(holder.age, CalendarAge(born, row.today)) << row.number;
    EXPECT_EQ(verdict.expected_check, 0) << row.number;
  }
}

// The check character the number should carry comes with error 7 alone; no
// facts for an invalid number, and findings the caller had count first.
TEST(Judge, ExpectedCheckAndFindingsBefore) {
  const std::string wrong = testing::WithWrongCheck("11010519491231123");
  const Verdict verdict =
      Judge({.bytes = wrong, .characters = 18}, Table(), testing::kToday, Rules::kStrict);
  EXPECT_EQ(Findings(verdict.errors), std::vector<int>{7});
  EXPECT_EQ(verdict.expected_check, testing::ReferenceCheck("11010519491231123"));
  EXPECT_FALSE(verdict.holder);

  ErrorList before;
  before.Append(ErrorNumber::kNotFifteenDigits);
  for (const std::string& number : {wrong, testing::kValid}) {
    const Verdict judged = Judge({.bytes = number, .characters = 18}, Table(), testing::kToday,
                                 Rules::kStrict, before);
    EXPECT_EQ(Findings(judged.errors), std::vector<int>{14}) << number;
    EXPECT_EQ(judged.expected_check, 0) << number;
    EXPECT_FALSE(judged.holder) << number;
  }
}

}  // namespace
}  // namespace cnid
