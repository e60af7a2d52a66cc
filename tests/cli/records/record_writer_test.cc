#include "cli/records/record_writer.h"

#include <string>
#include <vector>

#include "cli/records/record_fields.h"
#include "engine/text/characters.h"
#include "engine/text/recoder.h"
#include "gtest/gtest.h"

namespace cnid::cli {
namespace {

using F = RecordField;

/// The texts of this file's literals are GBK in the build; the UTF-8 of one.
std::string Utf8(std::string_view gbk) { return Recoder("GBK", "UTF-8").Convert(gbk); }

/// Three records that between them leave no field the same: a valid number of a
/// code no longer listed, one with a wrong check character, and text that the
/// formats must escape.
std::vector<Record> SampleRecords() {
  Record abolished;
  abolished.text = "11010319850615123X";
  abolished.verdict.holder =
      HolderFacts{.region_code = 110103,
                  .region = {.row = 4,
                             .name = "北京市崇文区",
                             .in_force = RegionTable::InForce{1980, 2009, false}},
                  .birth = {.year = 1985, .month = 6, .day = 15},
                  .female = false,
                  .age = 41,
                  .same_birthday = 3};
  Record wrong_check;
  wrong_check.text = "110105194912310021";
  wrong_check.verdict.expected_check = 'X';
  wrong_check.verdict.errors.Append(ErrorNumber::kCheckCharacterWrong);
  Record odd_text;
  odd_text.text = "a,\"b\"\t";
  odd_text.verdict.errors.Append(ErrorNumber::kRegionNotNumeric);
  odd_text.verdict.errors.Append(ErrorNumber::kBirthDateNotNumeric);
  return {abolished, wrong_check, odd_text};
}

/// What a writer makes of the sample records: the header row, then a line each.
std::vector<std::string> Written(const OutputOptions& options, const RecordFields& fields) {
  RecordWriter writer(options, {.text_key = "input", .fields = fields});
  std::string out;
  writer.AppendHeader("input", out);
  for (const Record& record : SampleRecords()) writer.Append(record, out);
  std::vector<std::string> lines;
  for (size_t from = 0, end; (end = out.find('\n', from)) != std::string::npos; from = end + 1) {
    lines.push_back(out.substr(from, end - from));
  }
  return lines;
}

TEST(RecordWriter, FieldListsChooseTheColumnsInEveryFormat) {
  const std::string check_text(MessageText(ErrorNumber::kCheckCharacterWrong));
  const struct {
    RecordFormat format;
    RecordFields fields;  // empty: the format's default
    std::vector<std::string> lines;
  } rows[] = {
      {RecordFormat::kTsv,
       {},
       {"input\tvalid\terrors\tregion_code\tregion\tbirth_date\tsex\tregion_status",
        "11010319850615123X\tvalid\t\t110103\t北京市崇文区\t1985-06-15\tm\tabolished 1980-2009",
        "110105194912310021\tinvalid\t7\t\t\t\t\t", "a,\"b\"\\t\tinvalid\t1,3\t\t\t\t\t"}},
      {RecordFormat::kCsv,
       {},
       {"input,valid,errors,region_code,region,birth_date,sex,region_status",
        "11010319850615123X,valid,,110103,北京市崇文区,1985-06-15,m,abolished 1980-2009",
        "110105194912310021,invalid,7,,,,,", "\"a,\"\"b\"\"\t\",invalid,\"1,3\",,,,,"}},
      {RecordFormat::kTsv,
       {F::kAge, F::kSameBirthday, F::kExpectedCheck, F::kInForce, F::kCurrent, F::kText},
       {"age\tsame_birthday\texpected_check\tin_force\tcurrent\tinput",
        "41\t3\t\t1980-2009\tfalse\t11010319850615123X", "\t\tX\t\t\t110105194912310021",
        "\t\t\t\t\ta,\"b\"\\t"}},
      {RecordFormat::kCsv,
       {F::kErrors, F::kRegion, F::kErrors},
       {"errors,region,errors", ",北京市崇文区,", "7,,7", "\"1,3\",,\"1,3\""}},
      // Nothing but the holder's fields: a record without them is its delimiters.
      {RecordFormat::kTsv,
       {F::kRegion, F::kSex, F::kAge},
       {"region\tsex\tage", "北京市崇文区\tm\t41", "\t\t", "\t\t"}},
      {RecordFormat::kCsv, {F::kAge}, {"age", "41", "", ""}},
      {RecordFormat::kJsonl,
       {F::kRegionStatus, F::kText, F::kSex, F::kErrors},
       {R"({"region_status":"abolished 1980-2009","input":"11010319850615123X","sex":"m",)"
        R"("errors":[]})",
        R"({"region_status":null,"input":"110105194912310021","sex":null,"errors":[)"
        R"({"code":7,"text":")" +
            check_text + R"("}]})",
        R"({"region_status":null,"input":"a,\"b\"\u0009","sex":null,"errors":[)"
        R"({"code":1,"text":")" +
            std::string(MessageText(ErrorNumber::kRegionNotNumeric)) + R"("},{"code":3,"text":")" +
            std::string(MessageText(ErrorNumber::kBirthDateNotNumeric)) + R"("}]})"}},
      {RecordFormat::kJsonl,
       {},
       {R"({"input":"11010319850615123X","valid":true,"errors":[],"expected_check":null,)"
        R"("region_code":"110103","region":")"
        "北京市崇文区"
        R"(","in_force":[1980,2009],"current":false,"birth_date":"1985-06-15","sex":"m",)"
        R"("age":41,"same_birthday":3})",
        R"({"input":"110105194912310021","valid":false,"errors":[{"code":7,"text":")" + check_text +
            R"("}],"expected_check":"X","region_code":null,"region":null,"in_force":null,)"
            R"("current":null,"birth_date":null,"sex":null,"age":null,"same_birthday":null})"}},
  };
  for (const auto& row : rows) {
    // tsv and csv in GBK, as the expected lines are; jsonl is UTF-8 whatever
    // the options say, so its expected lines are converted.
    const std::vector<std::string> lines =
        Written({.format = row.format, .encoding = TextEncoding::kGbk}, row.fields);
    ASSERT_GE(lines.size(), row.lines.size());
    for (size_t i = 0; i < row.lines.size(); ++i) {
      const std::string expected =
          row.format == RecordFormat::kJsonl ? Utf8(row.lines[i]) : row.lines[i];
      EXPECT_EQ(lines[i], expected) << static_cast<int>(row.format) << " line " << i;
    }
  }
}

