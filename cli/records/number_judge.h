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
#include "engine/core/regions/region_table.h"
#include "engine/core/validator.h"
#include "engine/entry/number_reader.h"
#include "engine/entry/number_rules.h"
#include "engine/text/characters.h"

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

/// Judges numbers as read from the input, through the one way into the rules
/// (NumberReader, NumberRules), after --clean's cleaning. Under the menu's rules
/// a number is valid exactly when the query service would show its holder
/// report; the strict rules also count the text's characters and hold its
/// birth date to today. One judge serves one thread.
class NumberJudge : public RecordMaker {
 public:
  NumberJudge(const RegionTable& regions, LocalDate today, const JudgeOptions& options);

  /// Fills `record` for `text`, as read in the input's character set: its text,
  /// the cleaned text and the verdict. The record's texts stay valid until the
  /// next call.
  bool Make(std::string_view text, Record& record) override;

  /// The input side of Make: sets the record's text (and cleaned text) and
  /// returns the number with its first `characters` characters as the rules
  /// read them (the validator reads 18), valid until the next call.
  PreparedNumber Prepare(std::string_view text, Record& record, size_t characters);

  const NumberRules& rules() const { return rules_; }

 private:
  NumberRules rules_;
  TextEncoding encoding_;
  std::optional<NumberCleaner> cleaner_;
  NumberReader reader_;
  std::string replaced_;
  std::string cleaned_;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_RECORDS_NUMBER_JUDGE_H_
