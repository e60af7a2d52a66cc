/*
 * Turns one input line into a judged record. Prepare sets the record's text, cleans it under
 * --clean, and reads the number with NumberReader. Make then has NumberRules judge it into the
 * verdict and returns whether the line was readable.
 */
#include "cli/records/number_judge.h"

namespace cnid::cli {

NumberJudge::NumberJudge(const RegionTable& regions, LocalDate today, const JudgeOptions& options)
    : rules_{.regions = &regions, .today = today, .rules = options.rules, .detail = options.detail},
      encoding_(options.encoding),
      reader_(options.encoding) {
  // The cleaner exists only under --clean, and Prepare takes the cleaning path exactly when it is
  // set.
  if (options.clean) cleaner_.emplace(options.encoding);
}

PreparedNumber NumberJudge::Prepare(std::string_view text, Record& record, size_t characters) {
  if (cleaner_) {
    // Cleaning walks valid text: a stray byte becomes "?" first, as reading makes it.
    const bool readable = IsAscii(text) || MakeReadable(text, encoding_, replaced_);
    record.text = text;
    cleaned_ = cleaner_->Clean(text);
    record.cleaned = cleaned_;
    PreparedNumber prepared = reader_.Read(cleaned_, rules_.rules, characters);
    prepared.readable = readable;
    return prepared;
  }
  const PreparedNumber prepared = reader_.Read(text, rules_.rules, characters);
  // Without cleaning, the record keeps the reader's own text, which stays valid until the next
  // call.
  record.text = prepared.text;
  return prepared;
}

bool NumberJudge::Make(std::string_view text, Record& record) {
  // kPositionsRead limits reading to the positions that the validator judges.
  const PreparedNumber prepared = Prepare(text, record, kPositionsRead);
  rules_.Judge(prepared.number, record.verdict);
  return prepared.readable;
}

}  // namespace cnid::cli
