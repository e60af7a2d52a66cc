/*
 * Checks that each kind of spoiling turns a valid drawn number into one whose validator findings
 * are exactly that kind's errors, and that only the expected positions change. ForSpoilt draws a
 * valid number for 2026, copies it and spoils the copy with Spoil. It requires the result to be
 * printable ASCII, then hands the valid text, the spoilt text and the validator's findings to each
 * test's check. The source is seeded from the kind alone, so every run of a test sees the same
 * numbers. The last test parses comma-separated kind lists, with duplicates and malformed names.
 */
#include "engine/generator/invalid_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/error_list.h"
#include "engine/core/validator.h"
#include "tests/engine/generator/engine_test_util.h"

namespace cnid {
namespace {

using Errors = std::vector<int>;

using testing::Findings;
using testing::Table;

/// The places (from 0) where two texts of the same length differ.
std::vector<int> Changed(std::string_view a, std::string_view b) {
  std::vector<int> places;
  // Only the common prefix is compared, so a shortened text reports differences in its first
  // characters only and never the missing tail.
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] != b[i]) places.push_back(static_cast<int>(i));
  }
  return places;
}

/// Spoils `rounds` valid numbers with `kind` and hands each pair to `check`.
template <typename Check>
void ForSpoilt(InvalidKind kind, int rounds, Check check) {
  // The seed is the kind's enum value plus 100, so each kind has its own fixed sequence and a
  // failure repeats on every run.
  RandomSource random(static_cast<uint32_t>(kind) + 100);
  for (int i = 0; i < rounds; ++i) {
    const RandomNumber valid = DrawNumber(random, Table(), 2026);
    RandomNumber spoilt = valid;
    Spoil(spoilt, kind, random, Table());
    const std::string text(spoilt.text());
    // A failing ASSERT inside this void helper returns from ForSpoilt and ends the remaining
    // rounds; the test is still marked failed.
    for (const char c : text) ASSERT_TRUE(c > ' ' && c < 127) << "not plain ASCII: " << text;
    check(std::string(valid.text()), text, Findings(text));
  }
}

TEST(InvalidNumbers, WrongCheckCharacterIsErrorSevenAlone) {
  ForSpoilt(InvalidKind::kCheck, 3000,
            [](const std::string& valid, const std::string& text, const Errors& errors) {
              ASSERT_EQ(errors, Errors{7}) << text;
              // Position 17 is the eighteenth character, the check character, and it must be the
              // only one that changed.
              ASSERT_EQ(Changed(valid, text), std::vector<int>{17}) << text;
            });
}

TEST(InvalidNumbers, ImpossibleDatesGiveTheDateErrorsOnly) {
  std::set<int> seen;
  ForSpoilt(InvalidKind::kDate, 3000,
            [&seen](const std::string& valid, const std::string& text, const Errors& errors) {
              ASSERT_FALSE(errors.empty()) << text;
              for (const int error : errors) {
                // Errors 8 to 12 are the date findings; any other error, 7 included, means the
                // spoiling reached beyond the date.
                ASSERT_TRUE(error >= 8 && error <= 12) << text << " error " << error;
                seen.insert(error);
              }
              for (const int place : Changed(valid, text)) {
                // Positions 6 to 13 hold the birth date. Error 7 never appears, so the check
                // character fits the spoilt text, which is why position 17 may change too.
                ASSERT_TRUE((place >= 6 && place <= 13) || place == 17) << text;
              }
            });
  // Over 3000 rounds, each of the five date errors must come up at least once.
  EXPECT_EQ(seen, (std::set<int>{8, 9, 10, 11, 12}));
}

TEST(InvalidNumbers, UnlistedRegionIsErrorTwoAlone) {
  ForSpoilt(InvalidKind::kRegion, 3000,
            [](const std::string& valid, const std::string& text, const Errors& errors) {
              ASSERT_EQ(errors, Errors{2}) << text;
              // substr(6, 11) covers positions 6 to 16, the date and the sequence. Only the six
              // region digits and the check character may differ, and the check must still fit
              // because error 7 is absent.
              ASSERT_EQ(text.substr(6, 11), valid.substr(6, 11));
            });
}

TEST(InvalidNumbers, SequenceWithOtherCharactersIsErrorFiveAlone) {
  ForSpoilt(InvalidKind::kSequence, 3000,
            [](const std::string& valid, const std::string& text, const Errors& errors) {
              ASSERT_EQ(errors, Errors{5}) << text;
              for (const int place : Changed(valid, text)) {
                // Positions 14 to 16 are the three-digit sequence code.
                ASSERT_TRUE(place >= 14 && place <= 16) << text;
              }
            });
}

// The menu finds no check character in them; the strict rules also find the
// length wrong.
TEST(InvalidNumbers, ShortNumbersLackTheirCheckPosition) {
  std::set<size_t> lengths;
  ForSpoilt(InvalidKind::kLength, 3000,
            [&lengths](const std::string&, const std::string& text, const Errors& errors) {
              ASSERT_TRUE(text.size() >= 15 && text.size() <= 17) << text;
              ASSERT_NE(std::find(errors.begin(), errors.end(), 6), errors.end()) << text;
              const Errors strict = testing::StrictFindings(text);
              ASSERT_NE(std::find(strict.begin(), strict.end(), 15), strict.end()) << text;
              lengths.insert(text.size());
            });
  // All three shortened lengths must occur across the rounds.
  EXPECT_EQ(lengths, (std::set<size_t>{15, 16, 17}));
}

TEST(InvalidNumbers, ForeignCharacterGivesTheErrorOfItsField) {
  std::set<int> seen;
  ForSpoilt(InvalidKind::kChars, 3000,
            [&seen](const std::string& valid, const std::string& text, const Errors& errors) {
              const std::vector<int> places = Changed(valid, text);
              ASSERT_EQ(places.size(), 1U) << text;
              const int place = places.front();
              // The field decides the error. Place 2 falls in the region and gives 1, place 9 in
              // the date gives 3, place 15 in the sequence gives 5, and place 17 gives 6.
              const int expected = place < 6 ? 1 : place < 14 ? 3 : place < 17 ? 5 : 6;
              ASSERT_EQ(errors, Errors{expected}) << text;
              seen.insert(expected);
            });
  EXPECT_EQ(seen, (std::set<int>{1, 3, 5, 6}));
}

TEST(InvalidNumbers, KindLists) {
  GenerationError error;
  EXPECT_EQ(ParseInvalidKinds("check", error), std::vector{InvalidKind::kCheck});
  // Duplicates are dropped and first-seen order is kept, so chars, check, chars, length gives
  // three kinds.
  EXPECT_EQ(ParseInvalidKinds("chars,check,chars,length", error),
            (std::vector{InvalidKind::kChars, InvalidKind::kCheck, InvalidKind::kLength}));
  EXPECT_EQ(ParseInvalidKinds("check,date,region,sequence,length,chars", error)->size(), 6U);
  for (const char* bad :
       {"", "checks", "check,", ",check", "check,,date", "Check", "date region"}) {
    EXPECT_FALSE(ParseInvalidKinds(bad, error)) << bad;
    EXPECT_EQ(error.problem, GenerationProblem::kUnknownInvalidKind) << bad;
  }
  // The error names the first name that is no kind.
  const struct {
    const char* list;
    const char* name;
  } named[] = {{"checks", "checks"}, {"check,", ""}, {"date,Check,x", "Check"}};
  for (const auto& c : named) {
    ASSERT_FALSE(ParseInvalidKinds(c.list, error)) << c.list;
    EXPECT_EQ(error.text, c.name) << c.list;
  }
}

}  // namespace
}  // namespace cnid
