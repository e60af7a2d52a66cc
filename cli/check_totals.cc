/*
 * Keeps the counts of a check run, by validity and by error number, merges counts from other
 * totals, and writes them either as one JSON line or as rows of a name and a count.
 */
#include "cli/check_totals.h"

#include <string_view>
#include <utility>

namespace cnid::cli {

namespace {

/// The error numbers the validator gives, in its order of rules.
constexpr int kValidatorErrors[] = {1, 2, 3, 8, 9, 10, 11, 12, 5, 6, 7};

}  // namespace

void CheckTotals::Add(const NumberRecord& record) {
  ++numbers;
  if (record.valid()) {
    ++valid;
    return;
  }
  ++invalid;
  const ErrorList& errors = record.errors;
  // Errors are read from index 1. A number with several errors adds to each of their slots, so the
  // error counts can add up to more than invalid.
  for (int k = 1; k <= errors.count(); ++k) ++by_error[static_cast<size_t>(errors.at(k))];
}

void CheckTotals::Add(const CheckTotals& other) {
  numbers += other.numbers;
  valid += other.valid;
  invalid += other.invalid;
  for (size_t n = 0; n < by_error.size(); ++n) by_error[n] += other.by_error[n];
}

void CheckTotals::Write(const OutputOptions& output, std::string& out) const {
  const std::string_view line_end = output.crlf ? "\r\n" : "\n";
  if (output.format == RecordFormat::kJsonl) {
    out += "{\"lines\":" + std::to_string(numbers) + ",\"valid\":" + std::to_string(valid) +
           ",\"invalid\":" + std::to_string(invalid) + ",\"errors\":{";
    for (int n : kValidatorErrors) {
      // The comma goes before every entry but the first, which is found by its number; each number
      // appears once in the list.
      if (n != kValidatorErrors[0]) out += ',';
      out += "\"" + std::to_string(n) + "\":" + std::to_string(by_error[static_cast<size_t>(n)]);
    }
    out += "}}";
    out += line_end;
    return;
  }
  // Any format other than JSONL or CSV gives tab-separated rows, such as "error_8", a tab, then
  // "0".
  const char separator = output.format == RecordFormat::kCsv ? ',' : '\t';
  const auto row = [&](const std::string& name, uint64_t count) {
    out += name;
    out += separator;
    out += std::to_string(count);
    out += line_end;
  };
  row("lines", numbers);
  row("valid", valid);
  row("invalid", invalid);
  for (int n : kValidatorErrors) {
    row("error_" + std::to_string(n), by_error[static_cast<size_t>(n)]);
  }
}

}  // namespace cnid::cli
