#ifndef CNID_LIBCNID_CORE_ADAPTER_H_
#define CNID_LIBCNID_CORE_ADAPTER_H_

// The library's one way into the rules of core/: judging a number into a
// cnid_verdict and the two conversions. Everything else of the library works
// on texts and tables; whatever core/ offers for judging is reached from here
// alone, so that the library and the program can never judge apart.

#include <cstddef>
#include <string>
#include <string_view>

#include "cnid/cnid.h"
#include "engine/base/local_date.h"
#include "engine/core/conversions.h"
#include "engine/core/judge.h"
#include "engine/core/regions/region_table.h"
#include "engine/core/validator.h"

namespace cnid::lib {

/// The verdict of `rules` on `number` on the day `today`, into `out`: 1 valid,
/// 0 invalid. Allocates nothing.
int JudgeInto(NumberText number, Rules rules, LocalDate today, const RegionTable& table,
              cnid_verdict& out);

/// Whether `rules` pass `number` on the day `today`: JudgeInto's result, found
/// without the findings' list, the region's row or the holder's facts.
/// Allocates nothing.
inline int Passes(NumberText number, Rules rules, LocalDate today, const RegionTable& table) {
  return cnid::Passes(number, table, today, rules) ? 1 : 0;
}

/// The 15-to-18 conversion of `typed` (GBK) with the century of `century`, as
/// `cnid convert` makes it: the conversion's own findings (13, 14, 2), then the
/// strict rules on the result. `result` receives the 18-character candidate.
int ConvertToEighteen(std::string_view typed, CenturyRule century, LocalDate today,
                      const RegionTable& table, std::string& result, cnid_verdict& out);

/// The 15-digit form of `number` into `result`, when `rules` pass it.
int ConvertToFifteen(NumberText number, Rules rules, LocalDate today, const RegionTable& table,
                     std::string& result, cnid_verdict& out);

}  // namespace cnid::lib

#endif  // CNID_LIBCNID_CORE_ADAPTER_H_
