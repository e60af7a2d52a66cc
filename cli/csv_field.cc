#include "cli/csv_field.h"

#include <algorithm>

namespace cnid::cli {

namespace {

/// Unquotes the quoted field that starts at `at` (on its opening quote) into
/// `scratch`; returns the offset after the field (on its delimiter or the end).
/// Text between the closing quote and the delimiter is kept, as spreadsheets do.
size_t Unquote(std::string_view row, size_t at, char delimiter, std::string& scratch) {
  scratch.clear();
  bool in_quotes = true;
  for (++at; at < row.size(); ++at) {
    const char ch = row[at];
    if (in_quotes) {
      if (ch != '"') {
        scratch += ch;
      } else if (at + 1 < row.size() && row[at + 1] == '"') {
        scratch += '"';
        ++at;
      } else {
        in_quotes = false;
      }
    } else if (ch == delimiter) {
      return at;
    } else {
      scratch += ch;
    }
  }
  return at;
}

}  // namespace

std::string_view CsvField(std::string_view row, int column, char delimiter, std::string& scratch) {
  size_t at = 0;
  for (int field = 1;; ++field) {
    const bool wanted = field == column;
    if (at < row.size() && row[at] == '"') {
      const size_t end = Unquote(row, at, delimiter, scratch);
      if (wanted) return scratch;
      at = end;
    } else {
      const size_t end = std::min(row.find(delimiter, at), row.size());
      if (wanted) return row.substr(at, end - at);
      at = end;
    }
    if (at >= row.size()) return {};  // the row ends before the field
    ++at;                             // over the delimiter
  }
}

}  // namespace cnid::cli
