#ifndef CNID_CLI_REGION_CHOICE_H_
#define CNID_CLI_REGION_CHOICE_H_

#include "core/region_table.h"

namespace CLI {
class App;
}  // namespace CLI

namespace cnid::cli {

/// Which region table a command judges numbers by. Every command that reads or
/// makes numbers takes its table from ChooseRegionTable, so that options naming
/// other editions of the codes have one place to plug in.
struct RegionChoice {};

/// Adds the options that choose the region table to `command`.
void AddRegionOptions(CLI::App& command, RegionChoice& choice);

/// The table that `choice` names: today always the interactive program's table.
RegionTable ChooseRegionTable(const RegionChoice& choice);

}  // namespace cnid::cli

#endif  // CNID_CLI_REGION_CHOICE_H_
