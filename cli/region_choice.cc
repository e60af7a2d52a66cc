#include "cli/region_choice.h"

namespace cnid::cli {

void AddRegionOptions(CLI::App& /*command*/, RegionChoice& /*choice*/) {
  // One table only so far: the 2011 edition of the interactive program.
}

RegionTable ChooseRegionTable(const RegionChoice& /*choice*/) { return RegionTable::Filled(); }

}  // namespace cnid::cli
