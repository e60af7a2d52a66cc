#include "core/region_table.h"

#include <algorithm>

#include "core/region_rows.h"

namespace cnid {

namespace {

static_assert(region_rows::kRowCount == RegionTable::kListedCount);
// A slot holds 1 + the row number, so every row number must fit below 0xFFFF.
static_assert(region_rows::kRowCount < 0xFFFF);

constexpr size_t kBitWords = (RegionTable::kSlotCount + 63) / 64;

}  // namespace

// A fresh table lists nothing, so a lookup before INITIAL is safe (and unlisted).
RegionTable::RegionTable() : slots_(kSlotCount, 0), listed_bits_(kBitWords, 0) {}

RegionTable RegionTable::Filled() {
  RegionTable table;
  table.MarkAllUnlisted();
  table.INITIAL();
  return table;
}

void RegionTable::MarkAllUnlisted() {
  std::fill(slots_.begin(), slots_.end(), uint16_t{0});
  std::fill(listed_bits_.begin(), listed_bits_.end(), uint64_t{0});
}

void RegionTable::INITIAL() {
  for (int row = 0; row < region_rows::kRowCount; ++row) {
    const auto index = static_cast<size_t>(region_rows::kCodes[row] - kFirstCode);
    slots_[index] = static_cast<uint16_t>(row + 1);
    listed_bits_[index / 64] |= uint64_t{1} << (index % 64);
  }
}

std::optional<std::string_view> RegionTable::Lookup(int32_t code) const {
  // The range test comes first: a code outside the index never touches a slot,
  // whatever its size or sign.
  if (code < kFirstCode || code > kLastCode) return std::nullopt;
  const uint16_t slot = slots_[static_cast<size_t>(code - kFirstCode)];
  if (slot == 0) return std::nullopt;
  const int row = slot - 1;
  const uint32_t start = region_rows::kNameStarts[row];
  return std::string_view(region_rows::kNames + start, region_rows::kNameStarts[row + 1] - start);
}

}  // namespace cnid
