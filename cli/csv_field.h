#ifndef CNID_CLI_CSV_FIELD_H_
#define CNID_CLI_CSV_FIELD_H_

#include <string>
#include <string_view>

namespace cnid::cli {

/// Field `column` (from 1) of the CSV or TSV row `row`, fields separated by
/// `delimiter`. A field that begins with a double quote is quoted as RFC 4180
/// says: it runs to the closing quote, delimiters and line breaks inside belong
/// to it, and a doubled quote stands for one; such a field is unquoted into
/// `scratch`. A row with fewer fields gives an empty field.
std::string_view CsvField(std::string_view row, int column, char delimiter, std::string& scratch);

}  // namespace cnid::cli

#endif  // CNID_CLI_CSV_FIELD_H_
