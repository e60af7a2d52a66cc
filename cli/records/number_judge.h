#ifndef CNID_CLI_RECORDS_NUMBER_JUDGE_H_
#define CNID_CLI_RECORDS_NUMBER_JUDGE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cli/records/number_cleaner.h"
#include "cli/records/record.h"
#include "cli/records/record_maker.h"
#include "engine/base/local_date.h"
#include "engine/core/judge.h"
#include "engine/core/regions/region_table.h"
#include "engine/core/validator.h"
#include "engine/text/characters.h"
#include "engine/text/recoder.h"

namespace cnid::cli {

/// How the numbers of an input are read and judged.
struct JudgeOptions {
  /// The input's character set.
  TextEncoding encoding = TextEncoding::kUtf8;
  /// --clean: NumberCleaner before judging.
  bool clean = false;
  Rules rules = Rules::kStrict;
  /// The holder facts are made only for records that are written with them.
  VerdictDetail detail = VerdictDetail::kHolderFacts;
};

/// The rules that judge one text: the region table, the day of judging, the
/// rules chosen and how much of a verdict its reader needs.
struct NumberRules {
  const RegionTable* regions = nullptr;
  LocalDate today;
  Rules rules = Rules::kStrict;
  VerdictDetail detail = VerdictDetail::kHolderFacts;

  /// The verdict on `gbk`, the first characters of a text of `characters`
  /// characters, into `verdict`. A text of ASCII alone is its own GBK, one byte
  /// a character.
  void Judge(std::string_view gbk, size_t characters, Verdict& verdict) const {
    JudgeInto({.bytes = gbk, .characters = characters}, *regions, today, rules, detail, verdict);
  }
};

/// One input text as the rules read it.
struct PreparedNumber {
  /// GBK bytes: the first characters of the (cleaned) text, as many as asked for.
  std::string_view gbk;
  /// How many characters the whole (cleaned) text holds.
  size_t characters = 0;
  /// False when the text held bytes that are no character of the input's
  /// character set (shown and judged as "?").
  bool readable = true;
};

/// Judges numbers as read from the input, the way the query service judges a
/// typed number: the validator sees the text as GBK bytes, exactly as typed
/// (a character GBK cannot hold counts as "?", as the terminal hands it on).
/// Under the menu's rules a number is valid exactly when the query service would
/// show its holder report; the strict rules also count the text's characters
/// and hold its birth date to today. One judge serves one thread.
class NumberJudge : public RecordMaker {
 public:
  NumberJudge(const RegionTable& regions, LocalDate today, const JudgeOptions& options);

  /// Fills `record` for `text`, as read in the input's character set: its text,
  /// the cleaned text and the verdict. The record's texts stay valid until the
  /// next call.
  bool Make(std::string_view text, Record& record) override;

  /// The input side of Make: sets the record's text (and cleaned text) and
  /// returns the number with the first `characters` characters of it as GBK
  /// (the validator reads 18), valid until the next call.
  PreparedNumber Prepare(std::string_view text, Record& record, size_t characters);

 private:
  NumberRules rules_;
  JudgeOptions options_;
  std::optional<NumberCleaner> cleaner_;
  Recoder to_gbk_;
  std::string replaced_;
  std::string cleaned_;
  std::string gbk_;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_RECORDS_NUMBER_JUDGE_H_
