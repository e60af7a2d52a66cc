#ifndef CNID_CORE_REGION_TABLE_H_
#define CNID_CORE_REGION_TABLE_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace cnid {

/// The administrative region codes of GB/T 2260 (2011) that the program knows,
/// with their full names in GBK.
///
/// Every code from kFirstCode to kLastCode has a slot, found by one subtraction;
/// a slot holds either a name or the "no region" marker. Filled once at start-up
/// by the marking step and INITIAL, then only read.
class RegionTable {
 public:
  static constexpr int32_t kFirstCode = 110000;
  static constexpr int32_t kLastCode = 660000;
  static constexpr int32_t kSlotCount = kLastCode - kFirstCode + 1;
  static constexpr int kListedCount = 3503;

  RegionTable();

  /// The marking step: every slot of the index range says "no region".
  void MarkAllUnlisted();
  /// Stores the names of the 3503 listed codes, in ascending code order.
  void INITIAL();

  /// A table after the start-up fill, for the tests, tools and benchmarks that
  /// need one outside the driver (which runs the two steps in its own order).
  static RegionTable Filled();

  /// The region lookup rule: a code outside the index range is unlisted without
  /// reading any slot; otherwise the slot decides. The name is GBK, 6 to 50 bytes.
  std::optional<std::string_view> Lookup(int32_t code) const;

  /// One bit per slot (bit i of word i / 64 for code kFirstCode + i), set for the
  /// listed codes: what the generator tests its draws against.
  std::span<const uint64_t> ListedBits() const { return listed_bits_; }

 private:
  std::vector<uint16_t> slots_;  // 0: no region; else 1 + row of the compiled list
  std::vector<uint64_t> listed_bits_;
};

}  // namespace cnid

#endif  // CNID_CORE_REGION_TABLE_H_
