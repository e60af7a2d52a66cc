#ifndef CNID_CLI_COMMANDS_REGION_CHOICE_H_
#define CNID_CLI_COMMANDS_REGION_CHOICE_H_

#include "engine/core/regions/region_editions.h"
#include "engine/core/regions/region_table.h"

namespace CLI {
class App;
}  // namespace CLI

namespace cnid::cli {

/// Adds the options that choose the region table to `command`: --regions
/// all|all-history|2011|YEAR (default all) and --permits.
void AddRegionOptions(CLI::App& command, RegionChoice& choice);

/// The table that `choice` names, built once per run; `use` says whether the
/// command looks codes up or draws them.
RegionTable ChooseRegionTable(const RegionChoice& choice, RegionUse use = RegionUse::kLookup);

}  // namespace cnid::cli

#endif  // CNID_CLI_COMMANDS_REGION_CHOICE_H_
