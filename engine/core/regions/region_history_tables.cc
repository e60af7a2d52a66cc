#include "engine/core/regions/region_history_tables.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace cnid {

namespace {

namespace rh = region_history;

struct Permit {
  int32_t code;
  std::string_view name;
};

/// The residence permits of Hong Kong, Macao and Taiwan residents, issued from
/// 2018 under these three codes.
constexpr std::array<Permit, 3> kPermits = {{
    {810000, "港澳台居民居住证（香港居民）"},
    {820000, "港澳台居民居住证（澳门居民）"},
    {830000, "港澳台居民居住证（台湾居民）"},
}};
constexpr int16_t kPermitsFirstYear = 2018;

std::span<const rh::Period> Periods() {
  return {rh::kPeriods, static_cast<size_t>(rh::kPeriodCount)};
}

int LatestEdition() { return rh::kEditionCount - 1; }

int16_t YearOf(int edition) { return static_cast<int16_t>(rh::kEditions[edition].revision / 100); }

bool IsBureau(int edition) { return rh::kEditions[edition].source == rh::Source::kStats; }

/// The Ministry's lists lack the rows that only the Bureau's lists of their time
/// carry. The Bureau's list of 2023 is kept to its administrative divisions and
/// stands on its own, as the Bureau's earlier lists do.
bool IsMinistry(int edition) {
  const rh::Source source = rh::kEditions[edition].source;
  return source == rh::Source::kMca || source == rh::Source::kPcc;
}

std::string_view NameOf(const rh::Period& period) {
  const uint32_t start = rh::kNameStarts[period.name];
  return {rh::kNames + start, rh::kNameStarts[period.name + 1] - start};
}

/// The Bureau's latest edition up to `edition`, or -1 before its first.
int LatestBureauUpTo(int edition) {
  while (edition >= 0 && !IsBureau(edition)) --edition;
  return edition;
}

/// The last edition published in or before `year`, or -1 before the first.
int LastEditionIn(int32_t year) {
  int edition = LatestEdition();
  while (edition >= 0 && YearOf(edition) > year) --edition;
  return edition;
}

/// Calls visit(code, its periods) for every code of the history, in code order.
template <typename Visit>
void ForEachCode(Visit visit) {
  const std::span<const rh::Period> periods = Periods();
  for (size_t begin = 0; begin < periods.size();) {
    size_t end = begin + 1;
    while (end < periods.size() && periods[end].code == periods[begin].code) ++end;
    visit(periods[begin].code, periods.subspan(begin, end - begin));
    begin = end;
  }
}

bool Covers(const rh::Period& period, int edition) {
  // A period's editions are those of its own source between its first and last.
  return period.first <= edition && edition <= period.last &&
         rh::kEditions[period.first].source == rh::kEditions[edition].source;
}

/// The period of one code in force at `edition`, if any. The Ministry's lists do
/// not carry some rows that the Bureau's do (the "市辖区" grouping rows, the
/// development zones): in a Ministry edition, a row of the Bureau's latest edition
/// up to then (`bureau`) is in force when no Ministry edition of its time lists
/// that code.
const rh::Period* PeriodAt(std::span<const rh::Period> periods, int edition, int bureau) {
  for (const rh::Period& period : periods) {
    if (Covers(period, edition)) return &period;
  }
  if (!IsMinistry(edition) || bureau < 0) return nullptr;
  const auto ministry_meanwhile = [&](const rh::Period& row) {
    return std::any_of(periods.begin(), periods.end(), [&](const rh::Period& other) {
      return IsMinistry(other.first) && other.first <= row.last && row.first <= other.last;
    });
  };
  for (const rh::Period& period : periods) {
    if (Covers(period, bureau) && !ministry_meanwhile(period)) return &period;
  }
  return nullptr;
}

RegionTable EditionTableAt(int edition, bool permits) {
  RegionTable table = EmptyRegionTable(permits);
  if (edition < 0) return table;
  const int bureau = LatestBureauUpTo(edition);
  ForEachCode([&](int32_t code, std::span<const rh::Period> periods) {
    if (const rh::Period* period = PeriodAt(periods, edition, bureau)) {
      table.List(code, NameOf(*period));
    }
  });
  if (permits) ListPermits(table, false);
  return table;
}

RegionTable EveryCodeTable(bool current_only, bool permits) {
  RegionTable table = EmptyRegionTable(permits);
  const int latest = LatestEdition();
  const int latest_bureau = LatestBureauUpTo(latest);
  ForEachCode([&](int32_t code, std::span<const rh::Period> periods) {
    const bool current = PeriodAt(periods, latest, latest_bureau) != nullptr;
    if (current_only && !current) return;
    const auto by_last = [](const rh::Period& a, const rh::Period& b) { return a.last < b.last; };
    const auto by_first = [](const rh::Period& a, const rh::Period& b) {
      return a.first < b.first;
    };
    const rh::Period& last = *std::max_element(periods.begin(), periods.end(), by_last);
    const rh::Period& first = *std::min_element(periods.begin(), periods.end(), by_first);
    table.List(
        code, NameOf(last),
        RegionTable::InForce{YearOf(first.first), YearOf(current ? latest : last.last), current});
  });
  if (permits) ListPermits(table, true);
  return table;
}

RegionTable Table2011(bool permits) {
  if (!permits) return RegionTable::Filled();
  const RegionTable table_2011 = RegionTable::Filled();
  RegionTable table = EmptyRegionTable(true);
  for (int32_t code = table_2011.first_code(); code <= table_2011.last_code(); ++code) {
    if (const auto name = table_2011.Lookup(code)) table.List(code, *name);
  }
  ListPermits(table, false);
  return table;
}

}  // namespace

RegionTable EmptyRegionTable(bool permits) {
  return {RegionTable::kFirstCode, permits ? kLastPermitCode : RegionTable::kLastCode};
}

void ListPermits(RegionTable& table, bool with_years) {
  for (const Permit& permit : kPermits) {
    table.List(permit.code, permit.name,
               with_years ? std::optional(RegionTable::InForce{kPermitsFirstYear,
                                                               YearOf(LatestEdition()), true})
                          : std::nullopt);
  }
}

RegionTable TableFromHistory(const RegionChoice& choice, RegionUse use) {
  switch (choice.editions) {
    case RegionEditions::kAll:
      return EveryCodeTable(use == RegionUse::kDraw, choice.permits);
    case RegionEditions::kAllHistory:
      return EveryCodeTable(false, choice.permits);
    case RegionEditions::kTable2011:
      return Table2011(choice.permits);
    case RegionEditions::kYear:
      return EditionTableAt(LastEditionIn(choice.year), choice.permits);
  }
  return EmptyRegionTable(choice.permits);
}

std::optional<RegionTable> EditionTable(region_history::Source source, int32_t revision,
                                        bool permits) {
  for (int edition = 0; edition <= LatestEdition(); ++edition) {
    if (rh::kEditions[edition].source == source && rh::kEditions[edition].revision == revision) {
      return EditionTableAt(edition, permits);
    }
  }
  return std::nullopt;
}

}  // namespace cnid
