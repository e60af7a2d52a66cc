#ifndef CNID_CORE_REGIONS_REGION_EDITIONS_H_
#define CNID_CORE_REGIONS_REGION_EDITIONS_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/regions/region_table.h"

namespace cnid {

/// The editions of GB/T 2260 by which a command judges region codes.
enum class RegionEditions {
  kAll,         // every code that any edition lists; to draw from, the codes in force
  kAllHistory,  // every code that any edition lists, to draw from as well
  kTable2011,   // the interactive program's table
  kYear,        // the last edition published in or before a year
};

struct RegionChoice {
  RegionEditions editions = RegionEditions::kAll;
  int32_t year = 0;      // for kYear
  bool permits = false;  // also the residence permits of Hong Kong, Macao and Taiwan residents
};

/// What a table is for: looking up the codes of numbers, or drawing codes for new ones.
enum class RegionUse { kLookup, kDraw };

/// Codes of the residence permits of Hong Kong, Macao and Taiwan residents, above
/// the range of the mainland's codes.
inline constexpr int32_t kLastPermitCode = 830000;

/// Reads a choice of editions as written on the command line: "all",
/// "all-history", "2011", or a year of four digits from the first edition's year
/// on (a later year than the latest edition's means the latest). Nothing for any
/// other text.
std::optional<RegionChoice> ParseRegionEditions(std::string_view text);

/// The years of the first and the latest edition.
int32_t FirstEditionYear();
int32_t LatestEditionYear();

/// Builds the table of a choice, once per run (the table of every code from its rows
/// compiled at build time, the others composed from the history of names):
/// - kAll, kAllHistory: every code any edition lists, named by the latest edition
///   that lists it, with its years in force; kAll to draw from lists only the
///   codes in force in the latest edition;
/// - kTable2011: exactly the interactive program's table;
/// - kYear: the table of the last edition published in or before the year (none
///   before the first edition).
/// The Ministry's lists do not carry the "市辖区" grouping rows and the development
/// zones that the Bureau's list: a Ministry edition lists those as the Bureau's
/// latest edition up to then lists them (where no Ministry edition of that time lists
/// the code). The latest, the Bureau's of 2023, lists neither: they are abolished.
/// With permits the index reaches up to kLastPermitCode.
RegionTable BuildRegionTable(const RegionChoice& choice, RegionUse use);

}  // namespace cnid

#endif  // CNID_CORE_REGIONS_REGION_EDITIONS_H_
