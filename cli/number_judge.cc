/*
 * NumberJudge prepares each input line and judges it. Preparation checks that the bytes are text
 * of the input's character set, optionally cleans the line, and hands the validator the first
 * characters as GBK. The prepared forms are kept in member buffers (replaced_, cleaned_, gbk_), so
 * the views in the record and the returned number stay valid until the next call on the same
 * judge.
 */
#include "cli/number_judge.h"

#include <cstdint>

#include "cli/fast_judge.h"
#include "core/validator.h"

namespace cnid::cli {

namespace {

/// The validator reads 18 positions; no character is shorter than one GBK byte.
constexpr size_t kCharactersRead = 18;

}  // namespace

NumberJudge::NumberJudge(const RegionTable& regions, LocalDate today, TextEncoding encoding,
                         bool clean, bool details)
    : regions_(regions),
      today_(today),
      encoding_(encoding),
      details_(details),
      to_gbk_(IconvName(encoding), "GBK") {
  if (clean) cleaner_.emplace(encoding);
}

std::string_view NumberJudge::ToGbk(std::string_view text, size_t characters, bool ascii) {
  // GBK input, or ASCII in any character set, is returned whole and uncopied; the conversion and
  // the cut to `characters` happen only otherwise.
  if (encoding_ == TextEncoding::kGbk || ascii) return text;
  // Clears the buffer so that the view handed back by the previous call is overwritten, not
  // appended to.
  gbk_.clear();
  to_gbk_.Convert(FirstCharacters(text, characters, encoding_), &gbk_);
  return gbk_;
}

std::string_view NumberJudge::Prepare(std::string_view text, NumberRecord& record,
                                      size_t characters, bool& readable) {
  // ASCII reads the same in every character set, and stays ASCII when cleaned.
  const bool ascii = IsAscii(text);
  // ASCII needs no check; other text is unreadable when MakeReadable reports bytes outside the
  // input's character set.
  readable = ascii || MakeReadable(text, encoding_, replaced_);
  record.text = text;
  if (cleaner_) {
    cleaned_ = cleaner_->Clean(text);
    record.cleaned = cleaned_;
    text = cleaned_;
  }
  // `ascii` was measured on the text before cleaning, which stays right because cleaned ASCII
  // stays ASCII.
  return ToGbk(text, characters, ascii);
}

bool NumberJudge::Make(std::string_view text, NumberRecord& record) {
  bool readable = true;
  const std::string_view number = Prepare(text, record, kCharactersRead, readable);
  record.errors.Clear();
  // The fast judgement is tried first, and the full validator runs only when it does not settle
  // the number.
  if (!JudgeDigitsFast(number, regions_, record.errors)) JIANYAN(number, regions_, record.errors);
  // Without details only the findings are filled, which is all that totals need.
  if (details_) CompleteVerdict(number, regions_, today_, record);
  return readable;
}

}  // namespace cnid::cli
