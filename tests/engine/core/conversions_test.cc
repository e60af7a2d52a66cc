#include "engine/core/conversions.h"

#include <string>
#include <vector>

#include "engine/core/validator.h"
#include "gtest/gtest.h"
#include "tests/engine/core/crafted_numbers.h"
#include "tests/engine/core/reference_check.h"

namespace cnid {
namespace {

using namespace std::string_literals;
using testing::Findings;

const RegionTable& FilledTable() {
  static const RegionTable table = RegionTable::Filled();
  return table;
}

TEST(FifteenToEighteen, CenturyComesFromTheCurrentYear) {
  struct Case {
    uint16_t current_year;
    const char* two_digit_year;
    const char* century;
  } cases[] = {
      {2024, "90", "19"}, {2024, "24", "20"}, {2024, "25", "19"}, {2024, "00", "20"},
      {2000, "00", "20"}, {2000, "01", "19"}, {2000, "99", "19"}, {2099, "00", "20"},
      {2099, "98", "20"}, {2099, "99", "20"}, {1999, "99", "19"}, {1999, "00", "19"},
  };
  for (const Case& c : cases) {
    ErrorList errors;
    const std::string typed = "110105"s + c.two_digit_year + "0101002";
    const std::string number =
        BuildEighteenDigitCandidate(typed, c.current_year, FilledTable(), errors);
    EXPECT_EQ(number.substr(6, 4), c.century + std::string(c.two_digit_year))
        << "in " << c.current_year;
    EXPECT_TRUE(errors.empty());
    Validate(number, FilledTable(), errors);
    EXPECT_TRUE(errors.empty()) << number;
  }
}

TEST(FifteenToEighteen, FixedCenturyTakesEveryYear) {
  for (const char* two_digit_year : {"00", "49", "99"}) {
    for (int century : {18, 19, 20}) {
      ErrorList errors;
      const std::string typed = "110105"s + two_digit_year + "0101002";
      const std::string number =
          BuildEighteenDigitCandidate(typed, CenturyRule::Fixed(century), FilledTable(), errors);
      EXPECT_EQ(number.substr(6, 4), std::to_string(century) + two_digit_year);
      EXPECT_TRUE(errors.empty()) << number;
    }
  }
}

/// `digits` and the check character over their first 17, where a position past
/// the end adds nothing, worked out apart from the code under test.
std::string WithCheckOver(const std::string& digits) {
  std::string first17 = digits.substr(0, 17);
  first17.resize(17, '0');
  return digits + testing::ReferenceCheck(first17);
}

// The conversion's own findings, before the rules judge the candidate: 13 or 14,
// then 2 for a region code that the gathered digits do not list. The candidate is
// built whatever was found.
TEST(FifteenToEighteen, OwnFindingsAndTheCandidateOfAnyLine) {
  struct Case {
    std::string typed;
    std::string gathered;  // the digits with the century put in
    std::vector<int> findings;
  } cases[] = {
      {"110105491231002", "11010519491231002", {}},
      {"110105 491231002", "11010519491231002", {13}},  // digits split by a blank
      {"11010549123100X", "1101051949123100", {13}},    // 13 goes before 14
      {"11010549123100", "1101051949123100", {14}},
      {"1101054912310021", "110105194912310021", {14}},
      {"", "19", {14, 2}},
      {"1101", "110119", {14, 2}},  // the century follows the digits there are
      {"999999491231002", "99999919491231002", {2}},
      {"中文", "19", {13, 2}},
  };
  for (const Case& c : cases) {
    ErrorList errors;
    const std::string number =
        BuildEighteenDigitCandidate(c.typed, CenturyRule::Fixed(19), FilledTable(), errors);
    EXPECT_EQ(Findings(errors), c.findings) << "typed: " << c.typed;
    EXPECT_EQ(number, WithCheckOver(c.gathered)) << "typed: " << c.typed;
  }
}

TEST(EighteenToFifteen, DropsTheCenturyAndTheCheckCharacter) {
  struct Case {
    const char* number;
    const char* form;
  } cases[] = {
      {"11010519491231002X", "110105491231002"},
      {"110105194912310021", "110105491231002"},  // the check is never read
      {"1101051949", "11010549"},                 // cut short: what there is
      {"11010519", "110105"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FifteenDigitForm(c.number), c.form) << c.number;
}

TEST(Conversions, EveryConversionTurnsBackIntoItsFifteenDigits) {
  const char* dates[] = {"491231", "000229", "240101", "990615", "250101"};
  const char* sequences[] = {"001", "002", "337", "998", "999"};
  int converted = 0;
  for (int32_t code = RegionTable::kFirstCode; code <= RegionTable::kLastCode; ++code) {
    if (!FilledTable().Lookup(code)) continue;
    for (const char* date : dates) {
      for (const char* sequence : sequences) {
        const std::string fifteen = std::to_string(code) + date + sequence;
        ErrorList errors;
        const std::string eighteen =
            BuildEighteenDigitCandidate(fifteen, 2024, FilledTable(), errors);
        Validate(eighteen, FilledTable(), errors);
        ASSERT_TRUE(errors.empty()) << fifteen;
        ASSERT_EQ(eighteen.size(), 18u);
        ASSERT_EQ(FifteenDigitForm(eighteen), fifteen);
        ++converted;
      }
    }
  }
  EXPECT_EQ(converted, RegionTable::kListedCount * 25);
}

}  // namespace
}  // namespace cnid
