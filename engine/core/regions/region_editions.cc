/*
 * Turns a command-line choice of editions into a region table: ParseRegionEditions reads the text
 * into a choice, and BuildRegionTable builds the table from that choice. The two every-code
 * choices take the rows compiled at build time, each named through the history's shared pool of
 * names. The 2011 and year choices are handed to TableFromHistory.
 */
#include "engine/core/regions/region_editions.h"

#include <algorithm>
#include <string_view>

#include "engine/core/regions/region_every_code.h"
#include "engine/core/regions/region_history_tables.h"

namespace cnid {

namespace {

namespace rh = region_history;

// The revision is YYYYMM, so dividing by 100 drops the month: 201903 gives 2019.
int16_t YearOf(int edition) { return static_cast<int16_t>(rh::kEditions[edition].revision / 100); }

/// The table of every code from its compiled rows; to draw from, only those in
/// force in the latest edition.
RegionTable EveryCodeTable(bool current_only, bool permits) {
  RegionTable table = EmptyRegionTable(permits);
  table.ListAscending(static_cast<size_t>(region_every_code::kRowCount), [&](const auto& list) {
    for (int r = 0; r < region_every_code::kRowCount; ++r) {
      const region_every_code::Row& row = region_every_code::kRows[r];
      if (current_only && !row.current) continue;
      // A name's bytes run from its start up to the next name's start, so kNameStarts needs one
      // entry past the last name.
      const uint32_t start = rh::kNameStarts[row.name];
      list(row.code, std::string_view(rh::kNames + start, rh::kNameStarts[row.name + 1] - start),
           RegionTable::InForce{row.first_year, row.last_year, row.current});
    }
  });
  if (permits) ListPermits(table, true);
  return table;
}

}  // namespace

int32_t FirstEditionYear() { return YearOf(0); }

int32_t LatestEditionYear() { return YearOf(rh::kEditionCount - 1); }

std::optional<RegionChoice> ParseRegionEditions(std::string_view text) {
  if (text == "all") return RegionChoice{RegionEditions::kAll};
  if (text == "all-history") return RegionChoice{RegionEditions::kAllHistory};
  if (text == "2011") return RegionChoice{RegionEditions::kTable2011};
  // Any other text must be exactly four ASCII digits; "2011" was matched before this, so it keeps
  // the interactive program's table rather than the edition of that year.
  if (text.size() != 4 ||
      !std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
    return std::nullopt;
  }
  int32_t year = 0;
  for (char ch : text) year = year * 10 + (ch - '0');
  // Years before the first edition are refused; a year later than the latest edition passes here
  // unchanged.
  if (year < FirstEditionYear()) return std::nullopt;
  return RegionChoice{RegionEditions::kYear, year};
}

RegionTable BuildRegionTable(const RegionChoice& choice, RegionUse use) {
  switch (choice.editions) {
    case RegionEditions::kAll:
      return EveryCodeTable(use == RegionUse::kDraw, choice.permits);
    case RegionEditions::kAllHistory:
      return EveryCodeTable(false, choice.permits);
    case RegionEditions::kTable2011:
    case RegionEditions::kYear:
      break;
  }
  return TableFromHistory(choice, use);
}

}  // namespace cnid
