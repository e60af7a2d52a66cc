/*
 * Tests the generator's space of admissible numbers. It filters listed region codes by prefix and
 * by county-only, checks the prefix syntax, and checks AdmissibleNumbers built from region codes,
 * a birth window and a sex. Indexing with At from 0 to size() - 1 must give each number once, each
 * passing the test util's Findings with no finding, and seeded Draw calls must reach each region,
 * day and sequence. Window turns two date texts into a BirthWindow through ParseBornRange, and
 * Text composes the number text from NumberParts.
 */
#include "engine/generator/admissible_numbers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "engine/core/error_list.h"
#include "engine/core/validator.h"
#include "engine/generator/random_number.h"
#include "tests/engine/generator/engine_test_util.h"

namespace cnid {
namespace {

using std::chrono::sys_days;

using testing::Findings;
using testing::Table;

BirthWindow Window(const char* first, const char* last) {
  GenerationError error;
  const std::string range = std::string(first) + ".." + last;
  // Both ends must be given, because the optional from and to are dereferenced without a check.
  const DateBounds bounds = *ParseBornRange(range, error);
  return {*bounds.from, *bounds.to};
}

std::string Text(const NumberParts& parts) {
  // The chrono year, month and day are cast to int because ComposeNumber takes plain integers.
  return std::string(ComposeNumber(parts.region, static_cast<int>(parts.birth.year()),
                                   static_cast<int>(static_cast<unsigned>(parts.birth.month())),
                                   static_cast<int>(static_cast<unsigned>(parts.birth.day())),
                                   parts.sequence)
                         .text());
}

TEST(AdmissibleNumbers, RegionFilters) {
  const std::vector<int32_t> codes = ListedCodes(Table());
  struct Case {
    std::vector<std::string> prefixes;
    bool county_only;
    size_t count;
    int32_t first;
    int32_t last;
  };
  const Case cases[] = {
      // Beijing: the municipality and its 16 county-level rows.
      {{"11"}, false, 17, 110000, 110229},
      {{"11"}, true, 16, 110101, 110229},
      // A prefecture with its county-level rows; one county; two provinces.
      {{"4201"}, false, 15, 420100, 420117},
      {{"110101"}, false, 1, 110101, 110101},
      {{"11", "12"}, false, 34, 110000, 120225},
      {{"420100"}, true, 0, 0, 0},
      {{"99"}, false, 0, 0, 0},
      {{}, true, 3136, 110101, 659004},
  };
  for (const Case& c : cases) {
    // An empty prefix list matches every code, so county-only then yields all 3136 county rows.
    const auto matching = MatchingCodes(codes, {c.prefixes, c.county_only});
    ASSERT_EQ(matching.size(), c.count) << ::testing::PrintToString(c.prefixes);
    // An empty match has no front or back to compare.
    if (c.count == 0) continue;
    EXPECT_EQ(matching.front(), c.first);
    EXPECT_EQ(matching.back(), c.last);
  }
}

TEST(AdmissibleNumbers, PrefixesAreTwoFourOrSixDigits) {
  for (const char* good : {"11", "4201", "110101"}) EXPECT_TRUE(IsRegionPrefix(good)) << good;
  for (const char* bad : {"", "1", "110", "11010", "1101011", "11a1", "+11", " 11"}) {
    EXPECT_FALSE(IsRegionPrefix(bad)) << bad;
  }
}

TEST(AdmissibleNumbers, IndexesEnumerateEveryNumberOnceAndEachIsValid) {
  struct Case {
    Sex sex;
    uint32_t sequences;
  };
  // The sequence counts follow from parity over 1 to 999: 499 even codes for female, 500 odd for
  // male, all 999 for any.
  for (const Case& c : {Case{Sex::kFemale, 499}, Case{Sex::kMale, 500}, Case{Sex::kAny, 999}}) {
    // 28 February to 1 March of a leap year: three days, 29 February among them.
    const AdmissibleNumbers numbers({110101, 659004}, Window("2004-02-28", "2004-03-01"), c.sex);
    // Two regions times three days times the sequence count: 3000 numbers for male.
    ASSERT_EQ(numbers.size(), uint64_t{2} * 3 * c.sequences);
    std::set<std::string> seen;
    int leap_days = 0;
    for (uint64_t i = 0; i < numbers.size(); ++i) {
      const NumberParts parts = numbers.At(i);
      const std::string text = Text(parts);
      ASSERT_TRUE(Findings(text).empty()) << text;
      // insert reports false on a repeat, so any number produced twice fails here.
      ASSERT_TRUE(seen.insert(text).second) << "twice: " << text;
      if (c.sex != Sex::kAny) {
        ASSERT_EQ(parts.sequence % 2, c.sex == Sex::kMale ? 1 : 0) << text;
      }
      ASSERT_TRUE(parts.sequence >= 1 && parts.sequence <= 999) << text;
      // Characters 10 to 13 are the birth month and day, after six region digits and four year
      // digits.
      leap_days += text.substr(10, 4) == "0229";
    }
    // One of the three days is 29 February, once per region per sequence.
    EXPECT_EQ(leap_days, static_cast<int>(2 * c.sequences));
  }
}

TEST(AdmissibleNumbers, DrawsReachEveryRegionDayAndSequence) {
  // 15 codes, 31 days, 500 sequence codes: a fixed seed and enough draws to
  // reach each of them many times over.
  const AdmissibleNumbers numbers(MatchingCodes(ListedCodes(Table()), {{"4201"}, false}),
                                  Window("1999-12-15", "2000-01-14"), Sex::kMale);
  // The fixed seed makes the 20,000 draws repeat the same way on every run.
  RandomSource random(11U);
  std::set<int32_t> regions;
  std::set<sys_days> days;
  std::set<int> sequences;
  // 15 × 31 × 500 is 232,500 combinations, but each region, day or sequence value alone is hit
  // many times in 20,000 draws.
  for (int i = 0; i < 20'000; ++i) {
    const NumberParts parts = numbers.Draw(random);
    regions.insert(parts.region);
    days.insert(sys_days(parts.birth));
    sequences.insert(parts.sequence);
  }
  EXPECT_EQ(regions.size(), 15U);
  EXPECT_EQ(days.size(), 31U);
  EXPECT_EQ(sequences.size(), 500U);
  EXPECT_EQ(IsoDate(*days.begin()), "1999-12-15");
  EXPECT_EQ(IsoDate(*days.rbegin()), "2000-01-14");
  // Male sequences are odd, so the smallest is 1 and the largest is 999.
  EXPECT_EQ(*sequences.begin(), 1);
  EXPECT_EQ(*sequences.rbegin(), 999);
}

}  // namespace
}  // namespace cnid
