#ifndef CNID_CLI_RECORDS_RECORD_MAKER_H_
#define CNID_CLI_RECORDS_RECORD_MAKER_H_

#include <string_view>

#include "cli/records/record.h"

namespace cnid::cli {

/// Turns the number of one input line into its record (check judges it, convert
/// converts it). One maker serves one thread.
class RecordMaker {
 public:
  virtual ~RecordMaker() = default;
  /// Fills `record` for `text` as read. False when `text` held bytes that are no
  /// character of the input's character set (shown and judged as "?").
  virtual bool Make(std::string_view text, Record& record) = 0;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_RECORDS_RECORD_MAKER_H_
