// The header-only C++ layer over the C interface.

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cnid/cnid.hpp"
#include "gtest/gtest.h"
#include "tests/lib/capi/data_rows.h"

namespace {

// On the judging day 2026-12-13 the holder born 1949-12-31 has not yet had that year's birthday,
// so the age is 2026 − 1949 − 1 = 76, and the even sequence code 002 gives 'f'.
TEST(CppLayer, TableJudgesConvertsAndNames) {
  std::optional<cnid::Table> table = cnid::Table::Open("2011");
  ASSERT_TRUE(table);
  const cnid::Verdict valid = table->CheckOn("11010519491231002X", {2026, 12, 13});
  EXPECT_TRUE(valid.valid());
  EXPECT_EQ(valid.region_code(), 110105);
  EXPECT_EQ(valid.sex(), 'f');
  EXPECT_EQ(valid.age(), 76);
  EXPECT_EQ(valid.same_birthday(), 0);
  EXPECT_EQ(valid.birth()->year, 1949);

  EXPECT_TRUE(table->IsValid("11010519491231002X"));
  // Born after the day of judging: the strict rules refuse what the menu's pass.
  EXPECT_FALSE(table->IsValidOn("11010519491231002X", {1949, 12, 30}));
  EXPECT_TRUE(table->IsValidOn("11010519491231002X", {1949, 12, 30}, cnid::Rules::kMenu));

  // Turning the check character X into 0 leaves the one finding 7, and the verdict still reports
  // the X it expected, while region and age come back empty.
  const cnid::Verdict invalid = table->Check("110105194912310020");
  EXPECT_FALSE(invalid.valid());
  EXPECT_EQ(invalid.findings(), std::vector<int>{7});
  EXPECT_EQ(invalid.expected_check(), 'X');
  EXPECT_EQ(invalid.region_code(), std::nullopt);
  EXPECT_EQ(invalid.age(), std::nullopt);

  // The 15-character form drops the century digits 19 and the final check character: 110105 19
  // 491231 002 X becomes 110105 491231 002.
  EXPECT_EQ(table->To15("11010519491231002X"), "110105491231002");
  EXPECT_TRUE(table->RegionName(110105));
  EXPECT_EQ(table->RegionName(110100), std::nullopt);
  // RegionCount is one past the last index, so RegionAt has nothing there, just as 110100 has no
  // name in the 2011 table.
  EXPECT_EQ(table->RegionAt(table->RegionCount()), std::nullopt);
  EXPECT_EQ(cnid::FindingText(4), std::nullopt);
  EXPECT_EQ(cnid::FindingText(8, cnid::Lang::kEn), "The birth year lies before 1840.");
}

/// The day tests/data/conversion_cases.tsv was made on, which its findings 16 are of.
constexpr cnid_date kConversionsMadeOn = {2026, 12, 14};

// Each row holds input, target length, century, rules, expected result and findings, and both the
// layer's result and the C call's findings must match the row, so the two interfaces answer to one
// table.
TEST(CppLayer, ConvertsAsTheSharedTableOfConversions) {
  const auto table = cnid::Table::Open("all");
  ASSERT_TRUE(table);
  int rows = 0;
  for (const auto& f : cnid::testing::ReadRows("conversion_cases.tsv", 6)) {
    const std::string& input = f[0];
    const cnid::Rules rules = f[3] == "menu" ? cnid::Rules::kMenu : cnid::Rules::kStrict;
    const std::optional<std::string> expected =
        f[4].empty() ? std::nullopt : std::optional<std::string>(f[4]);
    std::optional<std::string> converted;
    // Each branch below fills this through its C call before it is compared.
    cnid_verdict findings;
    // Eighteen characters and a terminator, room for either target length.
    char out[19];
    if (f[1] == "18") {
      // An empty century is the default, which the layer's own default must be.
      const int century = f[2].empty() ? CNID_CENTURY_DEFAULT : std::stoi(f[2]);
      converted = table->To18On(input, kConversionsMadeOn, century, rules);
      cnid_to18_rules_on(table->c(), input.data(), input.size(), century, static_cast<int>(rules),
                         kConversionsMadeOn, out, &findings);
      // Only strict rows also go through the forms without a rules argument, since those judge by
      // the strict rules and menu rows could differ from them.
      if (rules == cnid::Rules::kStrict) {
        // The forms without rules judge by the strict ones.
        EXPECT_EQ(cnid_to18_on(table->c(), input.data(), input.size(), century, kConversionsMadeOn,
                               out, nullptr),
                  expected ? 1 : 0)
            << input;
        // An empty century is the default, which the layer's own default must be; born
        // in the 1900s, its result is the same on any later day.
        if (f[2].empty()) {
          EXPECT_EQ(table->To18On(input, kConversionsMadeOn), expected) << input;
          EXPECT_EQ(table->To18(input), expected) << input;
        }
      }
    } else {
      converted = table->To15On(input, kConversionsMadeOn, rules);
      cnid_to15_on(table->c(), input.data(), input.size(), static_cast<int>(rules),
                   kConversionsMadeOn, out, &findings);
    }
    EXPECT_EQ(converted, expected) << input << " to " << f[1];
    EXPECT_EQ(std::vector<int>(findings.findings, findings.findings + findings.finding_count),
              cnid::testing::Numbers(f[5]))
        << input << " to " << f[1];
    ++rows;
  }
  // ReadRows gives no rows for a file it cannot open, so the count also catches a missing data
  // file.
  EXPECT_EQ(rows, 14);
}

TEST(CppLayer, MisuseThrowsAndBadChoicesGiveNothing) {
  // No table is named 1900, so Open gives nothing and LastError names what was asked for.
  EXPECT_EQ(cnid::Table::Open("1900"), std::nullopt);
  EXPECT_NE(cnid::LastError().find("1900"), std::string_view::npos);
  const auto table = cnid::Table::Open();
  EXPECT_THROW(table->Check("11010519491231002X", static_cast<cnid::Rules>(5)),
               std::invalid_argument);
  EXPECT_THROW(table->To18("110105491231002", 21), std::invalid_argument);
  // 2026 is not a leap year, so 29 February is no date and the call throws.
  EXPECT_THROW(table->To15On("11010519491231002X", {2026, 2, 29}), std::invalid_argument);
  EXPECT_THROW(table->IsValid("11010519491231002X", static_cast<cnid::Rules>(5)),
               std::invalid_argument);
}

TEST(CppLayer, TableAndGeneratorMoveAndCloseOnce) {
  std::optional<cnid::Table> table = cnid::Table::Open("all");
  // The move leaves table with an emptied Table, so reset closes nothing and the C table is closed
  // once, by moved.
  cnid::Table moved = std::move(*table);
  table.reset();  // closes the emptied one: nothing
  cnid_generator_options options{};
  options.has_seed = 1;
  options.unique = 1;
  options.region = "110105";
  // One birth day, one region and one sex leave only the sequence code to vary, and unique forbids
  // repeats, so the generator runs out.
  options.born = "2000-01-01..2000-01-01";
  options.sex = "f";
  std::optional<cnid::Generator> generator = cnid::Generator::Open(moved, &options);
  ASSERT_TRUE(generator);
  cnid::Generator taken = std::move(*generator);
  int made = 0;
  // Next gives nothing once every unique number is used, which ends the loop, and each number made
  // must pass the table's own check.
  while (const std::optional<std::string> number = taken.Next()) {
    EXPECT_TRUE(moved.IsValid(*number)) << *number;
    ++made;
  }
  EXPECT_EQ(made, 499);  // the even sequence codes 002 to 998
}

}  // namespace
