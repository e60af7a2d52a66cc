#include "engine/core/regions/region_table.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "engine/core/regions/region_rows.h"

namespace cnid {

namespace {

static_assert(region_rows::kRowCount == RegionTable::kListedCount);

/// The counts of rows before each word are 16 bits wide.
[[maybe_unused]] constexpr size_t kMaxRows = 0xFFFF;

uint64_t BitsBelow(size_t index) { return (uint64_t{1} << (index % 64)) - 1; }

size_t BitWords(int32_t first_code, int32_t last_code) {
  return (static_cast<size_t>(last_code - first_code) + 1 + 63) / 64;
}

}  // namespace

RegionTable::RegionTable() : RegionTable(kFirstCode, kLastCode) { names_.reserve(kListedCount); }

// A fresh table lists nothing, so a lookup before FillRegions() is safe (and unlisted).
RegionTable::RegionTable(int32_t first_code, int32_t last_code)
    : first_code_(first_code),
      last_code_(last_code),
      rows_before_word_(BitWords(first_code, last_code), 0),
      listed_bits_(BitWords(first_code, last_code), 0) {}

RegionTable RegionTable::Filled() {
  RegionTable table;
  table.MarkAllUnlisted();
  table.FillRegions();
  return table;
}

void RegionTable::MarkAllUnlisted() {
  std::fill(listed_bits_.begin(), listed_bits_.end(), uint64_t{0});
  ranked_words_ = 0;
  names_.clear();
  in_force_.clear();
}

void RegionTable::CountRowsByWord() {
  size_t rows = 0;
  for (size_t word = 0; word < listed_bits_.size(); ++word) {
    rows_before_word_[word] = static_cast<uint16_t>(rows);
    rows += static_cast<size_t>(std::popcount(listed_bits_[word]));
  }
  ranked_words_ = listed_bits_.size();
}

size_t RegionTable::RowAt(size_t index) const {
  const size_t word = index / 64;
  return rows_before_word_[word] +
         static_cast<size_t>(std::popcount(listed_bits_[word] & BitsBelow(index)));
}

// Straight stores rather than List(): this runs at every start of the program.
void RegionTable::FillRegions() {
  names_.resize(region_rows::kRowCount);
  for (int row = 0; row < region_rows::kRowCount; ++row) {
    const size_t index = Index(region_rows::kCodes[row]);
    listed_bits_[index / 64] |= uint64_t{1} << (index % 64);
    const uint32_t start = region_rows::kNameStarts[row];
    names_[static_cast<size_t>(row)] =
        std::string_view(region_rows::kNames + start, region_rows::kNameStarts[row + 1] - start);
  }
  // The rows are in ascending code order, as the counts by word take them.
  CountRowsByWord();
}

void RegionTable::List(int32_t code, std::string_view name, std::optional<InForce> in_force) {
  assert(code >= first_code_ && code <= last_code_ && !Lookup(code) && names_.size() < kMaxRows);
  const size_t index = Index(code);
  const size_t word = index / 64;
  size_t row = 0;
  if (word + 1 >= ranked_words_ && (listed_bits_[word] & ~BitsBelow(index)) == 0) {
    // Above every listed code, as the tables are built: the last row, and the
    // words up to this one count every row before it.
    row = names_.size();
    for (; ranked_words_ <= word; ++ranked_words_) {
      rows_before_word_[ranked_words_] = static_cast<uint16_t>(row);
    }
  } else {
    // Below a listed code: the rows after it move up one.
    row = RowAt(index);
    for (size_t later = word + 1; later < ranked_words_; ++later) ++rows_before_word_[later];
  }
  listed_bits_[word] |= uint64_t{1} << (index % 64);
  const auto at = static_cast<std::ptrdiff_t>(row);
  names_.insert(names_.begin() + at, name);
  if (in_force) {
    in_force_.resize(names_.size() - 1);
    in_force_.insert(in_force_.begin() + at, *in_force);
  }
}

std::optional<RegionTable::Listing> RegionTable::Find(int32_t code) const {
  // The range test comes first: a code outside the index never touches a slot,
  // whatever its size or sign. The row is counted from the bit set and a count
  // by word, which a judge has read for the same code already: no table of a
  // row for every code (1.4 MB, seldom in the cache) is looked up.
  if (!Listed(code)) return std::nullopt;
  const size_t row = RowAt(Index(code));
  Listing listing{.row = static_cast<int>(row), .name = names_[row], .in_force = std::nullopt};
  if (row < in_force_.size()) listing.in_force = in_force_[row];
  return listing;
}

std::optional<std::string_view> RegionTable::Lookup(int32_t code) const {
  const auto listing = Find(code);
  if (!listing) return std::nullopt;
  return listing->name;
}

std::optional<RegionTable::InForce> RegionTable::InForceOf(int32_t code) const {
  const auto listing = Find(code);
  if (!listing) return std::nullopt;
  return listing->in_force;
}

std::vector<int32_t> ListedCodes(const RegionTable& table) {
  std::vector<int32_t> codes;
  const std::span<const uint64_t> bits = table.ListedBits();
  for (size_t word = 0; word < bits.size(); ++word) {
    for (uint64_t pending = bits[word]; pending != 0; pending &= pending - 1) {
      codes.push_back(table.first_code() +
                      static_cast<int32_t>(word * 64 + std::countr_zero(pending)));
    }
  }
  return codes;
}

size_t RegionTable::IndexBytes() const {
  return rows_before_word_.size() * sizeof(uint16_t) + names_.size() * sizeof(std::string_view) +
         in_force_.size() * sizeof(InForce) + listed_bits_.size() * sizeof(uint64_t);
}

}  // namespace cnid
