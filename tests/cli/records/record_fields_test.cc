/*
 * Runs the cnid command line through Cnid and checks the record fields it writes: the header rows
 * of tsv and csv, the columns --fields chooses on check, convert and generate, and the usage
 * errors for names a command lacks or formats without records. Each table row gives arguments,
 * input or files, and what must come out; the loop runs every row and prints its arguments on
 * failure.
 */
#include "cli/records/record_fields.h"

#include <string>
#include <vector>

#include "engine/text/characters.h"
#include "gtest/gtest.h"
#include "tests/cli/cnid_run.h"
#include "tests/engine/core/crafted_numbers.h"

namespace cnid::cli {
namespace {

using testing::kValid;

// The header row: --output-header on every command that writes tsv or csv;
// --header takes the number's column name from the first file's header row;
// jsonl has none.
TEST(Records, HeaderRowsOnEveryCommand) {
  // The default column names that follow the number's own column, whose name is input, id from the
  // first file's header, or number for generate.
  const std::string names = "valid,errors,region_code,region,birth_date,sex,region_status";
  // A file with a header row and one record whose number sits in column 2.
  const std::string headed = "name,id\nLi," + kValid + "\n";
  const struct {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> files;
    // Only a prefix is compared, so a row need give no more than the start of the line.
    std::string first_line;  // how the first line begins
    // The count of output lines, the header row included.
    size_t lines;
  } rows[] = {
      {{"check", "--format", "csv", "a.csv"},
       {{"a.csv", kValid + "\n"}},
       kValid + ",valid,,110105,",
       1},
      {{"check", "--format", "csv", "--output-header", "a.csv"},
       {{"a.csv", kValid + "\n"}},
       "input," + names,
       2},
      {{"check", "--format", "csv", "--output-header", "a.csv"},
       {{"a.csv", ""}},
       "input," + names,
       1},
      {{"check", "--format", "csv", "--column", "2", "--header", "a.csv"},
       {{"a.csv", headed}},
       "id," + names,
       2},
      {{"check", "--format", "csv", "--column", "2", "--header", "--output-header", "a.csv"},
       {{"a.csv", headed}},
       "id," + names,
       2},
      // Later files' header rows are dropped, whatever they name.
      {{"check", "--format", "csv", "--column", "2", "--header", "a.csv", "b.csv"},
       {{"a.csv", headed}, {"b.csv", "x,number\nWu," + kValid + "\n"}},
       "id," + names,
       3},
      // An empty first file has no header row to pass on: only --output-header makes one.
      {{"check", "--format", "csv", "--column", "2", "--header", "a.csv", "b.csv"},
       {{"a.csv", ""}, {"b.csv", headed}},
       kValid + ",valid,,110105,",
       1},
      {{"check", "--format", "csv", "--column", "2", "--header", "--output-header", "a.csv",
        "b.csv"},
       {{"a.csv", ""}, {"b.csv", headed}},
       "input," + names,
       2},
      {{"check", "--format", "jsonl", "--output-header", "a.csv"},
       {{"a.csv", kValid + "\n"}},
       R"({"input":")" + kValid + R"(","valid":true,)",
       1},
      {{"convert", "--format", "csv", "--output-header", "a.csv"},
       {{"a.csv", kValid + "\n"}},
       "input,result," + names,
       2},
      {{"info", "--format", "csv", "--output-header", kValid}, {}, "input," + names, 2},
      {{"generate", "--format", "csv", "--output-header", "-n", "3"}, {}, "number," + names, 4},
      // The name generate had for it before every command had one.
      {{"generate", "--format", "csv", "--header", "-n", "3"}, {}, "number," + names, 4},
      {{"generate", "--format", "csv", "-n", "3"}, {}, "", 3},
      {{"check", "--format", "csv", "--output-header", "--fields", "age,input", "a.csv"},
       {{"a.csv", kValid + "\n"}},
       "age,input",
       2},
  };
  for (const auto& row : rows) {
    // The empty second argument is the standard input text; each pair of row.files is a file name
    // and its content.
    const Outcome outcome = Cnid(row.args, "", row.files);
    const std::string shown = ::testing::PrintToString(row.args);
    EXPECT_EQ(outcome.status, 0) << shown << outcome.err;
    const std::vector<std::string> lines = Lines(outcome.out);
    // ASSERT ends the test on a wrong count, so lines[0] below is read only when the count
    // matched.
    ASSERT_EQ(lines.size(), row.lines) << shown;
    // An empty first_line matches any line, so the row for generate without a header checks the
    // count alone.
    EXPECT_TRUE(lines.empty() || lines[0].starts_with(row.first_line)) << shown;
  }
}

// Fields beyond the default ones are written in every command's tsv; those that
// need the holder facts get them also when nothing else asks for them.
TEST(Records, FieldsAreWrittenByEveryCommand) {
  // The same digits as kValid but with 1 where the check character X belongs, so check finds it
  // invalid and its expected_check is X.
  const std::string wrong_check = "110105194912310021";
  const struct {
    std::vector<std::string> args;
    // Given as standard input, one number per line.
    std::string input;
    // The whole output, line by line; a number that fails has empty holder fields.
    std::vector<std::string> lines;
  } rows[] = {
      {{"check", "--fields", "input,valid"},
       kValid + "\n" + wrong_check,
       {kValid + "\tvalid", wrong_check + "\tinvalid"}},
      {{"check", "--fields", "region,age,same_birthday,expected_check"},
       kValid + "\n" + wrong_check,
       {"北京市朝阳区\t76\t0\t", "\t\t\tX"}},
      {{"check", "--clean", "--fields", "cleaned,in_force,current,sex"},
       "１１０１０５１９４９１２３１００２Ｘ",
       {kValid + "\t1980-2023\ttrue\tf"}},
      // Annotated rows gain the chosen fields, the number's own left out.
      {{"check", "--annotate", "--column", "2", "--header", "--fields", "input,valid,age"},
       "name,id\nLi," + kValid + "\n",
       {"name,id,cnid_valid,cnid_age", "Li," + kValid + ",valid,76"}},
      {{"convert", "--fields", "result,birth_date"}, "110105491231002", {kValid + "\t1949-12-31"}},
      {{"generate", "--format", "tsv", "--region", "110105", "--born", "1949-12-31..1949-12-31",
        "--sex", "f", "-n", "1", "--fields", "region,birth_date,age,sex"},
       "",
       {"北京市朝阳区\t1949-12-31\t76\tf"}},
  };
  for (const auto& row : rows) {
    // --encoding gbk goes right after the command name, so the GBK literals here, such as the
    // region names, compare byte for byte.
    std::vector<std::string> args = row.args;
    args.insert(args.begin() + 1, {"--encoding", "gbk"});
    const Outcome outcome = Cnid(args, row.input);
    EXPECT_EQ(Lines(outcome.out), row.lines) << ::testing::PrintToString(row.args);
  }
}

// Each bad use fails with status 2, one message on standard error and nothing on standard output;
// the message lists the fields the command accepts, which differ by command and by --clean.
TEST(Records, UnknownFieldsAndFieldsWithoutRecordsAreUsageErrors) {
  // The field names all commands share, in the order the messages list them; each message puts its
  // own command's first fields before these.
  const std::string tail =
      "valid, errors, expected_check, region_code, region, in_force, current, birth_date, sex, "
      "age, same_birthday, region_status\n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } rows[] = {
      {{"check", "--fields", "input,bogus"},
       "cnid: check: --fields: 'bogus' is not one of input, " + tail},
      {{"check", "--fields", "input,,valid"},
       "cnid: check: --fields: '' is not one of input, " + tail},
      // The cleaned text is a field of check --clean only.
      {{"check", "--fields", "cleaned"},
       "cnid: check: --fields: 'cleaned' is not one of input, " + tail},
      {{"check", "--clean", "--fields", "Input"},
       "cnid: check: --fields: 'Input' is not one of input, cleaned, " + tail},
      {{"convert", "--fields", "number"},
       "cnid: convert: --fields: 'number' is not one of input, result, " + tail},
      {{"generate", "--format", "csv", "--fields", "input"},
       "cnid: generate: --fields: 'input' is not one of number, " + tail},
      {{"generate", "--format", "plain", "--fields", "number"},
       "cnid: generate: --fields needs --format tsv, csv or jsonl\n"},
      {{"info", "--fields", "age", kValid},
       "cnid: info: --fields needs --format tsv, csv or jsonl\n"},
  };
  // Every row gets one valid number as standard input, so the failure can come only from the
  // options.
  for (const auto& row : rows) {
    const Outcome outcome = Cnid(row.args, kValid + "\n");
    EXPECT_EQ(outcome.status, 2) << row.err;
    EXPECT_EQ(outcome.err, row.err);
    EXPECT_EQ(outcome.out, "") << row.err;
  }
}

}  // namespace
}  // namespace cnid::cli
