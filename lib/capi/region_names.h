#ifndef CNID_LIBCNID_REGION_NAMES_H_
#define CNID_LIBCNID_REGION_NAMES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cnid/cnid.h"
#include "engine/core/regions/region_editions.h"
#include "engine/core/regions/region_table.h"

/// A region table as the C interface hands it out: core's table of the chosen
/// editions, and beside it what the interface gives in UTF-8 and in code order,
/// made once when the table is opened so that no call converts a name again.
struct cnid_table {
  cnid_table(const cnid::RegionChoice& chosen, cnid::RegionTable regions);

  /// The name of `code` in UTF-8; nullptr when the table does not list it.
  const char* NameOf(int32_t code) const;
  /// The index-th code in code order; false for an index out of range.
  bool RegionAt(size_t index, cnid_region& out) const;

  cnid::RegionChoice choice;
  cnid::RegionTable table;

 private:
  std::vector<int32_t> codes_;                     // ascending
  std::vector<std::string> names_;                 // UTF-8, by the table's row of each code
  std::vector<cnid::RegionTable::InForce> years_;  // by the same rows; zeros where unknown
};

#endif  // CNID_LIBCNID_REGION_NAMES_H_
