#ifndef CNID_LIBCNID_CORE_ADAPTER_H_
#define CNID_LIBCNID_CORE_ADAPTER_H_

// The library's side of the one way into the rules (engine/entry/): the UTF-8
// texts of the interface read as the rules read them, and verdicts and
// conversions given as the interface's cnid_verdict.

#include <cstddef>
#include <string>
#include <string_view>

#include "cnid/cnid.h"
#include "engine/base/local_date.h"
#include "engine/core/conversions.h"
#include "engine/core/judge.h"
#include "engine/core/regions/region_table.h"
#include "engine/core/validator.h"
#include "engine/entry/number_reader.h"

namespace cnid::lib {

/// `text` (not all ASCII) as `rules` read it, through this thread's reader.
NumberText ReadThroughReader(std::string_view text, Rules rules, size_t characters);

/// `text`, UTF-8 as every text of the interface, as `rules` read it, valid until
/// the thread's next call. ASCII, the shape of almost every number, passes here,
/// inline, without touching the reader, whose thread-local storage a library
/// loaded at run time reaches only through a call.
inline NumberText ReadNumber(std::string_view text, Rules rules,
                             size_t characters = kPositionsRead) {
  if (IsAscii(text)) return {text, text.size()};
  return ReadThroughReader(text, rules, characters);
}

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

/// The 15-to-18 conversion of `typed` (the whole text as the strict rules read
/// it) with the century of `century`, as `cnid convert` makes it: the
/// conversion's own findings (13, 14, 2), then `rules` on the result.
/// `result` receives the 18-character candidate.
int ConvertToEighteen(std::string_view typed, CenturyRule century, Rules rules, LocalDate today,
                      const RegionTable& table, std::string& result, cnid_verdict& out);

/// The 15-digit form of `number` into `result`, when `rules` pass it.
int ConvertToFifteen(NumberText number, Rules rules, LocalDate today, const RegionTable& table,
                     std::string& result, cnid_verdict& out);

}  // namespace cnid::lib

#endif  // CNID_LIBCNID_CORE_ADAPTER_H_
