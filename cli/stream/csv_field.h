#ifndef CNID_CLI_STREAM_CSV_FIELD_H_
#define CNID_CLI_STREAM_CSV_FIELD_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cnid::cli {

// CSV and TSV rows as RFC 4180 and Python's csv module read them. A double quote
// opens a quoted field only at the start of a field (`a"b` is the text a"b); in a
// quoted field a doubled quote stands for one, and delimiters and line breaks
// belong to the field; text between the closing quote and the delimiter is kept,
// as spreadsheets do. Outside quoted fields LF, CR LF and a lone CR end a row.
// The splitting of rows and the reading of fields share these rules through
// CsvStep, so that the two cannot disagree about where a row ends.

/// Where a reader stands between two bytes of a row.
enum class CsvState : uint8_t { kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted };

/// What one byte is to the row.
enum class CsvRole : uint8_t { kText, kQuote, kDelimiter, kLineEnd };

/// The role of `byte` read in `state`, and the state after it. After a line end
/// the state is that of a new row.
CsvRole CsvStep(CsvState& state, char byte, char delimiter);

/// Finds the ends of rows in bytes that come in pieces: the state carries over
/// from one call to the next.
class CsvRowScanner {
 public:
  explicit CsvRowScanner(char delimiter) : delimiter_(delimiter) {}

  /// The offset of the CR or LF at or after `from` that ends the current row, or
  /// npos when `data` ends first. A CR LF is found as its CR: the caller steps over
  /// the LF (LineEndLength).
  size_t FindRowEnd(std::string_view data, size_t from);
  /// The bytes scanned last ended inside a quoted field that is still open.
  bool in_quoted_field() const { return state_ == CsvState::kQuoted; }
  /// The next byte begins a new row (a new file).
  void Restart() { state_ = CsvState::kFieldStart; }

 private:
  char delimiter_;
  CsvState state_ = CsvState::kFieldStart;
};

/// Field `column` (from 1) of the row `row` (without its line end), fields
/// separated by `delimiter`; a quoted field is unquoted into `scratch`. A row
/// with fewer fields gives an empty field (CountCsvFields tells the two apart).
std::string_view CsvField(std::string_view row, int column, char delimiter, std::string& scratch);

/// How many fields the row `row` (without its line end) holds: one more than its
/// delimiters outside quoted fields, so that an empty row is one empty field.
size_t CountCsvFields(std::string_view row, char delimiter);

}  // namespace cnid::cli

#endif  // CNID_CLI_STREAM_CSV_FIELD_H_
