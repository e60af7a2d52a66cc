#include "cli/records/number_judge.h"

namespace cnid::cli {

namespace {

/// The validator reads 18 positions; no character is shorter than one GBK byte.
constexpr size_t kCharactersRead = 18;

}  // namespace

NumberJudge::NumberJudge(const RegionTable& regions, LocalDate today, const JudgeOptions& options)
    : rules_{.regions = &regions, .today = today, .rules = options.rules, .detail = options.detail},
      options_(options),
      to_gbk_(IconvName(options.encoding), "GBK") {
  if (options.clean) cleaner_.emplace(options.encoding);
}

PreparedNumber NumberJudge::Prepare(std::string_view text, Record& record, size_t characters) {
  PreparedNumber prepared;
  // ASCII reads the same in every character set, and stays ASCII when cleaned.
  const bool ascii = IsAscii(text);
  prepared.readable = ascii || MakeReadable(text, options_.encoding, replaced_);
  record.text = text;
  if (cleaner_) {
    cleaned_ = cleaner_->Clean(text);
    record.cleaned = cleaned_;
    text = cleaned_;
  }
  if (ascii) {
    prepared.gbk = text;
    prepared.characters = text.size();
    return prepared;
  }
  prepared.characters = CountCharacters(text, options_.encoding);
  const std::string_view first = FirstCharacters(text, characters, options_.encoding);
  if (options_.encoding == TextEncoding::kGbk) {
    prepared.gbk = first;
  } else {
    gbk_.clear();
    to_gbk_.Convert(first, &gbk_);
    prepared.gbk = gbk_;
  }
  return prepared;
}

bool NumberJudge::Make(std::string_view text, Record& record) {
  const PreparedNumber number = Prepare(text, record, kCharactersRead);
  rules_.Judge(number.gbk, number.characters, record.verdict);
  return number.readable;
}

}  // namespace cnid::cli
