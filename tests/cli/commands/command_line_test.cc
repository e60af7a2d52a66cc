#include "cli/commands/command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "cli/stream/chunk_reader.h"
#include "cli/stream/csv_field.h"
#include "engine/core/error_list.h"
#include "engine/text/characters.h"
#include "engine/text/recoder.h"
#include "gtest/gtest.h"
#include "tests/cli/cnid_run.h"
#include "tests/engine/core/crafted_numbers.h"
#include "tests/test_util.h"

namespace cnid::cli {
namespace {

using testing::kValid;
using testing::WithCheck;

std::string Joined(const std::vector<int>& numbers) {
  std::string text;
  for (int n : numbers) text += (text.empty() ? "" : ",") + std::to_string(n);
  return text;
}

/// The error numbers of one output line, read back from its format.
std::string ErrorsOf(const std::string& line, const std::string& format) {
  std::string scratch;
  if (format == "tsv") return std::string(CsvField(line, 3, '\t', scratch));
  if (format == "csv") return std::string(CsvField(line, 3, ',', scratch));
  std::vector<int> codes;
  const std::regex code(R"re("code":(\d+))re");
  for (auto it = std::sregex_iterator(line.begin(), line.end(), code); it != std::sregex_iterator();
       ++it) {
    codes.push_back(std::stoi((*it)[1]));
  }
  return Joined(codes);
}

// The validator's own crafted cases come out of check with exactly its error
// numbers, in its order, in every format: the strict rules' by default, the
// menu's with --rules menu.
TEST(Check, GivesTheValidatorsFindingsInEveryFormat) {
  std::string input;
  std::vector<testing::CraftedNumber> rows;
  for (const auto& row : testing::CraftedNumbers()) {
    // A line cannot hold its own line end, and a CR at its end is dropped.
    if (row.number.find_first_of("\r\n") != std::string::npos) continue;
    rows.push_back(row);
    input += row.number + "\n";
  }
  for (const std::string format : {"tsv", "csv", "jsonl"}) {
    for (const std::string rules : {"strict", "menu"}) {
      // The crafted cases are those of the interactive program's table.
      std::vector<std::string> args = {"check", "--regions", "2011", "--format", format};
      if (rules == "menu") args.insert(args.end(), {"--rules", "menu"});
      const Outcome outcome = Cnid(args, input);
      EXPECT_EQ(outcome.status, 1);
      const std::vector<std::string> lines = Lines(outcome.out);
      ASSERT_EQ(lines.size(), rows.size()) << format;
      for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(ErrorsOf(lines[i], format),
                  Joined(rules == "menu" ? rows[i].expected : rows[i].strict()))
            << format << " " << rules << " \"" << rows[i].number << '"';
      }
    }
  }
}

TEST(Check, RecordsCarryTheKeysScriptsRelyOn) {
  const std::string wrong_check = "110105194912310021";
  // jsonl is UTF-8 also when the input is GBK; the texts of this file are GBK.
  Recoder utf8("GBK", "UTF-8");
  const Outcome outcome =
      Cnid({"check", "--format", "jsonl", "--encoding", "gbk"}, kValid + "\n" + wrong_check + "\n");
  const std::vector<std::string> lines = Lines(outcome.out);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0],
            R"({"input":"11010519491231002X","valid":true,"errors":[],"expected_check":null,)"
            R"("region_code":"110105",)"
            "\"region\":\"" +
                utf8.Convert("北京市朝阳区") +
                "\","
                R"("in_force":[1980,2023],"current":true,"birth_date":"1949-12-31",)"
                R"("sex":"f","age":76,"same_birthday":0})");
  EXPECT_EQ(lines[1], std::string(R"({"input":"110105194912310021","valid":false,"errors":[)") +
                          R"({"code":7,"text":")" +
                          utf8.Convert(MessageText(ErrorNumber::kCheckCharacterWrong)) +
                          R"("}],"expected_check":"X","region_code":null,"region":null,)"
                          R"("in_force":null,"current":null,"birth_date":null,"sex":null,)"
                          R"("age":null,"same_birthday":null})");

  // Born after today: valid under the menu's rules, with no age to give.
  const Outcome tsv = Cnid({"check", "--encoding", "gbk", "--crlf", "--rules", "menu"},
                           WithCheck("11010520270101123"));
  EXPECT_EQ(tsv.out, WithCheck("11010520270101123") +
                         "\tvalid\t\t110105\t北京市朝阳区\t2027-01-01\tm\t\r\n");
}

TEST(Check, ExitStatusAndMessages) {
  const std::string invalid = "110105194912310021";
  const struct {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string err;
  } rows[] = {
      {{"check"}, kValid + "\n" + kValid, 0, ""},
      {{"check"}, "", 0, ""},
      {{"check"}, kValid + "\n" + invalid + "\n", 1, ""},
      {{"check", "-q"}, invalid, 1, ""},
      {{"check", "missing.txt"},
       "",
       2,
       "cnid: check: cannot open 'missing.txt': No such file or directory\n"},
      {{"check", "--column", "0"},
       kValid,
       2,
       "cnid: check: --column: '0' is not a whole number from 1 to 1048576\n"},
      {{"check", "--bogus"}, kValid, 2, "cnid: check: unknown option '--bogus'\n"},
      {{"check", "--format", "xml"},
       kValid,
       2,
       "cnid: check: --format: 'xml' is not one of tsv, csv, jsonl\n"},
      {{"frobnicate"}, "", 2, "cnid: unknown command 'frobnicate'\n"},
      {{"help", "frobnicate"}, "", 2, "cnid: help: unknown command 'frobnicate'\n"},
      {{"check", "--only-valid", "--only-invalid"},
       kValid,
       2,
       "cnid: check: --only-valid and --only-invalid do not go together\n"},
      {{"convert", "--century", "5"},
       "",
       2,
       "cnid: convert: --century: '5' is not a whole number from 10 to 99\n"},
      {{"convert", "--to", "16"}, "", 2, "cnid: convert: --to: '16' is not one of 15, 18\n"},
      {{"info"}, "", 2, "cnid: info: NUMBER is required\n"},
      {{"info", kValid}, "", 0, ""},
      {{"info", kValid, invalid}, "", 1, ""},
      {{"--version"}, "", 0, ""},
      {{"help", "check"}, "", 0, ""},
  };
  for (const auto& row : rows) {
    const Outcome outcome = Cnid(row.args, row.input);
    EXPECT_EQ(outcome.status, row.status) << row.args[0] << " " << row.args.size();
    if (row.status != 2 || !row.err.empty()) {
      EXPECT_EQ(outcome.err, row.err);
    } else {
      EXPECT_NE(outcome.err, "");
    }
  }
}

