#ifndef CNID_CLI_RECORDS_RECORD_H_
#define CNID_CLI_RECORDS_RECORD_H_

#include <optional>
#include <string_view>

#include "engine/core/judge.h"

namespace cnid::cli {

/// One line of output of check, info, convert or generate: the number and the
/// verdict on it. Texts are views into the caller's buffers, the holder's region
/// into the region table.
struct Record {
  /// The number as read (or made), in the input's character set.
  std::string_view text;
  /// check --clean: the text after cleaning, as it was judged.
  std::optional<std::string_view> cleaned;
  /// convert: the other form of the number; empty when there is none.
  std::optional<std::string_view> result;
  Verdict verdict;
  /// The row it was read from was too long to be kept whole: `text` is the
  /// number's first bytes, and the record is invalid whatever they say.
  bool overlong = false;

  bool valid() const { return verdict.valid() && !overlong; }
};

}  // namespace cnid::cli

#endif  // CNID_CLI_RECORDS_RECORD_H_
