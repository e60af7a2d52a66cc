#include "core/regions/region_table.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "core/regions/region_rows.h"

namespace cnid {

namespace {

static_assert(region_rows::kRowCount == RegionTable::kListedCount);

/// A slot holds 1 + the row number, so at most this many rows fit.
[[maybe_unused]] constexpr size_t kMaxRows = 0xFFFE;

size_t BitWords(int32_t first_code, int32_t last_code) {
  return (static_cast<size_t>(last_code - first_code) + 1 + 63) / 64;
}

}  // namespace

RegionTable::RegionTable() : RegionTable(kFirstCode, kLastCode) { names_.reserve(kListedCount); }

// A fresh table lists nothing, so a lookup before FillRegions() is safe (and unlisted).
RegionTable::RegionTable(int32_t first_code, int32_t last_code)
    : first_code_(first_code),
      last_code_(last_code),
      slots_(static_cast<size_t>(last_code - first_code) + 1, 0),
      listed_bits_(BitWords(first_code, last_code), 0) {}

RegionTable RegionTable::Filled() {
  RegionTable table;
  table.MarkAllUnlisted();
  table.FillRegions();
  return table;
}

void RegionTable::MarkAllUnlisted() {
  std::fill(slots_.begin(), slots_.end(), uint16_t{0});
  std::fill(listed_bits_.begin(), listed_bits_.end(), uint64_t{0});
  names_.clear();
  in_force_.clear();
}

// Straight stores rather than List(): this runs at every start of the program.
void RegionTable::FillRegions() {
  names_.resize(region_rows::kRowCount);
  for (int row = 0; row < region_rows::kRowCount; ++row) {
    const size_t index = Index(region_rows::kCodes[row]);
    slots_[index] = static_cast<uint16_t>(row + 1);
    listed_bits_[index / 64] |= uint64_t{1} << (index % 64);
    const uint32_t start = region_rows::kNameStarts[row];
    names_[static_cast<size_t>(row)] =
        std::string_view(region_rows::kNames + start, region_rows::kNameStarts[row + 1] - start);
  }
}

void RegionTable::List(int32_t code, std::string_view name, std::optional<InForce> in_force) {
  assert(code >= first_code_ && code <= last_code_ && !Lookup(code) && names_.size() < kMaxRows);
  const size_t index = Index(code);
  names_.push_back(name);
  slots_[index] = static_cast<uint16_t>(names_.size());
  listed_bits_[index / 64] |= uint64_t{1} << (index % 64);
  if (in_force) {
    in_force_.resize(names_.size());
    in_force_.back() = *in_force;
  }
}

std::optional<RegionTable::Listing> RegionTable::Find(int32_t code) const {
  // The range test comes first: a code outside the index never touches a slot,
  // whatever its size or sign. The bit set, eight times smaller than the slots
  // and so more often in the cache, turns away the unlisted codes.
  if (!Listed(code)) return std::nullopt;
  const size_t row = slots_[Index(code)] - 1u;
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
  return slots_.size() * sizeof(uint16_t) + names_.size() * sizeof(std::string_view) +
         in_force_.size() * sizeof(InForce) + listed_bits_.size() * sizeof(uint64_t);
}

}  // namespace cnid