// The parser's refusals are worded anew, each naming what is at fault: the
// option, the value and what it takes.
TEST(CommandLine, RefusalsNameTheOptionAndTheValue) {
  const struct {
    std::vector<std::string> args;
    std::string err;
  } rows[] = {
      {{"--bogus"}, "cnid: unknown option '--bogus'\n"},
      {{"check", "-qz"}, "cnid: check: unknown option '-z'\n"},
      {{"generate", "12"}, "cnid: generate: unexpected argument '12'\n"},
      {{"help", "check", "info"}, "cnid: help: unexpected argument 'info'\n"},
      {{"check", "--column"}, "cnid: check: --column needs a value\n"},
      {{"generate", "--format", "csv", "-n"}, "cnid: generate: --count needs a value\n"},
      {{"check", "--column", "2", "--column", "3"},
       "cnid: check: --column may be given only once\n"},
      {{"check", "--column", "--header"},
       "cnid: check: --column: '--header' is not a whole number from 1 to 1048576\n"},
      {{"check", "--header=maybe"}, "cnid: check: --header: 'maybe' is not a value it takes\n"},
      {{"convert", "--century", "19", "--century-from-today"},
       "cnid: convert: --century and --century-from-today do not go together\n"},
      {{"generate", "--sex", "x"}, "cnid: generate: --sex: 'x' is not one of f, m\n"},
      {{"generate", "-n", "0x10"},
       "cnid: generate: --count: '0x10' is not a whole number from 0 to 18446744073709551615\n"},
  };
  for (const auto& row : rows) {
    const Outcome outcome = Cnid(row.args);
    EXPECT_EQ(outcome.status, 2) << row.err;
    EXPECT_EQ(outcome.out, "") << row.err;
    EXPECT_EQ(outcome.err, row.err);
  }
}

// Numbers of options are decimal: a leading zero is no octal prefix.
TEST(CommandLine, NumbersWithLeadingZerosAreDecimal) {
  const std::string row = "a,b,c,d,e,f,g," + kValid + ",i,110105194912310021\n";
  EXPECT_EQ(Cnid({"check", "--column", "08", "-q"}, row).status, 0);
  EXPECT_EQ(Cnid({"check", "--column", "010", "-q"}, row).status, 1);
  const Outcome converted = Cnid({"convert", "--century", "019"}, "110105491231002\n");
  EXPECT_EQ(converted.status, 0) << converted.err;
  EXPECT_TRUE(converted.out.starts_with("110105491231002\t" + kValid + "\t")) << converted.out;
}

TEST(Check, FiltersAndCounts) {
  const std::string input = kValid + "\nabc\n110105194912310021\n" + kValid + "\n";
  EXPECT_EQ(Lines(Cnid({"check", "--only-valid"}, input).out).size(), 2U);
  const std::vector<std::string> invalid = Lines(Cnid({"check", "--only-invalid"}, input).out);
  ASSERT_EQ(invalid.size(), 2U);
  EXPECT_TRUE(invalid[0].starts_with("abc\tinvalid\t1,3,5,6"));
  EXPECT_EQ(Cnid({"check", "-q"}, input).out, "");

  // The findings in number order, 15 and 16 only where the rules can give them.
  const Outcome count = Cnid({"check", "--count"}, input);
  EXPECT_EQ(count.status, 1);
  EXPECT_EQ(count.out,
            "lines\t4\nvalid\t2\ninvalid\t2\nerror_1\t1\nerror_2\t0\nerror_3\t1\nerror_5\t1\n"
            "error_6\t1\nerror_7\t1\nerror_8\t0\nerror_9\t0\nerror_10\t0\nerror_11\t0\n"
            "error_12\t0\nerror_15\t1\nerror_16\t0\n");
  EXPECT_EQ(Cnid({"check", "--count", "--format", "jsonl"}, input).out,
            R"({"lines":4,"valid":2,"invalid":2,"errors":{"1":1,"2":0,"3":1,"5":1,"6":1,)"
            R"("7":1,"8":0,"9":0,"10":0,"11":0,"12":0,"15":1,"16":0}})"
            "\n");
  EXPECT_EQ(Cnid({"check", "--count", "--format", "csv", "--rules", "menu"}, input).out,
            "lines,4\nvalid,2\ninvalid,2\nerror_1,1\nerror_2,0\nerror_3,1\nerror_5,1\n"
            "error_6,1\nerror_7,1\nerror_8,0\nerror_9,0\nerror_10,0\nerror_11,0\n"
            "error_12,0\n");
}

