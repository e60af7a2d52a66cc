#include "lib/capi/region_names.h"

#include <utility>

#include "engine/text/recoder.h"

namespace {

/// The years in force of the codes of `choice`. A table of one edition keeps
/// none, so they come from the table of every edition, as `cnid regions` takes
/// them: the years are the code's own, whichever editions chose it.
std::optional<cnid::RegionTable> YearsTableFor(const cnid::RegionChoice& choice) {
  if (choice.editions == cnid::RegionEditions::kAll ||
      choice.editions == cnid::RegionEditions::kAllHistory) {
    return std::nullopt;
  }
  return cnid::BuildRegionTable(
      {.editions = cnid::RegionEditions::kAllHistory, .permits = choice.permits},
      cnid::RegionUse::kLookup);
}

}  // namespace

cnid_table::cnid_table(const cnid::RegionChoice& chosen, cnid::RegionTable regions)
    : choice(chosen), table(std::move(regions)), codes_(cnid::ListedCodes(table)) {
  const std::optional<cnid::RegionTable> years = YearsTableFor(choice);
  cnid::Recoder to_utf8("GBK", "UTF-8");
  names_.resize(codes_.size());
  years_.resize(codes_.size());
  for (const int32_t code : codes_) {
    const cnid::RegionTable::Listing listing = *table.Find(code);
    const size_t row = static_cast<size_t>(listing.row);
    names_[row] = to_utf8.Convert(listing.name);
    const auto in_force = years ? years->InForceOf(code) : listing.in_force;
    if (in_force) years_[row] = *in_force;
  }
}

const char* cnid_table::NameOf(int32_t code) const {
  const auto listing = table.Find(code);
  return listing ? names_[static_cast<size_t>(listing->row)].c_str() : nullptr;
}

bool cnid_table::RegionAt(size_t index, cnid_region& out) const {
  if (index >= codes_.size()) return false;
  const int32_t code = codes_[index];
  const size_t row = static_cast<size_t>(table.Find(code)->row);
  out.code = code;
  out.name = names_[row].c_str();
  out.level = static_cast<int>(cnid::LevelOf(code)) + 1;
  out.first_year = years_[row].first_year;
  out.last_year = years_[row].last_year;
  return true;
}
