#ifndef CNID_CLI_NUMBER_JUDGE_H_
#define CNID_CLI_NUMBER_JUDGE_H_

#include <optional>
#include <string>
#include <string_view>

#include "cli/number_cleaner.h"
#include "cli/number_record.h"
#include "cli/record_maker.h"
#include "cli/text_encoding.h"
#include "console/console.h"
#include "core/region_table.h"

namespace cnid::cli {

/// Judges numbers as read from the input, the way the query service judges a
/// typed number: the validator sees the text as GBK bytes, exactly as typed
/// (a character GBK cannot hold counts as "?", as the terminal hands it on),
/// and a number is valid exactly when the query service would show its holder
/// report. One judge serves one thread.
class NumberJudge : public RecordMaker {
 public:
  /// `clean`: check --clean (NumberCleaner) before judging. `details`: the
  /// holder facts and the expected check character too, not only the findings
  /// (which is all that totals need).
  NumberJudge(const RegionTable& regions, LocalDate today, TextEncoding encoding, bool clean,
              bool details = true);

  /// Fills `record` for `text`, as read in the input's character set: its text,
  /// the cleaned text, the findings and the holder facts. The record's texts
  /// stay valid until the next call.
  bool Make(std::string_view text, NumberRecord& record) override;

  /// The input side of Make: sets the record's text (and cleaned text) and
  /// returns the number as GBK bytes, the first `characters` characters of it
  /// (the validator reads 18). `readable` as Make returns it.
  std::string_view Prepare(std::string_view text, NumberRecord& record, size_t characters,
                           bool& readable);

 private:
  /// The first `characters` characters of `text` as GBK; `ascii`: `text` is ASCII.
  std::string_view ToGbk(std::string_view text, size_t characters, bool ascii);

  const RegionTable& regions_;
  LocalDate today_;
  TextEncoding encoding_;
  bool details_;
  std::optional<NumberCleaner> cleaner_;
  Recoder to_gbk_;
  std::string replaced_;
  std::string cleaned_;
  std::string gbk_;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_NUMBER_JUDGE_H_