// The command line's rules are strict unless --rules menu asks for the
// interactive program's verdict: a text of other than 18 characters (counted as
// a person counts them, after --clean) is error 15, a birth date after today 16.
TEST(Check, StrictRulesUnlessTheMenusAreAskedFor) {
  const std::string born_2099 = WithCheck("11010520990101001");
  const struct {
    std::vector<std::string> options;
    std::string input;
    std::string strict;  // the error numbers by default
    std::string menu;    // and with --rules menu
  } rows[] = {
      {{}, kValid + "1", "15", ""},
      {{}, kValid + "abc,def garbage", "15", ""},
      {{}, born_2099, "16", ""},
      {{}, WithCheck("11010520261213001"), "", ""},  // born today
      {{}, WithCheck("11010520261214001"), "16", ""},
      {{}, born_2099 + " ", "15,16", ""},
      {{"--clean"}, born_2099 + " ", "16", ""},
      {{"--clean"}, " " + kValid + "\t", "", ""},
      {{}, "11010519491231002", "6,15", "6"},
      // Characters, not bytes: 18 full-width digits are 18 characters.
      {{}, "１１０１０５１９４９１２３１００２Ｘ", "1,3,5,6", "1,3,5,6"},
      {{"--clean"}, "１１０１０５１９４９１２３１００２Ｘ", "", ""},
      {{"--encoding", "gbk"}, kValid + "北", "15", ""},
      {{"--encoding", "gbk", "--clean"}, "１１０１０５１９４９１２３１００２Ｘ", "", ""},
  };
  for (const auto& row : rows) {
    for (const bool menu : {false, true}) {
      std::vector<std::string> args = {"check"};
      args.insert(args.end(), row.options.begin(), row.options.end());
      if (menu) args.insert(args.end(), {"--rules", "menu"});
      // The test's texts are GBK; UTF-8 input is made from them.
      const bool gbk = std::find(args.begin(), args.end(), "gbk") != args.end();
      const std::string input = gbk ? row.input : Recoder("GBK", "UTF-8").Convert(row.input);
      const Outcome outcome = Cnid(args, input + "\n");
      const std::string& expected = menu ? row.menu : row.strict;
      EXPECT_EQ(outcome.status, expected.empty() ? 0 : 1) << input << (menu ? " menu" : "");
      const std::vector<std::string> lines = Lines(outcome.out);
      ASSERT_EQ(lines.size(), 1U);
      std::string scratch;
      const int errors_field = std::find(args.begin(), args.end(), "--clean") != args.end() ? 4 : 3;
      EXPECT_EQ(CsvField(lines[0], errors_field, '\t', scratch), expected)
          << input << (menu ? " menu" : "");
    }
  }
  // info judges by the same rules.
  EXPECT_EQ(Cnid({"info", born_2099}, "", {}, "GBK").out,
            std::string(MessageText(ErrorNumber::kBornAfterToday)) + "\n");
  EXPECT_EQ(Cnid({"info", kValid + "1"}, "", {}, "GBK").out,
            std::string(MessageText(ErrorNumber::kNotEighteenCharacters)) + "\n");
  const Outcome menu = Cnid({"info", "--rules", "menu", kValid + "1"}, "", {}, "GBK");
  EXPECT_EQ(menu.status, 0);
  EXPECT_TRUE(menu.out.starts_with("户口：北京市朝阳区\n")) << menu.out;
  EXPECT_NE(Cnid({"info", "--format", "jsonl", born_2099}).out.find(R"("errors":[{"code":16,)"),
            std::string::npos);
  EXPECT_EQ(Cnid({"check", "--rules", "lax"}, kValid).status, 2);
}

// One field of quoted CSV rows: commas, quotes and line breaks inside fields,
// a header passed through, CR LF line ends.
TEST(Check, ColumnOfQuotedCsvWithHeader) {
  const std::string csv =
      "name,id,note\r\n"
      "\"Li, Wei\",\"" +
      kValid +
      "\",\"said \"\"hi\"\"\nthen left\"\r\n"
      "Bob,110105194912310021,x\r\n"
      "Ann,\"1101\n05\",\r\n";
  const Outcome outcome =
      Cnid({"check", "--column", "2", "--header", "--encoding", "gbk", "people.csv"}, "",
           {{"people.csv", csv}});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(Lines(outcome.out), (std::vector<std::string>{
                                    "id\tvalid\terrors\tregion_code\tregion\tbirth_date\tsex"
                                    "\tregion_status",
                                    kValid + "\tvalid\t\t110105\t北京市朝阳区\t1949-12-31\tf\t",
                                    "110105194912310021\tinvalid\t7\t\t\t\t\t",
                                    "1101\\n05\tinvalid\t1,8,9,12,5,6,15\t\t\t\t\t",
                                }));
  const Outcome tab =
      Cnid({"check", "--column", "3", "--delimiter", "\\t"}, "a\tb\t" + kValid + "\n");
  EXPECT_TRUE(tab.out.starts_with(kValid + "\tvalid"));
}

TEST(Check, CleanRemovesBlanksAndFullWidthDigitsAndSaysSo) {
  const struct {
    std::string input;
    std::string shown;  // the input field of the output
    std::string cleaned;
  } rows[] = {
      {"110105 19491231 002X", "110105 19491231 002X", kValid},
      {"\t11010519491231002x ", "\\t11010519491231002x ", "11010519491231002x"},
      // The test's texts are GBK, as the program's are.
      {"１１０１０５１９４９１２３１００２Ｘ", "１１０１０５１９４９１２３１００２Ｘ", kValid},
      {"１１０１０５　１９４９１２３１００２ｘ", "１１０１０５　１９４９１２３１００２ｘ",
       "11010519491231002x"},
  };
  for (const auto& row : rows) {
    const Outcome judged = Cnid({"check", "--encoding", "gbk"}, row.input);
    EXPECT_EQ(judged.status, 1) << row.input;
    const Outcome cleaned = Cnid({"check", "--clean", "--encoding", "gbk"}, row.input);
    EXPECT_EQ(cleaned.status, 0) << row.input;
    EXPECT_TRUE(cleaned.out.starts_with(row.shown + "\t" + row.cleaned + "\tvalid\t"))
        << cleaned.out;
  }
}

TEST(Check, InputThatIsNotTextIsReportedByLine) {
  std::string binary;
  for (int byte = 0; byte < 256; ++byte) binary += static_cast<char>(byte);
  const Outcome outcome = Cnid({"check", "data.bin"}, "", {{"data.bin", kValid + "\n" + binary}});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err, "cnid: check: data.bin: line 4: not valid UTF-8 text\n");
  // Every line still has its answer; the bytes that are no text show as "?".
  const std::vector<std::string> lines = Lines(outcome.out);
  ASSERT_EQ(lines.size(), 4U);  // the LF and the CR among the bytes end lines 2 and 3
  EXPECT_NE(lines[3].find("??"), std::string::npos);

  // Line numbers run on across the chunks that the lines are judged in, and start
  // again with each file.
  std::string many;
  for (int i = 0; i < 10000; ++i) many += kValid + "\n";  // several chunks
  const std::string not_utf8(1, static_cast<char>(0xFF));
  const Outcome far = Cnid({"check", "--count", "a.txt", "b.txt"}, "",
                           {{"a.txt", many + not_utf8 + "\n"}, {"b.txt", not_utf8}});
  EXPECT_EQ(far.err,
            "cnid: check: a.txt: line 10001: not valid UTF-8 text\n"
            "cnid: check: b.txt: line 1: not valid UTF-8 text\n");

  // A GBK text read as UTF-8 is reported, and reads right as GBK.
  EXPECT_EQ(Cnid({"check"}, kValid + "北京\n").status, 2);
  EXPECT_EQ(Cnid({"check", "--encoding", "gbk", "--rules", "menu"}, kValid + "北京\n").status, 0);
}

