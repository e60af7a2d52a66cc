/*
 * Checks the filled RegionTable against two outside sources: the key list of codes and the region
 * data file it is generated from. Each code from kFirstCode through kLastCode is looked up, and
 * Lookup, ListedBits, ListedCodes and LevelOf must agree on which codes are listed. Names are
 * checked as GBK bytes: their length and lead bytes, and how each is built from its parent's name,
 * so the data file's UTF-8 text is converted before it is compared. Most tests share one table
 * built by RegionTable::Filled. A few build their own with List, FillRegions and MarkAllUnlisted
 * to check row numbering and clearing.
 */
#include "engine/core/regions/region_table.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tools/utf8_to_gbk.h"

namespace cnid {
namespace {

// The function-local static is built on first use and shared by every test, so Filled() runs once
// per test binary.
const RegionTable& FilledTable() {
  static const RegionTable table = RegionTable::Filled();
  return table;
}

bool IsListed(int32_t code) { return FilledTable().Lookup(code).has_value(); }

// An unlisted code gives an empty string, which no listed name can equal, since each is at least 6
// bytes long.
std::string NameOf(int32_t code) { return std::string(FilledTable().Lookup(code).value_or("")); }

/// The codes of tests/core/data/key_list.txt ("1101: 01 02 05" lines).
std::set<int32_t> KeyListCodes() {
  std::ifstream in(CNID_CORE_TEST_DATA "/key_list.txt");
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  // An unreadable file then yields an empty set, which the size check in the caller stops.
  EXPECT_TRUE(in) << "cannot read the key list";
  std::set<int32_t> codes;
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines and lines starting with '#' carry no codes.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string head;
    words >> head;  // "1101:"
    // The first four characters of the head are the prefix and the colon is dropped, so "1101:"
    // gives 1101.
    const int32_t prefix = std::stoi(head.substr(0, 4));
    // Each later two-digit word is appended to the prefix: 1101 and "05" give 110105.
    std::string tail;
    while (words >> tail) codes.insert(prefix * 100 + std::stoi(tail));
  }
  return codes;
}

// The size check comes first so that the subtraction cannot wrap when end is longer than text.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

TEST(RegionTable, ListsExactlyTheKeyListCodes) {
  const std::set<int32_t> key_list = KeyListCodes();
  // 3503 is 31 provinces plus 336 prefectures plus 3136 counties, the same split that LevelCounts
  // checks.
  ASSERT_EQ(key_list.size(), 3503u);
  int listed = 0;
  // Every code in the index range is tried, so a code listed without reason and a key-list code
  // left out both fail.
  for (int32_t code = RegionTable::kFirstCode; code <= RegionTable::kLastCode; ++code) {
    const bool expected = key_list.count(code) > 0;
    ASSERT_EQ(IsListed(code), expected) << code;
    listed += expected;
  }
  EXPECT_EQ(listed, RegionTable::kListedCount);
}

TEST(RegionTable, ListedBitsAgreeWithLookup) {
  const auto bits = FilledTable().ListedBits();
  ASSERT_GE(bits.size() * 64, static_cast<size_t>(RegionTable::kSlotCount));
  for (int32_t i = 0; i < RegionTable::kSlotCount; ++i) {
    // Slot i is code minus kFirstCode, read low bit first: slot 130 is bit 2 of word 2.
    const bool bit = (bits[static_cast<size_t>(i) / 64] >> (i % 64)) & 1;
    ASSERT_EQ(bit, IsListed(RegionTable::kFirstCode + i)) << RegionTable::kFirstCode + i;
  }
}

TEST(RegionTable, ListedCodesAreEveryCodeTheTableListsAscending) {
  const std::vector<int32_t> codes = ListedCodes(FilledTable());
  ASSERT_EQ(codes.size(), size_t{RegionTable::kListedCount});
  EXPECT_EQ(codes.front(), 110000);
  EXPECT_EQ(codes.back(), 659004);
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  for (const int32_t code : codes) ASSERT_TRUE(IsListed(code)) << code;
}

TEST(RegionTable, LevelCounts) {
  std::map<RegionLevel, int> counts;
  for (const int32_t code : ListedCodes(FilledTable())) ++counts[LevelOf(code)];
  EXPECT_EQ(counts[RegionLevel::kProvince], 31);
  EXPECT_EQ(counts[RegionLevel::kPrefecture], 336);
  EXPECT_EQ(counts[RegionLevel::kCounty], 3136);
}

// Every name is whole double-byte characters, so none can be mistaken for the
// one-byte "no region" marker, and each fits a 50-byte slot.
TEST(RegionTable, NamesAreDoubleByteTextOfSixToFiftyBytes) {
  for (int32_t code = RegionTable::kFirstCode; code <= RegionTable::kLastCode; ++code) {
    const auto name = FilledTable().Lookup(code);
    if (!name) continue;
    // The lower bound is three double-byte characters.
    ASSERT_GE(name->size(), 6u) << code;
    ASSERT_LE(name->size(), 50u) << code;
    ASSERT_EQ(name->size() % 2, 0u) << code;
    for (size_t i = 0; i < name->size(); i += 2) {
      // Only the byte at each even offset is checked, because GBK trail bytes may lie below 0x81.
      // The even length and this lead-byte check together rule out a single ASCII byte at any lead
      // position.
      ASSERT_GE(static_cast<uint8_t>((*name)[i]), 0x81) << code << " byte " << i;
    }
  }
}

TEST(RegionTable, DistrictGroupingRows) {
  int districts = 0;
  for (int32_t code = RegionTable::kFirstCode; code <= RegionTable::kLastCode; ++code) {
    const auto name = FilledTable().Lookup(code);
    if (!name || !EndsWith(*name, "市辖区")) continue;
    ++districts;
    // A grouping row sits one above its prefecture's code, as 130101 does under 130100.
    EXPECT_EQ(code % 100, 1) << code;
    // NameOf(code - 1) is the prefecture's own full name, so the grouping row must repeat it
    // before the suffix.
    EXPECT_TRUE(EndsWith(*name, NameOf(code - 1) + "市辖区")) << code;
  }
  EXPECT_EQ(districts, 281);
}

// One name per way of composing it: a province, a prefecture, a county, a
// municipality's district (no prefecture level), a grouping row, a county-level
// row directly under a province, and the longest name.
TEST(RegionTable, ComposedNamesByteForByte) {
  const struct {
    int32_t code;
    const char* name;
  } rows[] = {
      {110000, "北京市"},
      {152900, "内蒙古自治区阿拉善盟"},
      {130102, "河北省石家庄市长安区"},
      {500243, "重庆市彭水苗族土家族自治县"},
      {130101, "河北省石家庄市市辖区"},
      {419000, "河南省省直辖县级行政区划"},
      {659001, "新疆维吾尔自治区自治区直辖县级行政区划石河子市"},
      {622927, "甘肃省临夏回族自治州积石山保安族东乡族撒拉族自治县"},
  };
  for (const auto& row : rows) EXPECT_EQ(NameOf(row.code), row.name) << row.code;
}

TEST(RegionTable, LongestNamesComeBackWhole) {
  // 50 bytes fills a whole slot, so this checks that the longest names are not cut short.
  EXPECT_EQ(NameOf(622927).size(), 50u);
  EXPECT_EQ(NameOf(654022).size(), 50u);
}

TEST(RegionTable, ShortestCountyNamesAreTenBytes) {
  // The search starts at 50, the largest size a name can have.
  size_t shortest = 50;
  for (int32_t code = RegionTable::kFirstCode; code <= RegionTable::kLastCode; ++code) {
    const auto name = FilledTable().Lookup(code);
    // code % 100 != 0 leaves out provinces and prefectures and keeps county rows, grouping rows
    // among them.
    if (name && code % 100 != 0) shortest = std::min(shortest, name->size());
  }
  EXPECT_EQ(shortest, 10u);
}

TEST(RegionTable, RangeEdges) {
  const struct {
    int32_t code;
    bool listed;
  } rows[] = {
      {109999, false},
      {110000, true},
      {659004, true},
      {659005, false},
      {660000, false},
      {660001, false},
      {0, false},
      {-1, false},
      {-110000, false},
      {INT32_MIN, false},
      {INT32_MAX, false},
      // The municipalities have no prefecture level: those codes are unlisted.
      {110100, false},
      {110200, false},
      {120100, false},
      {120200, false},
      {310100, false},
      {310200, false},
      {500100, false},
      {500200, false},
      {110101, true},
      {130101, true},
      {419000, true},
      // Beyond the index range: Taiwan, Hong Kong, Macao.
      {710000, false},
      {810000, false},
      {820000, false},
  };
  // Negative codes and the int32 extremes must come back unlisted and must not index outside the
  // table.
  for (const auto& row : rows) EXPECT_EQ(IsListed(row.code), row.listed) << row.code;
}

// A row is a code's place among the listed codes, however the codes were listed:
// in ascending order, as the tables are built, or in any other, when a code
// below those listed moves the rows after it.
TEST(RegionTable, RowsFollowTheCodesInWhateverOrderTheyAreListed) {
  const std::vector<int32_t> listed = ListedCodes(FilledTable());
  std::vector<int32_t> ascending;
  // Taking every seventh listed code leaves unlisted gaps between neighbours, which the code + 1
  // check further down relies on.
  for (size_t i = 0; i < listed.size(); i += 7) ascending.push_back(listed[i]);
  // Every other code from the top down, then the rest upwards.
  std::vector<int32_t> order;
  // i-- > 0 counts an unsigned index down from size - 1 to 0. Only odd indexes are kept: with five
  // codes a0..a4 the order is a3, a1, then a0, a2, a4.
  for (size_t i = ascending.size(); i-- > 0;) {
    if (i % 2 == 1) order.push_back(ascending[i]);
  }
  for (size_t i = 0; i < ascending.size(); i += 2) order.push_back(ascending[i]);

  // std::as_const gives both pointers the type const vector*, so the braced list deduces one
  // element type.
  for (const std::vector<int32_t>* listing : {&std::as_const(ascending), &std::as_const(order)}) {
    RegionTable table;
    for (const int32_t code : *listing) {
      // The in-force values are derived from the code so that each row's can be checked later. For
      // 110000 they are 1980 + 0, 2024 and false, since 110000 % 3 is 2.
      table.List(code, *FilledTable().Lookup(code),
                 RegionTable::InForce{static_cast<int16_t>(1980 + code % 40), 2024, code % 3 == 0});
    }
    ASSERT_EQ(table.listed_count(), static_cast<int>(ascending.size()));
    for (size_t row = 0; row < ascending.size(); ++row) {
      const int32_t code = ascending[row];
      const auto found = table.Find(code);
      ASSERT_TRUE(found) << code;
      // The row is the code's rank in the ascending subset, whatever order List was called in.
      EXPECT_EQ(found->row, static_cast<int>(row)) << code;
      EXPECT_EQ(found->name, *FilledTable().Lookup(code)) << code;
      EXPECT_EQ(found->in_force,
                (RegionTable::InForce{static_cast<int16_t>(1980 + code % 40), 2024, code % 3 == 0}))
          << code;
      // code + 1 is only expected to be missing when it is not itself in the subset.
      if (!std::binary_search(ascending.begin(), ascending.end(), code + 1)) {
        EXPECT_FALSE(table.Find(code + 1).has_value()) << code + 1;
      }
    }
    EXPECT_EQ(ListedCodes(table), ascending);
  }
}

TEST(RegionTable, FreshAndMarkedTablesListNothing) {
  RegionTable table;
  EXPECT_FALSE(table.Lookup(110000).has_value());
  table.FillRegions();
  ASSERT_TRUE(table.Lookup(110000).has_value());
  // MarkAllUnlisted must clear both Lookup and every bit word, not just one of them.
  table.MarkAllUnlisted();
  for (int32_t code : {110000, 110101, 622927, 659004}) EXPECT_FALSE(table.Lookup(code)) << code;
  for (uint64_t word : table.ListedBits()) ASSERT_EQ(word, 0u);
}

// ---------------------------------------------------------------------------
// The compiled table against the data file it is generated from: every listed
// row's name is its parent's name followed by the unit's own name of the file.

std::map<int32_t, std::string> DataFileRows() {
  std::ifstream in(CNID_REGION_DATA);
  EXPECT_TRUE(in) << "cannot read the data file";
  std::map<int32_t, std::string> rows;
  std::string line;
  // The first line is a header and holds no row.
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    // The code comes before the tab and the unit's own name after it. A repeated code keeps its
    // last line.
    rows[std::stoi(line.substr(0, tab))] = line.substr(tab + 1);
  }
  return rows;
}

