#ifndef CNID_CORE_REGIONS_REGION_TABLE_H_
#define CNID_CORE_REGIONS_REGION_TABLE_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace cnid {

/// Administrative region codes of GB/T 2260 with their full names in GBK.
///
/// Every code from first_code() to last_code() has a slot, one bit found by one
/// subtraction: set for a listed code, clear for "no region". A listed code's
/// row, which holds its name, is its place among the listed codes: the set bits
/// before it, counted by word from a count kept for each 64 slots. The
/// interactive program's table is the 2011 edition over kFirstCode..kLastCode,
/// filled once at start-up by the marking step and FillRegions(), then only read. The
/// command line builds tables of other editions the same way, by List(); those
/// can also say in which years a code was in force.
class RegionTable {
 public:
  /// The index range and the size of the 2011 table.
  static constexpr int32_t kFirstCode = 110000;
  static constexpr int32_t kLastCode = 660000;
  static constexpr int32_t kSlotCount = kLastCode - kFirstCode + 1;
  static constexpr int kListedCount = 3503;

  /// When a code was in force: the years of the first and the last edition that
  /// list it, and whether the latest edition does.
  struct InForce {
    int16_t first_year;
    int16_t last_year;
    bool current;
    bool operator==(const InForce&) const = default;
  };

  /// The 2011 table's range, nothing listed yet.
  RegionTable();
  /// A table over first_code..last_code, nothing listed yet.
  RegionTable(int32_t first_code, int32_t last_code);

  /// The marking step: every slot of the index range says "no region".
  void MarkAllUnlisted();
  /// The old program's INITIAL.
  /// Stores the names of the 3503 listed codes of 2011, in ascending code order,
  /// into a marked table.
  void FillRegions();

  /// The 2011 table after the start-up fill, for the command line, tests, tools and
  /// benchmarks (the driver runs the two steps in its own order).
  static RegionTable Filled();

  /// Lists `code`, inside the index range and not listed yet, under `name`, whose
  /// bytes must outlive the table. A table keeps years in force for all its codes
  /// or for none.
  void List(int32_t code, std::string_view name, std::optional<InForce> in_force = std::nullopt);

  /// Lists codes with their years in force, each above every code listed yet, as
  /// `each(list)` calls list(code, name, in_force) for them, at most `most` of them:
  /// the straight stores of FillRegions for a table of nothing listed yet, whose rows
  /// were composed at build time.
  template <typename Each>
  void ListAscending(size_t most, const Each& each) {
    names_.reserve(most);
    in_force_.reserve(most);
    each([this](int32_t code, std::string_view name, InForce in_force) {
      const size_t index = Index(code);
      // The rows before each word, counted as the rows come rather than afresh.
      for (; ranked_words_ <= index / 64; ++ranked_words_) {
        rows_before_word_[ranked_words_] = static_cast<uint16_t>(names_.size());
      }
      listed_bits_[index / 64] |= uint64_t{1} << (index % 64);
      names_.push_back(name);
      in_force_.push_back(in_force);
    });
  }

  /// A listed code's row: its place among the listed codes (0 to listed_count() - 1,
  /// for what callers keep per region), its name (GBK) and, where the table keeps
  /// them, its years in force.
  struct Listing {
    int row;
    std::string_view name;
    std::optional<InForce> in_force;
  };

  /// The region lookup rule: a code outside the index range is unlisted without
  /// reading any slot; otherwise the slot decides. The name is GBK.
  std::optional<std::string_view> Lookup(int32_t code) const;
  /// For a listed code of a table that keeps them, its years in force.
  std::optional<InForce> InForceOf(int32_t code) const;
  /// Everything the table holds of a listed code, by the same rule as Lookup.
  std::optional<Listing> Find(int32_t code) const;
  /// Whether Lookup finds `code`, answered from its slot alone, for callers that
  /// need no name.
  bool Listed(int32_t code) const {
    if (code < first_code_ || code > last_code_) return false;
    const size_t index = Index(code);
    return (listed_bits_[index / 64] >> (index % 64)) & 1U;
  }

  int32_t first_code() const { return first_code_; }
  int32_t last_code() const { return last_code_; }
  int listed_count() const { return static_cast<int>(names_.size()); }
  /// Bytes that the index and its listed rows take (the names' texts not counted).
  size_t IndexBytes() const;

  /// One bit per slot (bit i of word i / 64 for code first_code() + i), set for
  /// the listed codes: what the generator tests its draws against.
  std::span<const uint64_t> ListedBits() const { return listed_bits_; }

 private:
  /// The slot of a code inside the index range.
  size_t Index(int32_t code) const { return static_cast<size_t>(code - first_code_); }
  /// The row of the listed code in slot `index`.
  size_t RowAt(size_t index) const;
  /// Counts the listed codes before each word of the bit set afresh.
  void CountRowsByWord();

  int32_t first_code_;
  int32_t last_code_;
  // For each word of listed_bits_ below ranked_words_, how many codes the words
  // before it list; every listed code lies below ranked_words_.
  std::vector<uint16_t> rows_before_word_;
  size_t ranked_words_ = 0;
  std::vector<std::string_view> names_;  // by row, which is ascending code order
  std::vector<InForce> in_force_;        // one per row, or none when the table keeps no years
  std::vector<uint64_t> listed_bits_;
};

/// The codes that `table` lists, ascending.
std::vector<int32_t> ListedCodes(const RegionTable& table);

/// The levels of administrative division.
enum class RegionLevel : uint8_t { kProvince, kPrefecture, kCounty };

/// The level that a code's digits name: a code ending in 0000 is a province-level
/// unit's, one ending in 00 a prefecture-level unit's, any other a county-level
/// unit's.
constexpr RegionLevel LevelOf(int32_t code) {
  if (code % 10000 == 0) return RegionLevel::kProvince;
  return code % 100 == 0 ? RegionLevel::kPrefecture : RegionLevel::kCounty;
}

/// The level's name in every table of codes the system writes (`cnid regions`,
/// the library's rows and every binding's), chosen so that they join.
constexpr const char* LevelName(RegionLevel level) {
  switch (level) {
    case RegionLevel::kProvince:
      return "province";
    case RegionLevel::kPrefecture:
      return "prefecture";
    case RegionLevel::kCounty:
      return "county";
  }
  return "";
}

}  // namespace cnid

#endif  // CNID_CORE_REGIONS_REGION_TABLE_H_