// A header row is a line of the input like the others: one that is not text of
// the input's character set is reported, and passes with its stray bytes as "?".
TEST(Check, AHeaderThatIsNotTextOfTheInputIsReported) {
  const std::string input = "号码\n" + kValid + "\n";  // a GBK header: BA C5 C2 EB
  const Outcome utf8 = Cnid({"check", "--header"}, input);
  EXPECT_EQ(utf8.status, 2);
  EXPECT_EQ(utf8.err, "cnid: check: -: line 1: not valid UTF-8 text\n");
  const std::vector<std::string> lines = Lines(utf8.out);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], "????\tvalid\terrors\tregion_code\tregion\tbirth_date\tsex\tregion_status");
  EXPECT_EQ(Cnid({"check", "--header", "--count"}, input).status, 2);

  const Outcome gbk = Cnid({"check", "--header", "--encoding", "gbk"}, input);
  EXPECT_EQ(gbk.status, 0);
  EXPECT_EQ(gbk.err, "");
  EXPECT_TRUE(gbk.out.starts_with("号码\tvalid\t")) << gbk.out;
}

// GB18030 is GBK with four-byte characters for the rest of Unicode: those are
// text, which GBK input reports as not; the region names come out in GB18030.
TEST(Check, Gb18030InputAndOutput) {
  const std::string four_byte = "\x95\x32\x82\x36";  // U+20000, which GBK lacks
  const std::string input = kValid + "\n" + "110105" + four_byte + "\n";
  const Outcome gb18030 = Cnid({"check", "--encoding", "gb18030"}, input);
  EXPECT_EQ(gb18030.status, 1);
  EXPECT_EQ(gb18030.err, "");
  const std::vector<std::string> lines = Lines(gb18030.out);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_TRUE(lines[0].starts_with(kValid + "\tvalid\t\t110105\t北京市朝阳区\t")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("110105" + four_byte + "\tinvalid\t")) << lines[1];

  const Outcome gbk = Cnid({"check", "--encoding", "gbk"}, input);
  EXPECT_EQ(gbk.status, 2);
  EXPECT_EQ(gbk.err, "cnid: check: -: line 2: not valid GBK text\n");

  // Cleaning knows the four-byte characters: it keeps them whole.
  const Outcome cleaned =
      Cnid({"check", "--clean", "--encoding", "gb18030"}, "１１０１０５" + four_byte + " 1\n");
  EXPECT_TRUE(cleaned.out.starts_with("１１０１０５" + four_byte + " 1\t110105" + four_byte +
                                      "1\tinvalid\t"))
      << cleaned.out;
}

