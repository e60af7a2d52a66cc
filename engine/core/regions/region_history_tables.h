#ifndef CNID_CORE_REGIONS_REGION_HISTORY_TABLES_H_
#define CNID_CORE_REGIONS_REGION_HISTORY_TABLES_H_

// The tables of every choice of editions composed from the history of name periods
// (region_history.h). The command line takes the table of every code compiled at
// build time from this same composition (tools/region_every_code_gen); the other
// choices it composes at run time, only the one it is given.

#include <cstdint>
#include <optional>

#include "engine/core/regions/region_editions.h"
#include "engine/core/regions/region_history.h"
#include "engine/core/regions/region_table.h"

namespace cnid {

/// The table of a choice composed from the history, as BuildRegionTable describes it.
RegionTable TableFromHistory(const RegionChoice& choice, RegionUse use);

/// The table of one edition (source, YYYYMM), as TableFromHistory makes it for a
/// year; nothing when there is no such edition.
std::optional<RegionTable> EditionTable(region_history::Source source, int32_t revision,
                                        bool permits);

/// A table over the index range of a choice with or without the permits, nothing listed.
RegionTable EmptyRegionTable(bool permits);

/// Lists the codes of the residence permits, above every code of the mainland, with
/// the years they have been issued in where the table keeps years in force.
void ListPermits(RegionTable& table, bool with_years);

}  // namespace cnid

#endif  // CNID_CORE_REGIONS_REGION_HISTORY_TABLES_H_
