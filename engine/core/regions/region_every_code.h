#ifndef CNID_CORE_REGIONS_REGION_EVERY_CODE_H_
#define CNID_CORE_REGIONS_REGION_EVERY_CODE_H_

// The table of every code that any edition lists (`--regions all`, the default),
// compiled at build time by tools/region_every_code_gen from the composition of
// region_history_tables.h, so that no run composes it. Only core/region_editions.cc
// reads it.

#include <cstdint>

namespace cnid::region_every_code {

/// One listed code: the index of its latest name among the history's names
/// (region_history::kNameStarts), and its years in force.
struct Row {
  int32_t code;
  uint16_t name;
  int16_t first_year;
  int16_t last_year;
  bool current;
};

extern const int kRowCount;
/// In ascending code order.
extern const Row kRows[];

}  // namespace cnid::region_every_code

#endif  // CNID_CORE_REGIONS_REGION_EVERY_CODE_H_
