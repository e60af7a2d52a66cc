#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/cli/cnid_run.h"

namespace cnid::cli {
namespace {

/// The row of `code` among the lines of `out`; empty when there is none.
std::string RowOf(const std::string& out, const std::string& code) {
  for (const std::string& line : Lines(out)) {
    if (line.starts_with(code + "\t")) return line;
  }
  return "";
}

// A row says where a code stands: its full name in the chosen editions, its
// level by its digits, and when it was in force, which is the code's own
// whichever editions chose it.
TEST(RegionsCommand, OneRowACodeWithItsLevelAndYears) {
  const struct {
    std::vector<std::string> options;
    std::string code;
    std::string row;
  } rows[] = {
      {{"--regions", "2011"}, "110000", "110000\t北京市\tprovince\t1980\t2023\tcurrent"},
      {{"--regions", "2011"}, "130100", "130100\t河北省石家庄市\tprefecture\t1980\t2023\tcurrent"},
      {{"--regions", "2011"}, "110103", ""},
      {{"--regions", "2009"}, "110103", "110103\t北京市崇文区\tcounty\t1980\t2009\tabolished"},
      {{}, "110103", "110103\t北京市崇文区\tcounty\t1980\t2009\tabolished"},
      {{"--regions", "2014"}, "110118", ""},
      {{"--regions", "2015"}, "110118", "110118\t北京市密云区\tcounty\t2015\t2023\tcurrent"},
      {{}, "810000", ""},
      {{"--regions", "2011", "--permits"},
       "810000",
       "810000\t港澳台居民居住证（香港居民）\tprovince\t2018\t2023\tcurrent"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"regions", "--encoding", "gbk"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    const Outcome outcome = Cnid(args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(RowOf(outcome.out, row.code), row.row) << ::testing::PrintToString(row.options);
  }
}

TEST(RegionsCommand, TheInteractiveTableHasItsRowsInCodeOrder) {
  const std::vector<std::string> lines = Lines(Cnid({"regions", "--regions", "2011"}).out);
  ASSERT_EQ(lines.size(), 3503U);
  EXPECT_TRUE(lines.front().starts_with("110000\t"));
  EXPECT_TRUE(lines.back().starts_with("659004\t"));
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
  EXPECT_EQ(Lines(Cnid({"regions", "--regions", "2011", "--permits"}).out).size(), 3506U);
}

// The column names head tsv and csv, and are the keys of jsonl, which is UTF-8
// whatever --encoding says.
TEST(RegionsCommand, HeaderFormatsAndCharacterSets) {
  const struct {
    std::vector<std::string> options;
    std::string first_lines;
  } rows[] = {
      {{"--output-header"},
       "region_code\tregion\tlevel\tfirst_year\tlast_year\tstatus\n"
       "110000\t\xE5\x8C\x97\xE4\xBA\xAC\xE5\xB8\x82\tprovince\t1980\t2023\tcurrent\n"},
      {{"--output-header", "--format", "csv", "--crlf", "--encoding", "gbk"},
       "region_code,region,level,first_year,last_year,status\r\n"
       "110000,北京市,province,1980,2023,current\r\n"},
      {{"--output-header", "--format", "jsonl", "--encoding", "gbk"},
       R"({"region_code":"110000","region":")"
       "\xE5\x8C\x97\xE4\xBA\xAC\xE5\xB8\x82"
       R"(","level":"province","first_year":1980,"last_year":2023,"status":"current"})"
       "\n"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"regions", "--regions", "2011"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    const Outcome outcome = Cnid(args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out.substr(0, row.first_lines.size()), row.first_lines)
        << ::testing::PrintToString(row.options);
  }
}

}  // namespace
}  // namespace cnid::cli
