#ifndef CNID_CORE_REGIONS_REGION_ROWS_H_
#define CNID_CORE_REGIONS_REGION_ROWS_H_

// The compiled list of listed regions, generated at build time by
// tools/region_table_gen from data/gb2260-2011-10.tsv. Only core/region_table.cc
// reads it; everyone else goes through RegionTable.

#include <cstdint>

namespace cnid::region_rows {

inline constexpr int kRowCount = 3503;

/// The listed codes in ascending order.
extern const int32_t kCodes[kRowCount];
/// Row r's full name is kNames[kNameStarts[r]] up to kNameStarts[r + 1].
extern const uint32_t kNameStarts[kRowCount + 1];
/// Every full name, GBK, one after the other without separators.
extern const char kNames[];

}  // namespace cnid::region_rows

#endif  // CNID_CORE_REGIONS_REGION_ROWS_H_
