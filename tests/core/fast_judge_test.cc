#include "core/fast_judge.h"

#include <random>
#include <string>
#include <vector>

#include "core/validator.h"
#include "gtest/gtest.h"
#include "tests/core/crafted_numbers.h"

namespace cnid::cli {
namespace {

const RegionTable& Table() {
  static const RegionTable table = RegionTable::Filled();
  return table;
}

using testing::Findings;

/// The shape the fast path takes, worked out apart from it.
bool HasDigitShape(const std::string& number) {
  if (number.size() < 18) return false;
  for (size_t i = 0; i < 17; ++i) {
    if (number[i] < '0' || number[i] > '9') return false;
  }
  const char check = number[17];
  return (check >= '0' && check <= '9') || check == 'X' || check == 'x';
}

/// Holds the fast path to the full rules on `number`, a text of `characters`
/// characters, under both rule sets: where it applies, the same findings in the
/// same order; elsewhere it declines and appends nothing.
void ExpectSameAsValidator(const std::string& number, size_t characters) {
  for (const Rules rules : {Rules::kMenu, Rules::kStrict}) {
    ErrorList fast;
    const bool applied = JudgeDigitsFast(number, characters, rules, testing::kToday, Table(), fast);
    ASSERT_EQ(applied, HasDigitShape(number)) << '"' << number << '"';
    if (!applied) {
      ASSERT_TRUE(fast.empty());
      continue;
    }
    ErrorList reference;
    JudgeNumber(number, characters, rules, testing::kToday, Table(), reference);
    ASSERT_EQ(Findings(fast), Findings(reference))
        << '"' << number << "\" " << characters << (rules == Rules::kMenu ? " menu" : " strict");
  }
}

void ExpectSameAsValidator(const std::string& number) {
  ExpectSameAsValidator(number, number.size());
}

TEST(FastJudge, AgreesWithTheValidatorOnTheCraftedNumbers) {
  for (const auto& row : testing::CraftedNumbers()) {
    ExpectSameAsValidator(row.number);
    // The length the caller counted decides finding 15, not the bytes given.
    ExpectSameAsValidator(row.number, 18);
    ExpectSameAsValidator(row.number, 19);
  }
}

// Numbers near validity: listed and unlisted regions, dates at and past the
// calendar's edges and around today, every check character, then a byte changed
// anywhere, a text cut short or made longer.
TEST(FastJudge, AgreesWithTheValidatorOnRandomNearValidNumbers) {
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
    ExpectSameAsValidator(number);
    // The right check character too, so that valid numbers are many.
    if (HasDigitShape(number)) {
      ExpectSameAsValidator(testing::WithCheck(number.substr(0, 17)));
    }
  }
}

}  // namespace
}  // namespace cnid::cli