// JSON is Unicode text: a GBK input is written as UTF-8, never as GBK bytes
// escaped one by one (乗 is 81 5C in GBK, whose second byte is a backslash).
TEST(RecordWriter, JsonlIsUtf8WhateverTheInputsCharacterSet) {
  const struct {
    TextEncoding encoding;
    std::string text;  // in `encoding`
  } rows[] = {
      {TextEncoding::kGbk, "乗\"北京\\"},
      {TextEncoding::kUtf8, Utf8("乗\"北京\\")},
  };
  for (const auto& row : rows) {
    Record record;
    record.text = row.text;
    record.cleaned = row.text;
    RecordWriter writer({.format = RecordFormat::kJsonl, .encoding = row.encoding},
                        {.cleaned = true, .fields = {F::kText, F::kCleaned}});
    std::string out;
    writer.Append(record, out);
    EXPECT_EQ(out, R"({"input":")" + Utf8("乗") + R"(\")" + Utf8("北京") + R"(\\",)" +
                       R"("cleaned":")" + Utf8("乗") + R"(\")" + Utf8("北京") + R"(\\"})" + "\n");
  }
}

// Each region's field is made once and kept: records of several regions, in
// any order and again, each get their own region's name, in every format.
TEST(RecordWriter, KeepsEachRegionsOwnName) {
  const struct {
    int row;
    const char* name;
  } regions[] = {
      {7, "北京市崇文区"}, {2, "天津市"}, {7, "北京市崇文区"}, {0, "甲,乙"}, {2, "天津市"}};
  const struct {
    RecordFormat format;
    std::vector<std::string> fields;
  } formats[] = {
      {RecordFormat::kTsv, {"北京市崇文区", "天津市", "北京市崇文区", "甲,乙", "天津市"}},
      {RecordFormat::kCsv, {"北京市崇文区", "天津市", "北京市崇文区", "\"甲,乙\"", "天津市"}},
      {RecordFormat::kJsonl,
       {"{\"region\":\"北京市崇文区\"}", "{\"region\":\"天津市\"}", "{\"region\":\"北京市崇文区\"}",
        "{\"region\":\"甲,乙\"}", "{\"region\":\"天津市\"}"}},
  };
  for (const auto& format : formats) {
    RecordWriter writer({.format = format.format, .encoding = TextEncoding::kGbk},
                        {.fields = {F::kRegion}});
    std::string out;
    std::string expected;
    for (size_t i = 0; i < std::size(regions); ++i) {
      Record record;
      HolderFacts holder;
      holder.region.row = regions[i].row;
      holder.region.name = regions[i].name;
      record.verdict.holder = holder;
      writer.Append(record, out);
      expected += format.format == RecordFormat::kJsonl ? Utf8(format.fields[i]) : format.fields[i];
      expected += '\n';
    }
    EXPECT_EQ(out, expected) << static_cast<int>(format.format);
  }
}

// tsv keeps the input's character set and escapes by character: the second
// byte of 乗 is no backslash to double.
TEST(RecordWriter, TsvEscapesByCharacter) {
  const struct {
    TextEncoding encoding;
    std::string text;
    std::string field;
  } rows[] = {
      {TextEncoding::kGbk, "乗", "乗"},
      {TextEncoding::kGbk, "乗\\乗\t", "乗\\\\乗\\t"},
      {TextEncoding::kUtf8, Utf8("乗\\"), Utf8("乗\\\\")},
  };
  for (const auto& row : rows) {
    RecordWriter tsv({.encoding = row.encoding}, {.fields = {F::kText}});
    Record record;
    record.text = row.text;
    std::string out;
    tsv.Append(record, out);
    EXPECT_EQ(out, row.field + "\n") << row.field;
  }
}

TEST(AppendJsonString, EscapesQuotesBackslashesAndControlsAndNothingElse) {
  const struct {
    std::string text;
    std::string json;
  } rows[] = {
      {"", R"("")"},
      {"plain 123", R"("plain 123")"},
      {"\"\\", R"("\"\\")"},
      {std::string("\0\x01\n\x1f ", 5), R"("\u0000\u0001\u000a\u001f ")"},
      {"\x7f", "\"\x7f\""},
      // Every byte of a UTF-8 multibyte character is 0x80 or above.
      {"\xe4\xb9\x97\xf0\x9f\x98\x80", "\"\xe4\xb9\x97\xf0\x9f\x98\x80\""},
  };
  for (const auto& row : rows) {
    std::string out;
    AppendJsonString(row.text, out);
    EXPECT_EQ(out, row.json) << row.text;
  }
}

}  // namespace
}  // namespace cnid::cli
