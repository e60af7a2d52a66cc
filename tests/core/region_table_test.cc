/*
 * Holds the compiled region table to known facts, using the key list file and the data file as
 * references. It checks which six-digit codes are listed, how the listed bits mirror Lookup, the
 * counts per level and per province, exact names and their byte lengths, and the edges of the code
 * range. One filled table, built on first use, serves every test. Each name must be its parent's
 * name followed by the unit's own name, which the last test rebuilds from the data file through an
 * iconv converter.
 */
#include "core/region_table.h"

#include <iconv.h>

#include <climits>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace cnid {
namespace {

// A function-local static, so the filled table is built once, on first use, and shared by every
// test.
const RegionTable& FilledTable() {
  static const RegionTable table = RegionTable::Filled();
  return table;
}

bool IsListed(int32_t code) { return FilledTable().Lookup(code).has_value(); }

// Unlisted codes give an empty string.
std::string NameOf(int32_t code) { return std::string(FilledTable().Lookup(code).value_or("")); }

/// The codes of tests/core/data/key_list.txt ("1101: 01 02 05" lines).
std::set<int32_t> KeyListCodes() {
  // CNID_CORE_TEST_DATA is a string-literal macro naming the folder the key list sits in.
  std::ifstream in(CNID_CORE_TEST_DATA "/key_list.txt");
  EXPECT_TRUE(in) << "cannot read the key list";
  std::set<int32_t> codes;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string head;
    words >> head;  // "1101:"
    // Only the first four characters of the head are read, so the colon drops out: '1101: 01 02
    // 05' yields 110101, 110102 and 110105.
    const int32_t prefix = std::stoi(head.substr(0, 4));
    std::string tail;
    while (words >> tail) codes.insert(prefix * 100 + std::stoi(tail));
  }
  return codes;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

TEST(RegionTable, ListsExactlyTheKeyListCodes) {
  const std::set<int32_t> key_list = KeyListCodes();
  // 3503 is 31 provinces, 336 prefectures and 3136 counties, the counts LevelCounts expects.
  ASSERT_EQ(key_list.size(), 3503u);
  int listed = 0;
  // Every code in the index range is checked, so an extra listing fails as surely as a missing
  // one.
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
    // Slot i, standing for code kFirstCode + i, is bit i % 64 of word i / 64: slot 70 is bit 6 of
    // word 1.
    const bool bit = (bits[static_cast<size_t>(i) / 64] >> (i % 64)) & 1;
    ASSERT_EQ(bit, IsListed(RegionTable::kFirstCode + i)) << RegionTable::kFirstCode + i;
  }
}

TEST(RegionTable, LevelCounts) {
  int provinces = 0, prefectures = 0, counties = 0;
  for (int32_t code = RegionTable::kFirstCode; code <= RegionTable::kLastCode; ++code) {
    if (!IsListed(code)) continue;
    // Level comes from trailing zeros: 130000 is a province, 130100 a prefecture, 130102 a county.
    if (code % 10000 == 0) {
      ++provinces;
    } else if (code % 100 == 0) {
      ++prefectures;
    } else {
      ++counties;
    }
  }
  EXPECT_EQ(provinces, 31);
  EXPECT_EQ(prefectures, 336);
  EXPECT_EQ(counties, 3136);
}