// A row longer than the reader keeps is reported by its line, and judged invalid
// by its number's first 64 bytes; the rows around it are read as ever, and a
// missing last line end loses nothing.
TEST(Check, RowsTooLongToKeepAreReportedAndJudgedInvalid) {
  const size_t bound = ChunkReader::kMaxRowBytes;
  const std::string quoted_lines = "\"" + std::string(bound, '\n') + "\"";
  const struct {
    std::vector<std::string> options;
    std::string input;
    std::string err;
    std::string counts;
  } rows[] = {
      {{},
       kValid + std::string(bound - kValid.size(), 'a') + "\n" + kValid,
       "",
       "lines\t2\nvalid\t2\n"},
      {{},
       kValid + std::string(bound, 'a') + "\n" + kValid,
       "cnid: check: -: line 1: longer than 65536 bytes; judged invalid, only its first bytes "
       "kept\n",
       "lines\t2\nvalid\t1\ninvalid\t1\n"},
      // The line ends inside the dropped quoted field count, for the lines after.
      {{"--column", "2"},
       "1,2\n" + quoted_lines + "," + kValid + "\nx," + kValid + "\xFF",
       "cnid: check: -: line 2: longer than 65536 bytes; judged invalid, only its first bytes "
       "kept\n"
       "cnid: check: -: line " +
           std::to_string(bound + 3) + ": not valid UTF-8 text\n",
       "lines\t3\nvalid\t1\ninvalid\t2\n"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"check", "--count", "--rules", "menu"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    const Outcome outcome = Cnid(args, row.input);
    EXPECT_EQ(outcome.status, row.err.empty() ? 0 : 2) << row.err;
    EXPECT_EQ(outcome.err, row.err);
    EXPECT_TRUE(outcome.out.starts_with(row.counts)) << outcome.out;
  }
  // The record shows the number's first 64 bytes, never half a character.
  const std::string chinese = kValid + std::string(45, 'a') + "北京" + std::string(bound, 'a');
  const std::vector<std::string> lines =
      Lines(Cnid({"check", "--encoding", "gbk"}, chinese + "\n" + kValid).out);
  ASSERT_EQ(lines.size(), 2U);
  // Under the strict rules a row that long is, besides, no text of 18 characters.
  EXPECT_EQ(lines[0], chinese.substr(0, 63) + "\tinvalid\t15\t\t\t\t\t");
  EXPECT_TRUE(lines[1].starts_with(kValid + "\tvalid\t"));
}

// Every row makes one record: LF, CR LF and a lone CR each end a line, and a
// quote inside a field is text, not the start of a field that runs on.
TEST(Check, EveryRowMakesOneRecord) {
  std::string stray_quote;
  for (int row = 1; row <= 100000; ++row) {
    stray_quote += (row == 5000 ? "Li \"Wei," : "Li Wei,") + kValid + "\n";
  }
  std::string crlf_at_a_read_end(ChunkReader::kFirstReadBytes - 1, '1');
  crlf_at_a_read_end += "\r\n" + kValid + "\r\n";
  const struct {
    std::vector<std::string> options;
    std::string input;
    std::string counts;
  } rows[] = {
      {{}, kValid + "\r" + kValid + "\r" + kValid + "\r", "lines\t3\nvalid\t3\n"},
      {{}, kValid + "\r\n\r" + kValid, "lines\t3\nvalid\t2\n"},
      {{"--column", "2"}, "a," + kValid + "\rb," + kValid, "lines\t2\nvalid\t2\n"},
      {{"--column", "2"}, stray_quote, "lines\t100000\nvalid\t100000\n"},
      {{}, crlf_at_a_read_end, "lines\t2\nvalid\t1\n"},
      {{"--column", "1"}, crlf_at_a_read_end, "lines\t2\nvalid\t1\n"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"check", "--count"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    const Outcome outcome = Cnid(args, row.input);
    EXPECT_TRUE(outcome.out.starts_with(row.counts)) << outcome.out;
    EXPECT_EQ(outcome.err, "");
  }
}

// A line of ASCII alone is judged straight from the input, any other line, and
// every row of a column, by way of the text's conversion: both ways give the
// same records and reports, whether a chunk is all ASCII or mixed, however a
// line ends, in every output and filter.
TEST(Check, PlainLinesAreJudgedAsTheRowsOfAColumn) {
  const std::string ideograph = "\xE4\xB8\x80";  // UTF-8, 3 bytes
  const std::vector<std::string> mixed_lines = {
      kValid,
      "110105194912310021",   // wrong check character
      "11010519491231002x",   // lower-case x
      kValid + " ",           // 19 characters
      "",                     // blank
      "11010519491231 002X",  // a blank inside
      ideograph + ideograph + ideograph + ideograph + ideograph + ideograph,  // 18 bytes
      "11010519491231002\xEF\xBC\x98",  // full-width 8: 20 bytes, 18 characters
      "1101051949123100\xFF\xFE",       // no UTF-8 text
      "99999919491231002X",             // unlisted region
  };
  std::string mixed;
  std::string ascii;
  const std::string ends[] = {"\n", "\r\n", "\r"};
  for (size_t i = 0; i < mixed_lines.size(); ++i) {
    mixed += mixed_lines[i] + ends[i % 3];
    if (IsAscii(mixed_lines[i])) ascii += mixed_lines[i] + ends[i % 3];
  }
  // The last line without a line end.
  for (std::string* input : {&mixed, &ascii}) *input += "110105194912310021";
  for (const std::string& input : {mixed, ascii}) {
    for (const std::vector<std::string>& options : {std::vector<std::string>{},
                                                    {"--format", "jsonl"},
                                                    {"--only-valid"},
                                                    {"--only-invalid"},
                                                    {"--count"},
                                                    {"--rules", "menu", "--format", "csv"}}) {
      std::vector<std::string> plain = {"check"};
      plain.insert(plain.end(), options.begin(), options.end());
      std::vector<std::string> column = plain;
      column.insert(column.end(), {"--column", "1", "--delimiter", "\t"});
      const Outcome straight = Cnid(plain, input);
      const Outcome converted = Cnid(column, input);
      EXPECT_EQ(straight.out, converted.out);
      EXPECT_EQ(straight.err, converted.err);
      EXPECT_EQ(straight.status, converted.status);
      EXPECT_FALSE(straight.out.empty());
    }
  }
}

// --count counts runs of plain lines of 18 characters without making their
// records: its totals are those of the same lines read as the rows of a column,
// which every line takes through the judge, and its valid lines those that the
// tsv records call valid, under every table and rule set. The lines are numbers
// near validity (born around the day of judging, in leap years, in listed and
// unlisted regions, with X or x), among lines of other lengths, line ends inside
// 19 bytes and bytes that are no UTF-8 text, whose reports give their lines.
TEST(Check, CountingRunsOfPlainLinesGivesTheRecordsTotals) {
  std::mt19937 random(20261214);
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const std::string regions[] = {"110105", "110100", "659004", "830000", "810000",
                                 "999999", "130101", "440301", "710000", "419000"};
  const std::string dates[] = {"20261213", "20261214", "20000229", "19000229", "19850131",
                               "18391231", "19490931", "20261131", "19991301", "20240229"};
  std::string input;
  for (int line = 0; line < 40000; ++line) {
    char sequence[4];
    std::snprintf(sequence, sizeof sequence, "%03d", pick(0, 999));
    std::string number = WithCheck(regions[pick(0, 9)] + dates[pick(0, 9)] + sequence);
    if (number[17] == 'X' && pick(0, 1) == 0) number[17] = 'x';
    switch (pick(0, 15)) {
      case 0:  // a wrong check character
        number[17] = number[17] == '0' ? '1' : '0';
        break;
      case 1:  // a line end inside the 18 bytes: two lines, or a CR LF
        number[static_cast<size_t>(pick(0, 17))] = pick(0, 1) == 0 ? '\n' : '\r';
        break;
      case 2:  // no UTF-8 text, reported by its line
        number[static_cast<size_t>(pick(0, 17))] = '\xFF';
        break;
      case 3:  // another length
        number.resize(static_cast<size_t>(pick(0, 20)), '1');
        break;
      case 4:  // a letter
        number[static_cast<size_t>(pick(0, 16))] = 'X';
        break;
      default:
        break;
    }
    input += number + (pick(0, 30) == 0 ? "\r\n" : "\n");
  }
  for (const std::vector<std::string>& options : {std::vector<std::string>{},
                                                  {"--rules", "menu"},
                                                  {"--regions", "2011"},
                                                  {"--regions", "1985", "--rules", "menu"},
                                                  {"--permits"},
                                                  {"--format", "jsonl"}}) {
    std::vector<std::string> count = {"check", "--count"};
    count.insert(count.end(), options.begin(), options.end());
    std::vector<std::string> column = count;
    column.insert(column.end(), {"--column", "1", "--delimiter", "\t"});
    // The records in tsv, the default form.
    std::vector<std::string> records = {"check"};
    std::copy_if(
        options.begin(), options.end(), std::back_inserter(records),
        [](const std::string& option) { return option != "--format" && option != "jsonl"; });
    const Outcome counted = Cnid(count, input);
    const Outcome by_column = Cnid(column, input);
    EXPECT_EQ(counted.out, by_column.out);
    EXPECT_EQ(counted.err, by_column.err);
    EXPECT_EQ(counted.status, by_column.status);
    EXPECT_NE(counted.err, "");
    const std::vector<std::string> written = Lines(Cnid(records, input).out);
    const auto valid = std::count_if(written.begin(), written.end(), [](const std::string& line) {
      return line.find("\tvalid\t") != std::string::npos;
    });
    const std::string total = std::to_string(valid);
    const bool jsonl = std::find(options.begin(), options.end(), "jsonl") != options.end();
    EXPECT_NE(counted.out.find(jsonl ? "\"valid\":" + total + "," : "\nvalid\t" + total + "\n"),
              std::string::npos)
        << counted.out;
    if (options.empty()) {
      EXPECT_GT(valid, 2000);
    }
  }
}

TEST(Check, AQuotedFieldLeftOpenIsReportedByTheLineItOpensOn) {
  const Outcome outcome = Cnid(
      {"check", "--column", "2", "a.csv", "b.csv"}, "",
      {{"a.csv", "a," + kValid + "\nb,\"" + kValid + "\nc,1\n"}, {"b.csv", "d," + kValid + "\n"}});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err,
            "cnid: check: a.csv: line 2: a quoted field opens here and is still open at the end "
            "of the file\n");
  // The rows before it, and the next file, are judged; the open row makes nothing.
  const std::vector<std::string> lines = Lines(outcome.out);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_TRUE(lines[0].starts_with(kValid + "\tvalid\t"));
  EXPECT_TRUE(lines[1].starts_with(kValid + "\tvalid\t"));
}

TEST(Check, AByteOrderMarkStartsNoNumber) {
  const std::string mark = "\xEF\xBB\xBF";
  const Outcome plain = Cnid({"check", "a", "b"}, "", {{"a", mark + kValid}, {"b", mark + kValid}});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(Lines(plain.out).size(), 2U);
  const Outcome header = Cnid({"check", "--header", "--column", "1"}, mark + "id\n" + kValid);
  EXPECT_TRUE(header.out.starts_with("id\tvalid\t")) << header.out;
  // GBK has no such mark: the bytes stay, and the number is not valid.
  EXPECT_NE(Cnid({"check", "--encoding", "gbk"}, mark + kValid).status, 0);
}

// --annotate writes each row as it was read, quoted fields and their line breaks
// as they were, with the verdict's columns after it in the row's own form.
TEST(Check, AnnotateAppendsTheVerdictToEachRow) {
  const std::string wrong = "110105194912310021";
  const struct {
    std::vector<std::string> options;
    std::string input;
    std::string output;
  } rows[] = {
      // The rows end as the first one does.
      {{"--column", "2", "--header"},
       "name,id\r\n\"Li, \"\"Wei\"\"\",\"" + kValid + "\"\r\n\"two\nlines\"," + wrong + ",x\r",
       "name,id,cnid_valid,cnid_errors,cnid_region_code,cnid_region,cnid_birth_date,cnid_sex,"
       "cnid_region_status\r\n"
       "\"Li, \"\"Wei\"\"\",\"" +
           kValid +
           "\",valid,,110105,北京市朝阳区,1949-12-31,f,\r\n"
           "\"two\nlines\"," +
           wrong + ",x,invalid,7,,,,,\r\n"},
      {{"--column", "2", "--format", "csv"},
       "a," + kValid + "\rb," + kValid + "\r\n",
       "a," + kValid +
           ",valid,,110105,北京市朝阳区,1949-12-31,f,\n"
           "b," +
           kValid + ",valid,,110105,北京市朝阳区,1949-12-31,f,\n"},
      {{"--column", "1", "--delimiter", "tab", "--clean", "--crlf"},
       "１\tx\n",
       "１\tx\t1\tinvalid\t2,3,5,6,15\t\t\t\t\t\r\n"},
      {{"--column", "1", "--only-valid"},
       "1\n" + kValid + "\n",
       kValid + ",valid,,110105,北京市朝阳区,1949-12-31,f,\n"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"check", "--annotate", "--encoding", "gbk"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    EXPECT_EQ(Cnid(args, row.input).out, row.output) << row.input;
  }
  // An overlong row is cut, and a quoted field open where it was cut is closed.
  const std::string cut = Cnid({"check", "--annotate", "--column", "1"},
                               "\"" + std::string(ChunkReader::kMaxRowBytes + 9, 'a') + "\"\n")
                              .out;
  EXPECT_TRUE(cut.starts_with("\"" + std::string(ChunkReader::kMaxRowBytes - 1, 'a') + "\","))
      << cut.substr(0, 9);
  EXPECT_EQ(std::count(cut.begin(), cut.end(), '\n'), 1);

  for (const std::vector<std::string>& refused :
       {std::vector<std::string>{"--annotate"},
        {"--annotate", "--column", "1", "--format", "tsv"},
        {"--annotate", "--column", "1", "--delimiter", "tab", "--format", "csv"},
        {"--annotate", "--column", "1", "--format", "jsonl"},
        {"--annotate", "--column", "1", "--count"},
        {"--annotate", "--column", "1", "--delimiter", ";"}}) {
    std::vector<std::string> args = {"check"};
    args.insert(args.end(), refused.begin(), refused.end());
    EXPECT_EQ(Cnid(args, kValid).status, 2) << ::testing::PrintToString(refused);
  }
}

TEST(Convert, BothWaysWithEachCentury) {
  const struct {
    std::vector<std::string> options;
    std::string input;
    std::string output;
  } rows[] = {
      {{}, "110105491231002", WithCheck("11010519491231002")},
      {{}, "110105051231002", WithCheck("11010519051231002")},  // 19 by default
      {{"--century", "20"}, "110105051231002", WithCheck("11010520051231002")},
      {{"--century", "18"}, "110105491231002", WithCheck("11010518491231002")},
      {{"--century-from-today"}, "110105261213002", WithCheck("11010520261213002")},
      {{"--century-from-today"}, "110105271231002", WithCheck("11010519271231002")},
      {{}, kValid, "110105491231002"},
      {{}, "11010519491231002x", "110105491231002"},
      {{"--to", "15"}, kValid, "110105491231002"},
      {{"--to", "18"}, "110105491231002", WithCheck("11010519491231002")},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    const Outcome outcome = Cnid(args, row.input + "\n");
    EXPECT_EQ(outcome.status, 0) << row.input;
    std::string scratch;
    const std::vector<std::string> lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(CsvField(lines[0], 2, '\t', scratch), row.output) << row.input;
    EXPECT_EQ(CsvField(lines[0], 3, '\t', scratch), "valid") << row.input;
  }
}

TEST(Convert, ResultsThatFailAreReportedWithTheirErrors) {
  const struct {
    std::vector<std::string> options;
    std::string input;
    std::string errors;
  } rows[] = {
      {{}, "110105491331002", "9"},    // month 13
      {{}, "660000491231002", "2,2"},  // unlisted: from the conversion, then validation
      // A blank among 14 digits; the 17 characters made of them are too few.
      {{}, "1101054912 1002", "13,6,15"},
      {{"--rules", "menu"}, "1101054912 1002", "13,6"},
      // 18 characters refused by --to 18: the century goes in after six digits,
      // so month 49 is what validation finds.
      {{"--to", "18"}, kValid, "13,9,15"},
      {{"--to", "18"}, "110105194912310021", "14,9,15"},
      {{"--to", "18", "--rules", "menu"}, "110105194912310021", "14,9"},
      {{"--to", "15"}, "110105491231002", "9,12,6,15"},
      {{"--to", "15", "--rules", "menu"}, "110105491231002", "9,12,6"},
      // Born after today, in the century asked for.
      {{"--century", "20"}, "110105991231002", "16"},
      {{}, kValid + "1", "15"},
      {{"--century", "17"}, "110105491231002", "8"},
      {{}, "110105194912310021", "7"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    const Outcome outcome = Cnid(args, row.input);
    EXPECT_EQ(outcome.status, 1) << row.input;
    std::string scratch;
    const std::string line = Lines(outcome.out).at(0);
    EXPECT_EQ(CsvField(line, 2, '\t', scratch), "") << row.input;
    EXPECT_EQ(CsvField(line, 4, '\t', scratch), row.errors) << row.input;
  }
}

// A line is 15 or 18 long by the characters a person counts, in the input's
// character set: a Chinese character or a full-width digit is one. --clean is
// check's.
TEST(Convert, CountsCharactersNotBytes) {
  const std::string chinese = "11010549123100北";  // 15 characters: not 15 digits (13)
  const std::string full_width = "１１０１０５４９１２３１００２";
  const struct {
    std::vector<std::string> options;
    std::string input;   // GBK, as the test's texts are
    std::string fields;  // after the input: [cleaned,] result, valid, errors
  } rows[] = {
      {{"--encoding", "gbk"}, chinese, "\t\tinvalid\t13,6,15"},
      {{}, chinese, "\t\tinvalid\t13,6,15"},
      {{"--rules", "menu"}, chinese, "\t\tinvalid\t13,6"},
      {{}, full_width, "\t\tinvalid\t13,"},
      {{"--clean"}, full_width, "\t110105491231002\t" + kValid + "\tvalid\t\t110105"},
      {{"--clean", "--encoding", "gbk"},
       " " + full_width,
       "\t110105491231002\t" + kValid + "\tvalid"},
      {{"--clean"},
       "１１０１０５１９４９１２３１００２Ｘ",
       "\t" + kValid + "\t110105491231002\tvalid\t\t110105"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    const bool gbk = std::find(args.begin(), args.end(), "gbk") != args.end();
    const std::string input = gbk ? row.input : Recoder("GBK", "UTF-8").Convert(row.input);
    const Outcome outcome = Cnid(args, input + "\n");
    const std::vector<std::string> lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_TRUE(lines[0].starts_with(input + row.fields)) << lines[0];
  }
}

TEST(Info, HolderReportOrFindingsInTheTerminalsCharset) {
  const Outcome valid = Cnid({"info", kValid, "110105194912310021"}, "", {}, "GBK");
  EXPECT_EQ(valid.status, 1);
  EXPECT_EQ(valid.out,
            "户口：北京市朝阳区\n生日：1949年12月31日\n性别：女\n"
            "至少有0人和她同年同月同日生\n\n" +
                std::string(MessageText(ErrorNumber::kCheckCharacterWrong)) + "\n");
  const Outcome jsonl = Cnid({"info", "--format", "jsonl", kValid}, "", {}, "GBK");
  EXPECT_TRUE(jsonl.out.starts_with(R"({"input":"11010519491231002X","valid":true,)"));
}

// "-" among the numbers stands for the lines of standard input, each read as an
// argument would be.
TEST(Info, DashReadsTheLinesOfStandardInput) {
  const std::string invalid = "110105194912310021";
  const Outcome jsonl =
      Cnid({"info", "--format", "jsonl", invalid, "-", kValid}, kValid + "\r\n" + invalid);
  EXPECT_EQ(jsonl.status, 1);
  const std::vector<std::string> records = Lines(jsonl.out);
  ASSERT_EQ(records.size(), 4U);
  const std::string inputs[] = {invalid, kValid, invalid, kValid};
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_TRUE(records[i].starts_with(R"({"input":")" + inputs[i] + "\"")) << records[i];
  }

  const Outcome piped = Cnid({"info", "-"}, kValid + "\n" + invalid + "\n", {}, "GBK");
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(piped.out, Cnid({"info", kValid, invalid}, "", {}, "GBK").out);
  EXPECT_EQ(Cnid({"info", "-"}, kValid + "\n").status, 0);
}

// --regions and --permits choose the codes every command accepts; an unlisted
// code stays error 2, and a code no longer listed says so.
TEST(Regions, EachChoiceOfEditions) {
  const std::string chongwen = WithCheck("11010319850615123");  // listed 1980 to 2009
  const std::string miyun = WithCheck("11011819850615123");     // listed from 2015
  const std::string permit = WithCheck("81000019850615123");
  const struct {
    std::vector<std::string> options;
    std::string number;
    std::string errors;
    std::string region;
    std::string status;
  } rows[] = {
      {{}, chongwen, "", "北京市崇文区", "abolished 1980-2009"},
      {{"--regions", "all-history"}, chongwen, "", "北京市崇文区", "abolished 1980-2009"},
      {{"--regions", "2009"}, chongwen, "", "北京市崇文区", ""},
      {{"--regions", "2010"}, chongwen, "2", "", ""},
      {{"--regions", "2011"}, chongwen, "2", "", ""},
      {{}, miyun, "", "北京市密云区", ""},
      {{"--regions", "2011"}, miyun, "2", "", ""},
      {{"--regions", "2014"}, miyun, "2", "", ""},
      {{"--regions", "2015"}, miyun, "", "北京市密云区", ""},
      {{}, permit, "2", "", ""},
      {{"--permits"}, permit, "", "港澳台居民居住证（香港居民）", ""},
      {{"--regions", "2011", "--permits"}, permit, "", "港澳台居民居住证（香港居民）", ""},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"check", "--encoding", "gbk"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    const Outcome outcome = Cnid(args, row.number + "\n");
    const std::string options = ::testing::PrintToString(row.options);
    EXPECT_EQ(outcome.status, row.errors.empty() ? 0 : 1) << options;
    std::string scratch;
    const std::vector<std::string> lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), 1U) << options;
    EXPECT_EQ(CsvField(lines[0], 3, '\t', scratch), row.errors) << options;
    EXPECT_EQ(CsvField(lines[0], 5, '\t', scratch), row.region) << options;
    EXPECT_EQ(CsvField(lines[0], 8, '\t', scratch), row.status) << options;
  }

  const Outcome jsonl = Cnid({"check", "--format", "jsonl"}, chongwen + "\n" + miyun + "\n");
  const std::vector<std::string> records = Lines(jsonl.out);
  ASSERT_EQ(records.size(), 2U);
  EXPECT_NE(records[0].find(R"("in_force":[1980,2009],"current":false)"), std::string::npos);
  EXPECT_NE(records[1].find(R"("in_force":[2015,2023],"current":true)"), std::string::npos);
  const Outcome year = Cnid({"check", "--format", "jsonl", "--regions", "2015"}, miyun);
  EXPECT_NE(year.out.find(R"("in_force":null,"current":null)"), std::string::npos);

  const Outcome info = Cnid({"info", chongwen}, "", {}, "GBK");
  EXPECT_EQ(info.status, 0);
  EXPECT_TRUE(info.out.starts_with("户口：北京市崇文区\n")) << info.out;
  EXPECT_TRUE(info.out.ends_with("地区代码已撤销（1980—2009年使用）\n")) << info.out;
  EXPECT_EQ(Cnid({"info", "--regions", "2011", chongwen}).status, 1);

  const Outcome converted = Cnid({"convert", "--encoding", "gbk"}, "110103850615123\n");
  EXPECT_EQ(Lines(converted.out)[0], "110103850615123\t" + chongwen +
                                         "\tvalid\t\t110103\t北京市崇文区\t1985-06-15\tm"
                                         "\tabolished 1980-2009");
  EXPECT_EQ(Cnid({"convert", "--regions", "2011"}, "110103850615123\n").status, 1);
}

