#include "cli/stream/csv_field.h"

#include <algorithm>
#include <cstring>

namespace cnid::cli {

namespace {

/// The role of `byte` outside a quoted field, past its first byte.
CsvRole StepUnquoted(CsvState& state, char byte, char delimiter) {
  if (byte == delimiter) {
    state = CsvState::kFieldStart;
    return CsvRole::kDelimiter;
  }
  if (byte == '\n' || byte == '\r') {
    state = CsvState::kFieldStart;
    return CsvRole::kLineEnd;
  }
  state = CsvState::kUnquoted;
  return CsvRole::kText;
}

}  // namespace

CsvRole CsvStep(CsvState& state, char byte, char delimiter) {
  switch (state) {
    case CsvState::kFieldStart:
      if (byte == '"') {
        state = CsvState::kQuoted;
        return CsvRole::kQuote;
      }
      return StepUnquoted(state, byte, delimiter);
    case CsvState::kUnquoted:
      return StepUnquoted(state, byte, delimiter);
    case CsvState::kQuoted:
      if (byte == '"') {
        state = CsvState::kQuoteInQuoted;  // closing, or the first of a doubled quote
        return CsvRole::kQuote;
      }
      return CsvRole::kText;
    case CsvState::kQuoteInQuoted:
      if (byte == '"') {
        state = CsvState::kQuoted;  // a doubled quote: this one is the text
        return CsvRole::kText;
      }
      return StepUnquoted(state, byte, delimiter);
  }
  return CsvRole::kText;
}

size_t CsvRowScanner::FindRowEnd(std::string_view data, size_t from) {
  for (size_t at = from; at < data.size(); ++at) {
    if (state_ == CsvState::kQuoted) {
      // Everything up to the next quote belongs to the field.
      const void* quote = std::memchr(data.data() + at, '"', data.size() - at);
      if (quote == nullptr) return std::string_view::npos;
      at = static_cast<size_t>(static_cast<const char*>(quote) - data.data());
    }
    if (CsvStep(state_, data[at], delimiter_) == CsvRole::kLineEnd) return at;
  }
  return std::string_view::npos;
}

std::string_view CsvField(std::string_view row, int column, char delimiter, std::string& scratch) {
  CsvState state = CsvState::kFieldStart;
  size_t at = 0;
  for (int field = 1; field < column; ++at) {
    if (at >= row.size()) return {};  // the row ends before the field
    if (CsvStep(state, row[at], delimiter) == CsvRole::kDelimiter) ++field;
  }
  const size_t start = at;
  bool quoted = false;
  scratch.clear();
  for (; at < row.size(); ++at) {
    const CsvRole role = CsvStep(state, row[at], delimiter);
    if (role == CsvRole::kDelimiter || role == CsvRole::kLineEnd) break;
    if (role == CsvRole::kQuote) {
      quoted = true;
    } else if (quoted) {
      scratch += row[at];
    }
  }
  // A field without quotes is its bytes as they stand.
  return quoted ? std::string_view(scratch) : row.substr(start, at - start);
}

size_t CountCsvFields(std::string_view row, char delimiter) {
  // Without quotes every delimiter separates two fields: one vectorized count.
  if (row.find('"') == std::string_view::npos) {
    return static_cast<size_t>(std::count(row.begin(), row.end(), delimiter)) + 1;
  }
  CsvState state = CsvState::kFieldStart;
  size_t fields = 1;
  for (const char byte : row) {
    if (CsvStep(state, byte, delimiter) == CsvRole::kDelimiter) ++fields;
  }
  return fields;
}

}  // namespace cnid::cli
