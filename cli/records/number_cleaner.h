#ifndef CNID_CLI_RECORDS_NUMBER_CLEANER_H_
#define CNID_CLI_RECORDS_NUMBER_CLEANER_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/text/characters.h"

namespace cnid::cli {

/// check and convert --clean: removes blanks (space, tab, the ideographic space,
/// the no-break, typesetting and zero-width spaces) and turns the full-width
/// digits and the full-width X and x into their ASCII letters, as numbers copied
/// from documents, forms, web pages and spreadsheets often need.
class NumberCleaner {
 public:
  /// For text in `encoding`.
  explicit NumberCleaner(TextEncoding encoding);

  /// The cleaned `text`, in the same character set (valid text only).
  std::string Clean(std::string_view text) const;

 private:
  TextEncoding encoding_;
  /// Non-ASCII characters and what each becomes (empty: removed).
  std::vector<std::pair<std::string, std::string>> replacements_;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_RECORDS_NUMBER_CLEANER_H_
