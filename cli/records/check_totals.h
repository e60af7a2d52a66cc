#ifndef CNID_CLI_RECORDS_CHECK_TOTALS_H_
#define CNID_CLI_RECORDS_CHECK_TOTALS_H_

#include <array>
#include <cstdint>
#include <string>

#include "cli/records/output_options.h"
#include "cli/records/record.h"
#include "engine/core/error_list.h"
#include "engine/core/validator.h"

namespace cnid::cli {

/// check --count: how many numbers were judged, how many were valid and
/// invalid, and how often each error number was found.
struct CheckTotals {
  uint64_t numbers = 0;
  uint64_t valid = 0;
  uint64_t invalid = 0;
  std::array<uint64_t, kFindingSlots> by_error{};  // indexed by error number

  /// Counts one number with its findings.
  void Add(const Record& record);
  void Add(const CheckTotals& other);
  /// Counts one number by the set of its findings: bit n for finding n, none for
  /// a valid number.
  void AddFindings(uint32_t findings);

  /// The totals as lines "lines", "valid", "invalid", then "error_N" for each
  /// finding that `rules` can give a number, in number order, with their counts,
  /// in tsv or csv (name and count), or as one JSON object {"lines", "valid",
  /// "invalid", "errors": {"N": count}}.
  void Write(const OutputOptions& output, Rules rules, std::string& out) const;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_RECORDS_CHECK_TOTALS_H_
