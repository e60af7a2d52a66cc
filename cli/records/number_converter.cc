#include "cli/records/number_converter.h"

namespace cnid::cli {

NumberConverter::NumberConverter(const RegionTable& regions, LocalDate today,
                                 const JudgeOptions& options, int to, CenturyRule century)
    : to_(to), century_(century), input_(regions, today, options) {}

bool NumberConverter::Make(std::string_view text, Record& record) {
  // The whole line: the 15-to-18 conversion rejects a stray byte anywhere.
  const PreparedNumber prepared = input_.Prepare(text, record, std::string_view::npos);
  // Told by the characters a person counts: a Chinese character or a full-width
  // digit is one, whatever its bytes.
  const bool to_eighteen = to_ == 18 || (to_ == 0 && prepared.number.characters == 15);
  record.verdict = to_eighteen ? input_.rules().ToEighteen(prepared.number.bytes, century_, result_)
                               : input_.rules().ToFifteen(prepared.number, result_);
  record.result = record.valid() ? std::string_view(result_) : std::string_view();
  return prepared.readable;
}

}  // namespace cnid::cli
