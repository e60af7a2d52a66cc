/*
 * Tests NumberGenerator planned against the filled table on a fixed today. Seed 0 with no filters
 * must reproduce the interactive DrawNumber sequence, and equal seeds, with or without a second
 * thread, must repeat their numbers. Region, birth, age and sex filters must hold on every number,
 * and unique mode must give each admissible number once. Spoilt numbers must carry their strict
 * findings as their verdict, and unmeetable requests must fail with the right problem. Plan throws
 * when planning fails, while PlanError expects the failure and returns the error. Both pass the
 * same table twice. Numbers come from Next, which returns each number with its verdict.
 */
#include "engine/generator/number_generator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/validator.h"
#include "tests/engine/generator/engine_test_util.h"

namespace cnid {
namespace {

using std::chrono::year_month_day;

using testing::Findings;
using testing::Listed;
using testing::Numbers;
using testing::StrictFindings;
using testing::Table;

year_month_day Date(int y, unsigned m, unsigned d) {
  return {std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// The default today, 13 December 2026, is the day StrictFindings judges on, so verdicts and strict
// findings use the same date.
NumberGenerator Plan(const GenerationRequest& request, year_month_day today = Date(2026, 12, 13)) {
  GenerationError error;
  auto generator = NumberGenerator::Plan(Table(), Table(), request, today, error);
  if (!generator) throw std::runtime_error("the request cannot be met: " + error.text);
  return std::move(*generator);
}

// EXPECT_FALSE only records a failure, so the error is still returned for the caller to inspect.
GenerationError PlanError(const GenerationRequest& request) {
  GenerationError error;
  EXPECT_FALSE(NumberGenerator::Plan(Table(), Table(), request, Date(2026, 12, 13), error));
  return error;
}

// The parse result is dereferenced unchecked, so only well-formed ranges may be passed.
std::vector<DateBounds> Born(const char* range) {
  GenerationError error;
  return {*ParseBornRange(range, error)};
}

TEST(NumberGenerator, SeedZeroWithoutFiltersIsTheInteractiveSequence) {
  // Planning on 1 June 2024 makes the generator draw with 2024 as the current year, the same year
  // the reference DrawNumber calls below use.
  NumberGenerator generator = Plan({.count = 3000}, Date(2024, 6, 1));
  EXPECT_TRUE(generator.draws_as_interactive());
  // The first numbers of every interactive run in 2024.
  EXPECT_EQ(generator.Next().number.text(), "371083194808053388");
  EXPECT_EQ(generator.Next().number.text(), "530701195912237504");
  EXPECT_EQ(generator.Next().number.text(), "141030196706108812");
  RandomSource interactive;
  // The three numbers already compared are drawn and discarded, so both sequences line up at
  // number 3.
  for (int i = 0; i < 3; ++i) DrawNumber(interactive, Table(), 2024);
  for (int i = 3; i < 3000; ++i) {
    const GeneratedNumber made = generator.Next();
    const RandomNumber expected = DrawNumber(interactive, Table(), 2024);
    ASSERT_EQ(made.number.text(), expected.text()) << "number " << i;
    ASSERT_EQ(made.number.code, expected.code);
    ASSERT_TRUE(made.verdict.errors.empty());
  }
}

TEST(NumberGenerator, ASecondThreadDrawsTheSameNumbers) {
  NumberGenerator one = Plan({.count = 5000, .seed = 5});
  NumberGenerator two = Plan({.count = 5000, .seed = 5, .second_thread = true});
  for (int i = 0; i < 5000; ++i) {
    const GeneratedNumber expected = one.Next();
    const GeneratedNumber made = two.Next();
    ASSERT_EQ(made.number.text(), expected.number.text()) << "number " << i;
    ASSERT_TRUE(made.verdict.errors.empty());
  }
}

TEST(NumberGenerator, OtherSeedsGiveOtherSequences) {
  std::set<std::string> firsts;
  // The bounds of the seed range are included, and the four first numbers must all differ.
  for (const uint32_t seed : {0U, 1U, 2U, 4294967295U}) {
    NumberGenerator generator = Plan({.count = 1, .seed = seed});
    firsts.insert(std::string(generator.Next().number.text()));
    // The same seed twice gives the same numbers.
    NumberGenerator again = Plan({.count = 1, .seed = seed});
    EXPECT_TRUE(firsts.count(std::string(again.Next().number.text())));
  }
  EXPECT_EQ(firsts.size(), 4U);
}

TEST(NumberGenerator, FiltersAreHonouredAndEveryNumberIsValid) {
  // With the flag set to true, as the checks below show, only codes whose last two digits are not
  // 00 are drawn, and the year-only end 1999 reaches to 1999-12-31.
  const GenerationRequest request{.regions = {{"4201", "110101", "65"}, true},
                                  .births = Born("1990-02-01..1999"),
                                  .sex = Sex::kFemale,
                                  .count = 20'000,
                                  .seed = 3};
  NumberGenerator generator = Plan(request);
  EXPECT_FALSE(generator.draws_as_interactive());
  std::set<int> regions;
  for (int i = 0; i < 20'000; ++i) {
    const GeneratedNumber made = generator.Next();
    const std::string text(made.number.text());
    ASSERT_EQ(Findings(text), std::vector<int>{}) << text;
    ASSERT_TRUE(made.verdict.errors.empty());
    const int code = std::stoi(text.substr(0, 6));
    ASSERT_TRUE(text.starts_with("4201") || text.starts_with("110101") || text.starts_with("65"))
        << text;
    ASSERT_NE(code % 100, 0) << "not county level: " << text;
    ASSERT_EQ(made.number.code, code);
    // Eight-digit YYYYMMDD strings sort in date order, so plain string comparison checks the
    // range.
    ASSERT_GE(text.substr(6, 8), "19900201") << text;
    ASSERT_LE(text.substr(6, 8), "19991231") << text;
    // Position 16 is the last sequence digit. It is even for women here and odd for men in the
    // ages test.
    ASSERT_EQ((text[16] - '0') % 2, 0) << "not a woman's number: " << text;
    regions.insert(code);
  }
  // Every county-level code of Wuhan, Dongcheng and Xinjiang was drawn.
  EXPECT_EQ(regions.size(), MatchingCodes(Listed(), request.regions).size());
}

TEST(NumberGenerator, AgesCountFromToday) {
  GenerationError error;
  const year_month_day today = Date(2026, 12, 13);
  const GenerationRequest request{
      .births = {*ParseAgeRange("18..18", today, error)}, .sex = Sex::kMale, .count = 5000};
  NumberGenerator generator = Plan(request, today);
  for (int i = 0; i < 5000; ++i) {
    const std::string text(generator.Next().number.text());
    ASSERT_TRUE(Findings(text).empty()) << text;
    // Eighteen years on 2026-12-13 means born after 2007-12-13, since that person turns 19 today,
    // and no later than 2008-12-13, since that person turns 18 today.
    ASSERT_GT(text.substr(6, 8), "20071213") << text;
    ASSERT_LE(text.substr(6, 8), "20081213") << text;
    ASSERT_EQ((text[16] - '0') % 2, 1) << text;
  }
}

TEST(NumberGenerator, UniqueGivesEveryAdmissibleNumberOnce) {
  // One county, one day, women: 499 numbers in all.
  GenerationRequest request{.regions = {{"110101"}, false},
                            .births = Born("2000-02-29..2000-02-29"),
                            .sex = Sex::kFemale,
                            .count = 499,
                            .seed = 9,
                            .unique = true};
  NumberGenerator generator = Plan(request);
  // The date and region are fixed, and the sequence runs from 001 to 999 with an even last digit:
  // 002, 004 and so on up to 998 give 499 numbers.
  EXPECT_EQ(generator.admissible(), 499U);
  std::set<std::string> seen;
  for (int i = 0; i < 499; ++i) {
    const std::string text(generator.Next().number.text());
    ASSERT_TRUE(Findings(text).empty()) << text;
    ASSERT_TRUE(seen.insert(text).second) << "twice: " << text;
  }
  EXPECT_EQ(seen.size(), 499U);

  request.count = 500;
  // One more than the admissible count cannot be met, and the error reports the 499 that exist.
  const GenerationError error = PlanError(request);
  EXPECT_EQ(error.problem, GenerationProblem::kTooFewForUnique);
  EXPECT_EQ(error.admissible, 499U);
}

TEST(NumberGenerator, UniqueWithoutFiltersNeverRepeats) {
  NumberGenerator generator = Plan({.count = 200'000, .seed = 5, .unique = true});
  EXPECT_FALSE(generator.draws_as_interactive());
  std::unordered_set<std::string> seen;
  for (int i = 0; i < 200'000; ++i) {
    const std::string text(generator.Next().number.text());
    ASSERT_TRUE(seen.insert(text).second) << "twice: " << text;
  }
  // Only one number, whichever the unordered set yields first, is run through the validator.
  ASSERT_TRUE(Findings(*seen.begin()).empty());
}

TEST(NumberGenerator, SpoiltNumbersCarryExactlyTheStrictFindings) {
  GenerationRequest request{
      .count = 6000,
      .seed = 17,
      .invalid = {InvalidKind::kCheck, InvalidKind::kDate, InvalidKind::kRegion,
                  InvalidKind::kSequence, InvalidKind::kLength, InvalidKind::kChars}};
  for (const bool filtered : {false, true}) {
    // The second pass keeps the same kinds but draws from codes beginning 44.
    if (filtered) request.regions.prefixes = {"44"};
    NumberGenerator generator = Plan(request);
    std::set<std::vector<int>> labels;
    for (int i = 0; i < 6000; ++i) {
      const GeneratedNumber made = generator.Next();
      const std::vector<int> errors = StrictFindings(made.number.text());
      ASSERT_FALSE(errors.empty()) << made.number.text();
      // The verdict the generator attaches must be exactly what the strict rules find.
      ASSERT_EQ(Numbers(made.verdict.errors), errors) << made.number.text();
      labels.insert(errors);
    }
    // Each kind's own finding came up.
    for (const int error : {1, 2, 3, 5, 6, 7, 8, 9, 15}) {
      EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                              [error](const std::vector<int>& l) {
                                return std::find(l.begin(), l.end(), error) != l.end();
                              }))
          << "no error " << error;
    }
  }
}

TEST(NumberGenerator, RequestsThatCannotBeMet) {
  struct Case {
    GenerationRequest request;
    GenerationProblem problem;
    const char* text;  // the part of the request at fault
  };
  // A malformed prefix is named in the error text. "99" and county-level "4419" match no code,
  // births from 2030 on lie after today, and unique cannot be combined with spoilt kinds.
  const Case cases[] = {
      {{.regions = {{"11", "1101x1"}, false}}, GenerationProblem::kRegionPrefixMalformed, "1101x1"},
      {{.regions = {{"99"}, false}}, GenerationProblem::kNoRegionMatches, ""},
      {{.regions = {{"4419"}, true}}, GenerationProblem::kNoRegionMatches, ""},
      {{.births = Born("2030..")}, GenerationProblem::kNoBirthDateLeft, ""},
      {{.unique = true, .invalid = {InvalidKind::kCheck}},
       GenerationProblem::kUniqueWithInvalid,
       ""},
  };
  for (const Case& c : cases) {
    const GenerationError error = PlanError(c.request);
    EXPECT_EQ(error.problem, c.problem) << c.text;
    EXPECT_EQ(error.text, c.text);
  }
}

}  // namespace
}  // namespace cnid
