#include "engine/core/regions/region_editions.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/regions/region_history_tables.h"
#include "engine/core/validator.h"
#include "gtest/gtest.h"
#include "tests/engine/core/reference_check.h"

namespace cnid {
namespace {

using InForce = RegionTable::InForce;

const RegionTable& Interactive() {
  static const RegionTable table = RegionTable::Filled();
  return table;
}

const RegionTable& Table(RegionEditions editions, RegionUse use = RegionUse::kLookup,
                         bool permits = false) {
  // One table per choice for the whole test binary, as the command line builds one per run.
  static std::map<std::tuple<RegionEditions, RegionUse, bool>, RegionTable> built;
  const auto key = std::tuple(editions, use, permits);
  auto it = built.find(key);
  if (it == built.end()) {
    it = built.emplace(key, BuildRegionTable(RegionChoice{editions, 0, permits}, use)).first;
  }
  return it->second;
}

RegionTable YearTable(int32_t year, bool permits = false) {
  return BuildRegionTable(RegionChoice{RegionEditions::kYear, year, permits}, RegionUse::kLookup);
}

std::string Name(const RegionTable& table, int32_t code) {
  return std::string(table.Lookup(code).value_or("(unlisted)"));
}

/// Both tables list the same codes of the 2011 index range under the same bytes.
void ExpectSameAsInteractive(const RegionTable& table) {
  ASSERT_EQ(table.first_code(), RegionTable::kFirstCode);
  ASSERT_EQ(table.last_code(), RegionTable::kLastCode);
  ASSERT_EQ(table.listed_count(), RegionTable::kListedCount);
  for (int32_t code = RegionTable::kFirstCode; code <= RegionTable::kLastCode; ++code) {
    ASSERT_EQ(table.Lookup(code), Interactive().Lookup(code)) << code;
  }
}

TEST(RegionEditions, Mode2011IsTheInteractiveTable) {
  ExpectSameAsInteractive(Table(RegionEditions::kTable2011));
  ExpectSameAsInteractive(Table(RegionEditions::kTable2011, RegionUse::kDraw));
}

// The history composes names edition by edition; its Bureau edition of October
// 2011 is the edition the interactive table is made from, and must come out the same.
TEST(RegionEditions, HistoryOfOctober2011IsTheInteractiveTable) {
  const auto table = EditionTable(region_history::Source::kStats, 201110, false);
  ASSERT_TRUE(table.has_value());
  ExpectSameAsInteractive(*table);
  EXPECT_FALSE(EditionTable(region_history::Source::kStats, 201111, false).has_value());
}

// The table of every code is compiled at build time; every choice, each use, with
// and without the permits, must list what composing it from the history lists now:
// the same codes, rows, names and years in force.
TEST(RegionEditions, EveryChoiceListsWhatTheHistoryComposes) {
  std::vector<RegionChoice> choices = {
      {RegionEditions::kAll}, {RegionEditions::kAllHistory}, {RegionEditions::kTable2011}};
  for (int32_t year = FirstEditionYear(); year <= LatestEditionYear() + 1; ++year) {
    choices.push_back({RegionEditions::kYear, year});
  }
  for (RegionChoice choice : choices) {
    for (const bool permits : {false, true}) {
      choice.permits = permits;
      for (const RegionUse use : {RegionUse::kLookup, RegionUse::kDraw}) {
        const RegionTable built = BuildRegionTable(choice, use);
        const RegionTable composed = TableFromHistory(choice, use);
        const auto at = ::testing::Message()
                        << static_cast<int>(choice.editions) << " " << choice.year
                        << (permits ? " permits" : "") << (use == RegionUse::kDraw ? " draw" : "");
        ASSERT_EQ(built.first_code(), composed.first_code()) << at;
        ASSERT_EQ(built.last_code(), composed.last_code()) << at;
        ASSERT_EQ(built.listed_count(), composed.listed_count()) << at;
        ASSERT_TRUE(std::ranges::equal(built.ListedBits(), composed.ListedBits())) << at;
        for (const int32_t code : ListedCodes(composed)) {
          const auto expected = composed.Find(code);
          const auto found = built.Find(code);
          ASSERT_TRUE(found) << at << " " << code;
          ASSERT_EQ(found->row, expected->row) << at << " " << code;
          ASSERT_EQ(found->name, expected->name) << at << " " << code;
          ASSERT_EQ(found->in_force, expected->in_force) << at << " " << code;
        }
      }
    }
  }
}

TEST(RegionEditions, EveryCodeWithItsLatestNameAndYearsInForce) {
  const struct {
    int32_t code;
    const char* name;
    InForce in_force;
  } rows[] = {
      // Listed only before 2011.
      {110103, "北京市崇文区", {1980, 2009, false}},
      {110104, "北京市宣武区", {1980, 2009, false}},
      // Listed in 2011, abolished since.
      {110228, "北京市密云县", {1980, 2015, false}},
      // Listed only after 2011.
      {110118, "北京市密云区", {2015, 2023, true}},
      // Renamed: the latest edition's name.
      {130502, "河北省邢台市襄都区", {1983, 2023, true}},
      {210112, "辽宁省沈阳市浑南区", {1980, 2023, true}},
      // Listed in 2020, merged into 临平区 and 钱塘区 in 2021.
      {330103, "浙江省杭州市下城区", {1980, 2020, false}},
      // A code given to another unit: the later unit's name.
      {370901, "山东省泰安市市辖区", {1985, 2018, false}},
      // The grouping row of the county-level units directly under the province.
      {419000, "河南省省直辖县级行政区划", {2008, 2023, true}},
      // Grouping rows and development zones only the Bureau's lists to 2018 carry:
      // the Bureau's list of 2023, kept to administrative divisions, no longer lists them.
      {130101, "河北省石家庄市市辖区", {2002, 2018, false}},
      {130171, "河北省石家庄市石家庄高新技术产业开发区", {2018, 2018, false}},
      // Unchanged since the first edition.
      {110101, "北京市东城区", {1980, 2023, true}},
  };
  const RegionTable& all = Table(RegionEditions::kAll);
  for (const auto& row : rows) {
    EXPECT_EQ(Name(all, row.code), row.name) << row.code;
    EXPECT_EQ(all.InForceOf(row.code), row.in_force) << row.code;
  }
  // Never codes: the municipalities' grouping rows and Taiwan, Hong Kong, Macao.
  for (int32_t code : {110100, 110200, 500100, 500200, 500300, 710000, 810000, 820000}) {
    EXPECT_FALSE(all.Lookup(code)) << code;
  }
  EXPECT_FALSE(all.InForceOf(110100));
  EXPECT_FALSE(Interactive().InForceOf(110101));
}

TEST(RegionEditions, AllListsEveryEditionsCodesAndDrawsTheCurrentOnes) {
  const RegionTable& all = Table(RegionEditions::kAll);
  const RegionTable& history = Table(RegionEditions::kAllHistory);
  const RegionTable& draw_all = Table(RegionEditions::kAll, RegionUse::kDraw);
  const RegionTable& draw_history = Table(RegionEditions::kAllHistory, RegionUse::kDraw);
  int current = 0;
  for (int32_t code = all.first_code(); code <= all.last_code(); ++code) {
    const auto in_force = all.InForceOf(code);
    ASSERT_EQ(all.Lookup(code), history.Lookup(code)) << code;
    ASSERT_EQ(all.Lookup(code), draw_history.Lookup(code)) << code;
    ASSERT_EQ(draw_all.Lookup(code).has_value(), in_force && in_force->current) << code;
    // Every code of the 2011 table is listed under every choice of `all`.
    if (Interactive().Lookup(code)) {
      ASSERT_TRUE(in_force) << code;
    }
    current += in_force && in_force->current;
  }
  EXPECT_EQ(draw_all.listed_count(), current);
  EXPECT_LT(current, all.listed_count());
  EXPECT_FALSE(draw_all.Lookup(110103));
  EXPECT_TRUE(draw_all.Lookup(110118));
}

TEST(RegionEditions, YearsChooseTheLastEditionPublishedInOrBeforeThem) {
  const struct {
    int32_t year;
    int32_t code;
    bool listed;
  } rows[] = {
      // 崇文区 was merged into 东城区 in 2010.
      {1980, 110103, true},
      {2009, 110103, true},
      {2010, 110103, false},
      // 密云县 became 密云区 (a new code) in November 2015.
      {2014, 110228, true},
      {2014, 110118, false},
      {2015, 110228, false},
      {2015, 110118, true},
      {2030, 110118, true},
      // A Bureau-only grouping row in a year whose last edition is the Ministry's.
      {2015, 130101, true},
      {2001, 130101, false},
      // Never codes.
      {2015, 110100, false},
      {2020, 710000, false},
      // The Bureau's list of 2023 carries no grouping row and no development zone,
      // but every county-level city (81 and up).
      {2023, 130101, false},
      {2023, 130171, false},
      {2023, 130181, true},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(YearTable(row.year).Lookup(row.code).has_value(), row.listed)
        << row.year << " " << row.code;
  }
  // A renamed code carries each edition's name; year tables keep no years in force.
  EXPECT_EQ(Name(YearTable(2019), 130502), "河北省邢台市桥东区");
  EXPECT_EQ(Name(YearTable(2020), 130502), "河北省邢台市襄都区");
  EXPECT_FALSE(YearTable(2020).InForceOf(130502));
}

TEST(RegionEditions, PermitsOfHongKongMacaoAndTaiwanResidents) {
  const struct {
    int32_t code;
    const char* name;
  } permits[] = {
      {810000, "港澳台居民居住证（香港居民）"},
      {820000, "港澳台居民居住证（澳门居民）"},
      {830000, "港澳台居民居住证（台湾居民）"},
  };
  for (RegionEditions editions :
       {RegionEditions::kAll, RegionEditions::kAllHistory, RegionEditions::kTable2011}) {
    const RegionTable& with = Table(editions, RegionUse::kLookup, true);
    const RegionTable& without = Table(editions);
    EXPECT_EQ(with.last_code(), kLastPermitCode);
    EXPECT_EQ(with.listed_count(), without.listed_count() + 3);
    for (const auto& permit : permits) {
      EXPECT_EQ(Name(with, permit.code), permit.name);
      EXPECT_FALSE(without.Lookup(permit.code));
    }
    // Still never codes: Taiwan's row, and codes around the permits'.
    for (int32_t code : {710000, 809999, 810001, 830001, 900000}) EXPECT_FALSE(with.Lookup(code));
    for (int32_t code = RegionTable::kFirstCode; code <= RegionTable::kLastCode; ++code) {
      ASSERT_EQ(with.Lookup(code), without.Lookup(code)) << code;
    }
  }
  EXPECT_EQ(Table(RegionEditions::kAll, RegionUse::kLookup, true).InForceOf(810000),
            (InForce{2018, 2023, true}));
  EXPECT_EQ(Name(YearTable(2015, true), 820000), "港澳台居民居住证（澳门居民）");
  ErrorList errors;
  const std::string number = "81000019900101001";
  const NumberFacts facts = Validate(number + testing::ReferenceCheck(number),
                                     Table(RegionEditions::kAll, RegionUse::kLookup, true), errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(facts.where, "港澳台居民居住证（香港居民）");
}

TEST(RegionEditions, ParsesTheCommandLinesChoice) {
  const struct {
    const char* text;
    std::optional<RegionEditions> editions;
    int32_t year;
  } rows[] = {
      {"all", RegionEditions::kAll, 0},
      {"all-history", RegionEditions::kAllHistory, 0},
      {"2011", RegionEditions::kTable2011, 0},
      {"1980", RegionEditions::kYear, 1980},
      {"2015", RegionEditions::kYear, 2015},
      {"2099", RegionEditions::kYear, 2099},
      {"1979", std::nullopt, 0},
      {"0000", std::nullopt, 0},
      {"201", std::nullopt, 0},
      {"20150", std::nullopt, 0},
      {"2O15", std::nullopt, 0},
      {"+201", std::nullopt, 0},
      {"ALL", std::nullopt, 0},
      {"", std::nullopt, 0},
  };
  for (const auto& row : rows) {
    const auto choice = ParseRegionEditions(row.text);
    ASSERT_EQ(choice.has_value(), row.editions.has_value()) << row.text;
    if (!choice) continue;
    EXPECT_EQ(choice->editions, *row.editions) << row.text;
    EXPECT_EQ(choice->year, row.year) << row.text;
    EXPECT_FALSE(choice->permits);
  }
  EXPECT_EQ(FirstEditionYear(), 1980);
  EXPECT_EQ(LatestEditionYear(), 2023);
}

// The county-level divisions created from 2021 to 2023, which the Bureau's list of
// 2023 is the first to carry: their numbers are valid by every choice from 2023 on
// and refused by the editions before.
TEST(RegionEditions, DivisionsCreatedFrom2021To2023) {
  const struct {
    int32_t code;
    const char* name;
  } created[] = {
      {330113, "浙江省杭州市临平区"},
      {330114, "浙江省杭州市钱塘区"},
      {350404, "福建省三明市三元区"},
      {350405, "福建省三明市沙县区"},
      {350604, "福建省漳州市龙海区"},
      {350605, "福建省漳州市长泰区"},
      {410308, "河南省洛阳市孟津区"},
      {513402, "四川省凉山彝族自治州会理市"},
      {532302, "云南省楚雄彝族自治州禄丰市"},
      {610305, "陕西省宝鸡市凤翔区"},
      {654203, "新疆维吾尔自治区塔城地区沙湾市"},
      {659012, "新疆维吾尔自治区自治区直辖县级行政区划白杨市"},
  };
  const RegionTable table_2023 = YearTable(2023);
  const RegionTable table_2020 = YearTable(2020);
  for (const auto& row : created) {
    const std::string digits = std::to_string(row.code) + "20220301" + "123";
    const std::string number = digits + testing::ReferenceCheck(digits);
    for (const RegionTable* accepting :
         {&Table(RegionEditions::kAll), &Table(RegionEditions::kAll, RegionUse::kDraw),
          &Table(RegionEditions::kAllHistory), &table_2023}) {
      ErrorList errors;
      EXPECT_EQ(Validate(number, *accepting, errors).where, row.name) << number;
      EXPECT_TRUE(errors.empty()) << number;
    }
    EXPECT_EQ(Table(RegionEditions::kAll).InForceOf(row.code), (InForce{2023, 2023, true}))
        << row.code;
    for (const RegionTable* refusing : {&table_2020, &Interactive()}) {
      ErrorList errors;
      Validate(number, *refusing, errors);
      ASSERT_EQ(errors.count(), 1) << number;
      EXPECT_EQ(errors.at(1), ErrorNumber::kRegionUnknown) << number;
    }
  }
}

/// Every code of the committed history (data/gb2260-history.tsv).
std::set<int32_t> HistoryCodes() {
  std::ifstream in(CNID_REGION_HISTORY);
  EXPECT_TRUE(in) << "cannot read " << CNID_REGION_HISTORY;
  std::set<int32_t> codes;
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) codes.insert(std::stoi(line.substr(0, line.find('\t'))));
  return codes;
}

// One valid number for each code that any edition lists: none is refused for its
// region under `all`, while the 2011 table refuses exactly those it does not list.
TEST(RegionEditions, NoNumberOfAnyEditionIsRefusedForItsRegion) {
  const std::set<int32_t> codes = HistoryCodes();
  ASSERT_GT(codes.size(), static_cast<size_t>(RegionTable::kListedCount));
  EXPECT_EQ(Table(RegionEditions::kAll).listed_count(), static_cast<int>(codes.size()));
  int refused_in_2011 = 0;
  for (int32_t code : codes) {
    const std::string digits = std::to_string(code) + "19850615" + "123";
    const std::string number = digits + testing::ReferenceCheck(digits);
    ErrorList all_errors;
    Validate(number, Table(RegionEditions::kAll), all_errors);
    ASSERT_TRUE(all_errors.empty()) << number;
    ErrorList errors_2011;
    Validate(number, Interactive(), errors_2011);
    const bool refused = !errors_2011.empty();
    ASSERT_EQ(refused, !Interactive().Lookup(code)) << number;
    if (refused) {
      ASSERT_EQ(errors_2011.count(), 1) << number;
      ASSERT_EQ(errors_2011.at(1), ErrorNumber::kRegionUnknown) << number;
    }
    refused_in_2011 += refused;
  }
  EXPECT_EQ(refused_in_2011, static_cast<int>(codes.size()) - RegionTable::kListedCount);
}

}  // namespace
}  // namespace cnid
