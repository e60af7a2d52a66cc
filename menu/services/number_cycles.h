#ifndef CNID_SERVICES_NUMBER_CYCLES_H_
#define CNID_SERVICES_NUMBER_CYCLES_H_

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/error_list.h"
#include "engine/core/judge.h"
#include "engine/core/regions/region_table.h"
#include "menu/console/console.h"

namespace cnid {

/// Turns the line typed in one cycle into the number the rules judge; it may
/// record findings of its own, which come first, in the list.
using NumberFromTyped = std::function<std::string(std::string_view typed, ErrorList& errors)>;

/// What a service does with a number that passed the rules.
using ValidNumberStep = std::function<void(std::string_view number, const HolderFacts& holder)>;

/// The cycles of a number service, until the user answers "E": asks with `prompt`,
/// judges the number that `number_from_typed` makes of the line by the menu's
/// rules, leaves the findings in `errors`, sends an invalid number to the error
/// report (the prompt comes back at once) and hands a valid one to `on_valid`.
void RunNumberCycles(Console& console, const RegionTable& regions, ErrorList& errors,
                     std::string_view prompt, const NumberFromTyped& number_from_typed,
                     const ValidNumberStep& on_valid);

/// The same for a service that judges the typed line itself.
void RunNumberCycles(Console& console, const RegionTable& regions, ErrorList& errors,
                     std::string_view prompt, const ValidNumberStep& on_valid);

}  // namespace cnid

#endif  // CNID_SERVICES_NUMBER_CYCLES_H_
