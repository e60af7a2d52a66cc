/*
 * Converts numbers between the 15- and 18-digit forms and judges the outcome. Both paths take
 * input through a NumberJudge made without cleaning, and the converted number is kept in result_
 * so that the record can point at it until the next call.
 */
#include "cli/number_converter.h"

#include "core/validator.h"
#include "services/eighteen_to_fifteen.h"

namespace cnid::cli {

NumberConverter::NumberConverter(const RegionTable& regions, LocalDate today, TextEncoding encoding,
                                 int to, CenturyRule century)
    : regions_(regions),
      today_(today),
      to_(to),
      century_(century),
      input_(regions, today, encoding, /*clean=*/false) {}

bool NumberConverter::Make(std::string_view text, NumberRecord& record) {
  bool readable = true;
  // The whole line: the 15-to-18 conversion rejects a stray byte anywhere.
  const std::string_view number = input_.Prepare(text, record, std::string_view::npos, readable);
  // Drops any findings Prepare may have left, so the findings describe only this conversion.
  record.errors.Clear();
  // A `to_` of 18 always builds the 18-digit form, and a `to_` of 0 picks by length. For example,
  // with `to_` 0 a 15-character input is lengthened, while an 18-character one is judged as it
  // stands and shortened.
  const bool to_eighteen = to_ == 18 || (to_ == 0 && number.size() == 15);
  if (to_eighteen) {
    result_ = BuildEighteenDigitCandidate(number, century_, regions_, record.errors);
    JIANYAN(result_, regions_, record.errors);
    CompleteVerdict(result_, regions_, today_, record);
  } else {
    JIANYAN(number, regions_, record.errors);
    CompleteVerdict(number, regions_, today_, record);
    result_ = FifteenDigitForm(number);
  }
  // An invalid number gets an empty result instead of its converted form.
  record.result = record.valid() ? std::string_view(result_) : std::string_view();
  return readable;
}

}  // namespace cnid::cli
