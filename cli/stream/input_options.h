#ifndef CNID_CLI_STREAM_INPUT_OPTIONS_H_
#define CNID_CLI_STREAM_INPUT_OPTIONS_H_

#include <string>
#include <vector>

namespace cnid::cli {

/// Where numbers are read from, and how they stand in the lines.
struct InputOptions {
  /// Files in order; "-" (or none at all) is standard input.
  std::vector<std::string> files;
  /// 0: the whole line is the number; N: field N (from 1) of a CSV or TSV row.
  int column = 0;
  /// The field delimiter of --column.
  char delimiter = ',';
  /// The first row of each file is a header: passed through, not judged.
  bool header = false;
  /// Blanks removed and full-width digits and X made ASCII before the rules read
  /// a number (NumberCleaner).
  bool clean = false;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_STREAM_INPUT_OPTIONS_H_