// Every name is whole double-byte characters, so none can be mistaken for the
// one-byte "no region" marker, and each fits a 50-byte slot.
TEST(RegionTable, NamesAreDoubleByteTextOfSixToFiftyBytes) {
  for (int32_t code = RegionTable::kFirstCode; code <= RegionTable::kLastCode; ++code) {
    const auto name = FilledTable().Lookup(code);
    if (!name) continue;
    ASSERT_GE(name->size(), 6u) << code;
    ASSERT_LE(name->size(), 50u) << code;
    ASSERT_EQ(name->size() % 2, 0u) << code;
    // Bytes are checked in pairs from the start, so only the first byte of each character is
    // tested.
    for (size_t i = 0; i < name->size(); i += 2) {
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
    // A grouping row ends in 01 and names its prefecture, the code one below it, followed by 市辖区:
    // 130101 is 130100's name plus that suffix.
    EXPECT_EQ(code % 100, 1) << code;
    EXPECT_TRUE(EndsWith(*name, NameOf(code - 1) + "市辖区")) << code;
  }
  EXPECT_EQ(districts, 281);
}

TEST(RegionTable, QuotedNamesByteForByte) {
  const struct {
    int32_t code;
    const char* name;
  } rows[] = {
      {110000, "北京市"},
      {120000, "天津市"},
      {310000, "上海市"},
      {500000, "重庆市"},
      {130100, "河北省石家庄市"},
      {152900, "内蒙古自治区阿拉善盟"},
      {422800, "湖北省恩施土家族苗族自治州"},
      {542100, "西藏自治区昌都地区"},
      {130102, "河北省石家庄市长安区"},
      {152921, "内蒙古自治区阿拉善盟阿拉善左旗"},
      {110101, "北京市东城区"},
      {110105, "北京市朝阳区"},
      {110228, "北京市密云县"},
      {310230, "上海市崇明县"},
      {500243, "重庆市彭水苗族土家族自治县"},
      {120225, "天津市蓟县"},
      {500233, "重庆市忠县"},
      {500234, "重庆市开县"},
      {130101, "河北省石家庄市市辖区"},
      {460201, "海南省三亚市市辖区"},
      {419000, "河南省省直辖县级行政区划"},
      {429000, "湖北省省直辖县级行政区划"},
      {469000, "海南省省直辖县级行政区划"},
      {659000, "新疆维吾尔自治区自治区直辖县级行政区划"},
      {419001, "河南省省直辖县级行政区划济源市"},
      {429021, "湖北省省直辖县级行政区划神农架林区"},
      {469033, "海南省省直辖县级行政区划中沙群岛的岛礁及其海域"},
      {659001, "新疆维吾尔自治区自治区直辖县级行政区划石河子市"},
      {659004, "新疆维吾尔自治区自治区直辖县级行政区划五家渠市"},
      {441900, "广东省东莞市"},
      {442000, "广东省中山市"},
      {622927, "甘肃省临夏回族自治州积石山保安族东乡族撒拉族自治县"},
      {654022, "新疆维吾尔自治区伊犁哈萨克自治州察布查尔锡伯自治县"},
  };
  // NameOf gives an empty string for an unlisted code, so an unlisted row fails here too.
  for (const auto& row : rows) EXPECT_EQ(NameOf(row.code), row.name) << row.code;
}

TEST(RegionTable, LongestNamesComeBackWhole) {
  // These two fill the 50-byte limit exactly, so no byte is cut from the end.
  EXPECT_EQ(NameOf(622927).size(), 50u);
  EXPECT_EQ(NameOf(654022).size(), 50u);
}

TEST(RegionTable, ShortestCountyNamesAreTenBytes) {
  // Starts at the 50-byte limit, which no name exceeds.
  size_t shortest = 50;
  for (int32_t code = RegionTable::kFirstCode; code <= RegionTable::kLastCode; ++code) {
    const auto name = FilledTable().Lookup(code);
    // Any listed code not ending in 00 counts here, grouping rows such as 130101 included.
    if (name && code % 100 != 0) shortest = std::min(shortest, name->size());
  }
  EXPECT_EQ(shortest, 10u);
}

TEST(RegionTable, RowsUnderEachProvince) {
  const struct {
    int32_t code;
    const char* name;
    size_t bytes;
    int prefectures;
    int counties;
  } provinces[] = {
      {110000, "北京市", 6, 0, 16},
      {120000, "天津市", 6, 0, 16},
      {130000, "河北省", 6, 11, 183},
      {140000, "山西省", 6, 11, 130},
      {150000, "内蒙古自治区", 12, 12, 110},
      {210000, "辽宁省", 6, 14, 114},
      {220000, "吉林省", 6, 9, 68},
      {230000, "黑龙江省", 8, 13, 140},
      {310000, "上海市", 6, 0, 17},
      {320000, "江苏省", 6, 13, 117},
      {330000, "浙江省", 6, 11, 101},
      {340000, "安徽省", 6, 16, 121},
      {350000, "福建省", 6, 9, 94},
      {360000, "江西省", 6, 11, 111},
      {370000, "山东省", 6, 17, 157},
      {410000, "河南省", 6, 18, 176},
      {420000, "湖北省", 6, 14, 115},
      {430000, "湖南省", 6, 14, 135},
      {440000, "广东省", 6, 21, 140},
      {450000, "广西壮族自治区", 14, 14, 123},
      {460000, "海南省", 6, 3, 25},
      {500000, "重庆市", 6, 0, 38},
      {510000, "四川省", 6, 21, 199},
      {520000, "贵州省", 6, 9, 93},
      {530000, "云南省", 6, 16, 137},
      {540000, "西藏自治区", 10, 7, 74},
      {610000, "陕西省", 6, 10, 117},
      {620000, "甘肃省", 6, 14, 98},
      {630000, "青海省", 6, 8, 44},
      {640000, "宁夏回族自治区", 14, 5, 27},
      {650000, "新疆维吾尔自治区", 16, 15, 100},
  };
  int total = 0;
  for (const auto& p : provinces) {
    EXPECT_EQ(NameOf(p.code), p.name) << p.code;
    EXPECT_EQ(NameOf(p.code).size(), p.bytes) << p.code;
    int prefectures = 0, counties = 0;
    // All 9999 codes after the province's own: for 130000, 130001 through 139999.
    for (int32_t code = p.code + 1; code < p.code + 10000; ++code) {
      const auto name = FilledTable().Lookup(code);
      if (!name) continue;
      // Every row under a province carries the province's name first.
      EXPECT_TRUE(name->substr(0, p.bytes) == p.name) << code;
      // The conditional picks which counter to increment.
      ++(code % 100 == 0 ? prefectures : counties);
    }
    EXPECT_EQ(prefectures, p.prefectures) << p.code;
    EXPECT_EQ(counties, p.counties) << p.code;
    // Each province counts itself too; a sum equal to kListedCount shows that no listed row lies
    // outside these 31.
    total += 1 + prefectures + counties;
  }
  EXPECT_EQ(total, RegionTable::kListedCount);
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
  // Codes far outside the range, negatives and both int32 extremes included, are looked up like
  // any other and must come back unlisted.
  for (const auto& row : rows) EXPECT_EQ(IsListed(row.code), row.listed) << row.code;
}

TEST(RegionTable, FreshAndMarkedTablesListNothing) {
  // A default-built table lists nothing; after INITIAL() 110000 is listed, and MarkAllUnlisted
  // empties every lookup and every bit word.
  RegionTable table;
  EXPECT_FALSE(table.Lookup(110000).has_value());
  table.INITIAL();
  ASSERT_TRUE(table.Lookup(110000).has_value());
  table.MarkAllUnlisted();
  for (int32_t code : {110000, 110101, 622927, 659004}) EXPECT_FALSE(table.Lookup(code)) << code;
  for (uint64_t word : table.ListedBits()) ASSERT_EQ(word, 0u);
}

// ---------------------------------------------------------------------------
// The compiled table against the data file it is generated from: every listed
// row's name is its parent's name followed by the unit's own name of the file.

class Utf8ToGbk {
 public:
  // iconv_open returns (iconv_t)-1 on failure, so the destructor closes only a descriptor that
  // opened.
  Utf8ToGbk() : cd_(iconv_open("GBK", "UTF-8")) {}
  ~Utf8ToGbk() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Utf8ToGbk(const Utf8ToGbk&) = delete;
  Utf8ToGbk& operator=(const Utf8ToGbk&) = delete;

  std::string operator()(const std::string& in) {
    // The buffer holds twice the input's bytes; the unused room is trimmed after the conversion.
    std::string out(in.size() * 2, '\0');
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char* dst = out.data();
    size_t dst_left = out.size();
    // Null input resets the converter's shift state, so an earlier failed call cannot affect this
    // one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // On failure the result is '?', which matches no name, so that row's comparison fails.
    if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) return "?";
    out.resize(out.size() - dst_left);
    return out;
  }

 private:
  iconv_t cd_;
};