// The county-level divisions created from 2021 to 2023, which the Bureau's list of
// 2023 is the first edition to carry: numbers registered there since are valid from
// that edition on, and the codes they replaced are no longer current.
TEST(Regions, DivisionsCreatedFrom2021To2023) {
  std::string numbers;
  for (const char* code : {"330113", "330114", "350404", "350405", "350604", "350605", "410308",
                           "513402", "532302", "610305", "654203", "659012"}) {
    numbers += WithCheck(std::string(code) + "20220301123") + "\n";
  }
  const struct {
    std::vector<std::string> options;
    std::string valid;
    std::string errors;
  } rows[] = {
      {{}, "valid", ""},
      {{"--regions", "all-history"}, "valid", ""},
      {{"--regions", "2023"}, "valid", ""},
      {{"--regions", "2020"}, "invalid", "2"},
      {{"--regions", "2011"}, "invalid", "2"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"check"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    const Outcome outcome = Cnid(args, numbers);
    const std::string options = ::testing::PrintToString(row.options);
    EXPECT_EQ(outcome.status, row.errors.empty() ? 0 : 1) << options;
    const std::vector<std::string> lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), 12U) << options;
    for (const std::string& line : lines) {
      std::string scratch;
      EXPECT_EQ(CsvField(line, 2, '\t', scratch), row.valid) << options << " " << line;
      EXPECT_EQ(CsvField(line, 3, '\t', scratch), row.errors) << options << " " << line;
    }
  }
  const Outcome xiacheng =
      Cnid({"check", "--encoding", "gbk"}, WithCheck("33010320200301123") + "\n");
  EXPECT_EQ(xiacheng.status, 0);
  std::string scratch;
  EXPECT_EQ(CsvField(Lines(xiacheng.out).at(0), 5, '\t', scratch), "浙江省杭州市下城区");
  EXPECT_EQ(CsvField(Lines(xiacheng.out).at(0), 8, '\t', scratch), "abolished 1980-2020");
}

TEST(Regions, ChoicesThatNameNoEditionAreUsageErrors) {
  for (const std::string text : {"1979", "19", "latest", "", "2011x"}) {
    const Outcome outcome = Cnid({"check", "--regions", text}, kValid + "\n");
    EXPECT_EQ(outcome.status, 2) << text;
    EXPECT_EQ(outcome.out, "") << text;
    EXPECT_EQ(outcome.err, "cnid: check: --regions: '" + text +
                               "' is not all, all-history, 2011 or a year from 1980\n")
        << text;
  }
}

}  // namespace
}  // namespace cnid::cli
