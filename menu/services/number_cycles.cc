#include "menu/services/number_cycles.h"

#include "menu/services/error_report.h"
#include "menu/services/number_prompt.h"

namespace cnid {

void RunNumberCycles(Console& console, const RegionTable& regions, ErrorList& errors,
                     std::string_view prompt, const NumberFromTyped& number_from_typed,
                     const ValidNumberStep& on_valid) {
  while (const auto typed = PromptForNumber(console, errors, prompt)) {
    ErrorList found;
    const std::string number = number_from_typed(*typed, found);
    // The menu's rules never hold a number to today, and the holder report shows
    // no age: the clock is not asked, so the facts carry none.
    const Verdict verdict = Judge({.bytes = number, .characters = number.size()}, regions,
                                  LocalDate{}, Rules::kMenu, found);
    errors = verdict.errors;
    if (!verdict.valid()) {
      WriteErrorReport(console, errors);
      continue;
    }
    on_valid(number, *verdict.holder);
  }
}

void RunNumberCycles(Console& console, const RegionTable& regions, ErrorList& errors,
                     std::string_view prompt, const ValidNumberStep& on_valid) {
  RunNumberCycles(
      console, regions, errors, prompt,
      [](std::string_view typed, ErrorList&) { return std::string(typed); }, on_valid);
}

}  // namespace cnid
