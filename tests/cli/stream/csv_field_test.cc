#include "cli/stream/csv_field.h"

#include <string>
#include <vector>

#include "cli/stream/line_ends.h"
#include "gtest/gtest.h"

namespace cnid::cli {
namespace {

TEST(CsvField, PlainAndQuotedFields) {
  const struct {
    std::string row;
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
      {R"(a"b,c)", 1, ',', R"(a"b)"},   // a quote inside a field is text
      {R"(a"b,c)", 2, ',', "c"},
      {R"(x,1"2,"3,4",y)", 3, ',', "3,4"},
      {R"("a""",b)", 1, ',', R"(a")"},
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

TEST(CountCsvFields, CountsTheDelimitersOutsideQuotes) {
  const struct {
    std::string row;
    char delimiter;
    size_t fields;
  } rows[] = {
      {"", ',', 1},
      {"a", ',', 1},
      {"a,b,", ',', 3},
      {"\"a,b\",c", ',', 2},
      {"\"a\nb\",c,d", ',', 3},
      {"a\tb\tc", ',', 1},
      {"a\tb\tc", '\t', 3},
      {"a\"b,c", ',', 2},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(CountCsvFields(row.row, row.delimiter), row.fields) << row.row;
  }
}

/// The rows that a scanner fed `pieces` one after another finds, without their line ends; an
/// unfinished last row is marked "...".
std::vector<std::string> RowsOf(const std::vector<std::string>& pieces) {
  CsvRowScanner scanner(',');
  std::vector<std::string> rows;
  std::string data;
  size_t row_start = 0;
  for (const std::string& piece : pieces) {
    const size_t from = data.size();
    data += piece;
    for (size_t end = scanner.FindRowEnd(data, from); end != std::string::npos;
         end = scanner.FindRowEnd(data, row_start)) {
      rows.push_back(data.substr(row_start, end - row_start));
      row_start = end + LineEndLength(data, end);
    }
  }
  if (row_start < data.size()) {
    rows.push_back(data.substr(row_start) + (scanner.in_quoted_field() ? "..." : ""));
  }
  return rows;
}

// Rows end where Python's csv module ends them, whatever pieces they come in.
TEST(CsvRowScanner, EndsRowsWherePythonsCsvModuleDoes) {
  const struct {
    std::vector<std::string> pieces;
    std::vector<std::string> rows;
  } cases[] = {
      {{"a,b\nc,d\n"}, {"a,b", "c,d"}},
      {{"a\rb\rc\r"}, {"a", "b", "c"}},  // lone CRs
      {{"a\r\nb\n\nc"}, {"a", "b", "", "c"}},
      {{"1,a\"b,2\n3,4\n"}, {"1,a\"b,2", "3,4"}},  // a stray quote opens nothing
      {{"x,\"two\nlines\",y\nz\n"}, {"x,\"two\nlines\",y", "z"}},
      {{"x,\"two\r\n", "lines\"\"\",y\rz"}, {"x,\"two\r\nlines\"\"\",y", "z"}},
      {{"\"a\"", "\"b\"\n"}, {"\"a\"\"b\""}},  // a doubled quote across two pieces
      {{"a\n\"open\nrow,\n"}, {"a", "\"open\nrow,\n..."}},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(RowsOf(row.pieces), row.rows) << ::testing::PrintToString(row.pieces);
  }
}

}  // namespace
}  // namespace cnid::cli
