#ifndef CNID_CLI_RECORDS_NUMBER_CONVERTER_H_
#define CNID_CLI_RECORDS_NUMBER_CONVERTER_H_

#include <string>
#include <string_view>

#include "cli/records/number_judge.h"
#include "cli/records/record_maker.h"
#include "engine/core/conversions.h"

namespace cnid::cli {

/// convert: a 15-digit number becomes 18 characters the way the menu's 15-to-18
/// service builds it (errors 13, 14 and 2 of its own, then the rules on the
/// result), with the century that `century` gives; an 18-character number that
/// the rules pass becomes its 15-digit form. The record is the judged
/// 18-character number, its result the other form (empty when it fails).
class NumberConverter : public RecordMaker {
 public:
  /// `to`: 15 or 18 to convert every line that way; 0 to take a line of 15
  /// characters to 18 and any other line to 15.
  NumberConverter(const RegionTable& regions, LocalDate today, const JudgeOptions& options, int to,
                  CenturyRule century);

  bool Make(std::string_view text, Record& record) override;

 private:
  int to_;
  CenturyRule century_;
  NumberJudge input_;
  std::string result_;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_RECORDS_NUMBER_CONVERTER_H_