// Reads the data file: a header line, then rows of a code, a tab and the unit's own name in UTF-8;
// lines without a tab are skipped.
std::map<int32_t, std::string> DataFileRows() {
  std::ifstream in(CNID_REGION_DATA);
  EXPECT_TRUE(in) << "cannot read the data file";
  std::map<int32_t, std::string> rows;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    rows[std::stoi(line.substr(0, tab))] = line.substr(tab + 1);
  }
  return rows;
}

TEST(RegionTable, AgreesWithTheDataFile) {
  const auto rows = DataFileRows();
  // Of the 3514 rows, the 11 not listed are those the loop skips: codes past kLastCode and
  // prefecture-level rows of the four municipalities.
  ASSERT_EQ(rows.size(), 3514u);
  Utf8ToGbk to_gbk;
  int listed = 0;
  for (const auto& [code, own] : rows) {
    const auto name = FilledTable().Lookup(code);
    // Zeroing the last four digits gives the province: 110105 becomes 110000.
    const int32_t province = code / 10000 * 10000;
    const bool municipality =
        province == 110000 || province == 120000 || province == 310000 || province == 500000;
    if (code > RegionTable::kLastCode || (municipality && code % 10000 != 0 && code % 100 == 0)) {
      EXPECT_FALSE(name) << code;
      continue;
    }
    ASSERT_TRUE(name) << code;
    ++listed;
    // A province has no parent; a prefecture, or any county of a municipality, hangs from the
    // province; other counties hang from their prefecture, so 130102 takes 130100.
    int32_t parent = 0;
    if (code == province) {
      parent = 0;
    } else if (code % 100 == 0 || municipality) {
      parent = province;
    } else {
      parent = code / 100 * 100;
    }
    // Built from the table's own parent name, so an error in a parent shows up under each of its
    // children as well.
    const std::string expected = (parent != 0 ? NameOf(parent) : "") + to_gbk(own);
    EXPECT_EQ(*name, expected) << code;
  }
  EXPECT_EQ(listed, RegionTable::kListedCount);
}

}  // namespace
}  // namespace cnid