TEST(RegionTable, AgreesWithTheDataFile) {
  const auto rows = DataFileRows();
  // 3514 rows less the 3503 listed leaves 11 rows that the branch below must find unlisted: the
  // municipalities' prefecture-level codes and codes above kLastCode.
  ASSERT_EQ(rows.size(), 3514u);
  tools::Utf8ToGbk to_gbk;
  ASSERT_TRUE(to_gbk.ok());
  int listed = 0;
  for (const auto& [code, own] : rows) {
    const auto name = FilledTable().Lookup(code);
    // The province is the code with its last four digits zeroed: 130102 gives 130000.
    const int32_t province = code / 10000 * 10000;
    const bool municipality =
        province == 110000 || province == 120000 || province == 310000 || province == 500000;
    // A municipality's prefecture-level code such as 110100 has a nonzero fourth digit pair and
    // zero last digits, and it is unlisted.
    if (code > RegionTable::kLastCode || (municipality && code % 10000 != 0 && code % 100 == 0)) {
      EXPECT_FALSE(name) << code;
      continue;
    }
    ASSERT_TRUE(name) << code;
    ++listed;
    int32_t parent = 0;
    if (code == province) {
      parent = 0;
    } else if (code % 100 == 0 || municipality) {
      parent = province;
    } else {
      // An ordinary county's parent is its prefecture: 130102 gives 130100.
      parent = code / 100 * 100;
    }
    std::string own_gbk;
    ASSERT_TRUE(to_gbk.Convert(own, &own_gbk)) << code;
    // NameOf(parent) is itself a composed name, so this checks the whole chain from the province
    // down.
    const std::string expected = (parent != 0 ? NameOf(parent) : "") + own_gbk;
    EXPECT_EQ(*name, expected) << code;
  }
  EXPECT_EQ(listed, RegionTable::kListedCount);
}

}  // namespace
}  // namespace cnid
