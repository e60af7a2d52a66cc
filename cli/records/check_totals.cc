/*
 * Counts numbers for check --count and prints the totals. A record is counted through Add, or
 * through AddFindings when only a bit set of its findings is known, and totals kept apart are
 * summed with the other Add. Write then prints them either as name and count rows in tsv or csv,
 * or as one JSON line, listing only the error numbers that CheckCanFind allows under the rules in
 * use.
 */
#include "cli/records/check_totals.h"

#include <bit>
#include <string_view>
#include <utility>
#include <vector>

namespace cnid::cli {

namespace {

/// Whether `rules` can find `n` in a number that check reads: every finding but
/// those of the 15-to-18 conversion, and the strict rules' own only under them.
bool CheckCanFind(ErrorNumber n, Rules rules) {
  switch (n) {
    case ErrorNumber::kIllegalCharacters:
    case ErrorNumber::kNotFifteenDigits:
      return false;
    case ErrorNumber::kNotEighteenCharacters:
    case ErrorNumber::kBornAfterToday:
      return rules == Rules::kStrict;
    default:
      return true;
  }
}

}  // namespace

void CheckTotals::Add(const Record& record) {
  ++numbers;
  if (record.valid()) {
    ++valid;
    return;
  }
  ++invalid;
  const ErrorList& errors = record.verdict.errors;
  // An invalid record adds one to the counter of each error in its list, so a record with three
  // errors raises three counters while invalid rises by one.
  for (int k = 1; k <= errors.count(); ++k) ++by_error[static_cast<size_t>(errors.at(k))];
}

void CheckTotals::AddFindings(uint32_t findings) {
  ++numbers;
  if (findings == 0) {
    ++valid;
    return;
  }
  ++invalid;
  // Each pass clears the lowest set bit and countr_zero gives its index. For example, findings
  // 0b1010 counts error 1, then error 3, then stops at zero. Every set bit must be below
  // kFindingSlots.
  for (; findings != 0; findings &= findings - 1) {
    ++by_error[static_cast<size_t>(std::countr_zero(findings))];
  }
}

void CheckTotals::Add(const CheckTotals& other) {
  numbers += other.numbers;
  valid += other.valid;
  invalid += other.invalid;
  // Sums another total slot by slot, so totals kept apart can be merged before Write.
  for (size_t n = 0; n < by_error.size(); ++n) by_error[n] += other.by_error[n];
}

void CheckTotals::Write(const OutputOptions& output, Rules rules, std::string& out) const {
  const std::string_view line_end = output.crlf ? "\r\n" : "\n";
  std::vector<size_t> findings;
  // The listed errors follow kEveryFinding's order and depend only on the rules, so the same rows
  // appear whatever was counted, zeros included.
  for (const ErrorNumber n : kEveryFinding) {
    if (CheckCanFind(n, rules)) findings.push_back(static_cast<size_t>(n));
  }
  if (output.format == RecordFormat::kJsonl) {
    out += "{\"lines\":" + std::to_string(numbers) + ",\"valid\":" + std::to_string(valid) +
           ",\"invalid\":" + std::to_string(invalid) + ",\"errors\":{";
    for (const size_t n : findings) {
      // front() is read only inside the loop, so never from an empty list. Only the first error
      // gets no comma before it.
      if (n != findings.front()) out += ',';
      out += "\"" + std::to_string(n) + "\":" + std::to_string(by_error[n]);
    }
    out += "}}";
    out += line_end;
    return;
  }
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
  // Error 3 counted 7 times gives error_3, the delimiter, then 7. The names need no escaping.
  for (const size_t n : findings) row("error_" + std::to_string(n), by_error[n]);
}

}  // namespace cnid::cli
