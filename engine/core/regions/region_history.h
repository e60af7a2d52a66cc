#ifndef CNID_CORE_REGIONS_REGION_HISTORY_H_
#define CNID_CORE_REGIONS_REGION_HISTORY_H_

// The compiled history of the region codes, generated at build time by
// tools/region_history_gen from data/gb2260-edition-list.tsv and
// data/gb2260-history.tsv. Only core/regions/region_history_tables.cc and
// region_editions.cc read it; everyone else goes through the tables they build.

#include <cstdint>

namespace cnid::region_history {

/// Who published an edition.
enum class Source : uint8_t {
  kMca,    // the Ministry of Civil Affairs, 1980 to 2019
  kStats,  // the National Bureau of Statistics, 2002 to 2018: also lists the
           // "市辖区" grouping rows and the development zones, which the Ministry does not
  kPcc,    // the Ministry's list as updated at the end of 2020
  kCd,     // the Bureau's list of 2023, its administrative divisions only: no grouping
           // rows, no development zones
};

struct Edition {
  int32_t revision;  // year and month of publication, YYYYMM
  Source source;
};

/// A name period: every edition of one source from `first` to `last` (indices
/// into kEditions, both editions of that source) lists `code` under one full name.
struct Period {
  int32_t code;
  uint16_t name;  // index of the name: kNames[kNameStarts[name]] up to kNameStarts[name + 1]
  uint8_t first;
  uint8_t last;
};

extern const int kEditionCount;
/// Oldest first; editions of the same month in the order mca, stats, pcc, cd.
extern const Edition kEditions[];
extern const int kPeriodCount;
/// By code, then by first edition.
extern const Period kPeriods[];
extern const int kNameCount;
extern const uint32_t kNameStarts[];
/// Every distinct full name, GBK, one after the other without separators.
extern const char kNames[];

}  // namespace cnid::region_history

#endif  // CNID_CORE_REGIONS_REGION_HISTORY_H_
