#include "cli/records/number_converter.h"

#include "engine/core/judge.h"

namespace cnid::cli {

NumberConverter::NumberConverter(const RegionTable& regions, LocalDate today,
                                 const JudgeOptions& options, int to, CenturyRule century)
    : regions_(regions),
      today_(today),
      rules_(options.rules),
      to_(to),
      century_(century),
      input_(regions, today, options) {}

bool NumberConverter::Make(std::string_view text, Record& record) {
  // The whole line: the 15-to-18 conversion rejects a stray byte anywhere.
  const PreparedNumber number = input_.Prepare(text, record, std::string_view::npos);
  // Told by the characters a person counts: a Chinese character or a full-width
  // digit is one, whatever its bytes.
  const bool to_eighteen = to_ == 18 || (to_ == 0 && number.characters == 15);
  if (to_eighteen) {
    ErrorList found;
    result_ = BuildEighteenDigitCandidate(number.gbk, century_, regions_, found);
    record.verdict =
        Judge({.bytes = result_, .characters = result_.size()}, regions_, today_, rules_, found);
  } else {
    record.verdict =
        Judge({.bytes = number.gbk, .characters = number.characters}, regions_, today_, rules_);
    result_ = FifteenDigitForm(number.gbk);
  }
  record.result = record.valid() ? std::string_view(result_) : std::string_view();
  return number.readable;
}

}  // namespace cnid::cli
