#ifndef CNID_SERVICES_GENERATOR_SERVICE_H_
#define CNID_SERVICES_GENERATOR_SERVICE_H_

#include "engine/core/regions/region_table.h"
#include "engine/generator/random_source.h"
#include "menu/console/console.h"

namespace cnid {

/// Menu key 4: asks for a count and two yes/no questions (holder reports;
/// numbering and blank lines), writes that many random valid numbers into
/// "SIDS.Txt" under a progress screen, then shows the completion message and
/// waits for a key. `random` is the run's one random source: a second generation
/// in the same run continues its sequence.
void RunGeneratorService(Console& console, const RegionTable& regions, RandomSource& random);

}  // namespace cnid

#endif  // CNID_SERVICES_GENERATOR_SERVICE_H_
