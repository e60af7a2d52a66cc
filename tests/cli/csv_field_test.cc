/*
 * Checks CsvField, which takes one field of a row by its column, removing enclosing quotes and
 * undoing doubled quotes, keeping delimiters and line breaks that lie inside quotes, and giving an
 * empty text for a column past the last field.
 */
#include "cli/csv_field.h"

#include <string>

#include "gtest/gtest.h"

namespace cnid::cli {
namespace {

TEST(CsvField, PlainAndQuotedFields) {
  const struct {
    std::string row;
    // Counted from 1: column 1 is the first field.
    int column;
    char delimiter;
    std::string expected;
  } rows[] = {
      {"a,b,c", 1, ',', "a"},
      {"a,b,c", 3, ',', "c"},
      {"a,b,c", 4, ',', ""},  // past the last field
      {"a,,c", 2, ',', ""},
      {"", 1, ',', ""},
      {"a,b,", 3, ',', ""},
      {R"("Li, Wei",110105)", 1, ',', "Li, Wei"},
      {R"("Li, Wei",110105)", 2, ',', "110105"},
      {R"(x,"say ""hi""",y)", 2, ',', R"(say "hi")"},
      {"x,\"two\nlines\",y", 2, ',', "two\nlines"},
      {"x,\"two\nlines\",y", 3, ',', "y"},
      {R"("",b)", 1, ',', ""},
      {R"("ab"cd,e)", 1, ',', "abcd"},  // text after the closing quote is kept
      {"a\tb\tc", 2, '\t', "b"},
      {"a,b\tc", 2, '\t', "c"},
      {"\"a\tb\"\tc", 1, '\t', "a\tb"},
  };
  for (const auto& row : rows) {
    std::string scratch;
    EXPECT_EQ(CsvField(row.row, row.column, row.delimiter, scratch), row.expected)
        << row.row << " field " << row.column;
  }
}

}  // namespace
}  // namespace cnid::cli
