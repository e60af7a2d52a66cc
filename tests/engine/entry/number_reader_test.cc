// The one way into the rules: what NumberReader hands the rules for texts of
// every shape, and that the strict rules' findings describe the characters at
// their positions.

#include "engine/entry/number_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/regions/region_table.h"
#include "engine/entry/number_rules.h"
#include "engine/text/recoder.h"

namespace cnid {
namespace {

// The build turns the texts of string literals into GBK, the program's own
// character set: each case is written once and read both as GBK and as UTF-8.

struct ReadCase {
  std::string_view text;
  Rules rules;
  /// What the rules read of the first 18 characters: GBK bytes for the menu's
  /// rules, one byte a character for the strict ones.
  std::string_view read;
  size_t characters;
  bool readable;
};

const ReadCase kReadCases[] = {
    {"11010519491231002X", Rules::kStrict, "11010519491231002X", 18, true},
    // A wide character is one position, no digit and no X, wherever it stands.
    {"370Ｘ523200803305265", Rules::kStrict, "370?52320080330526", 19, true},
    {"11010519491231002Ｘ", Rules::kStrict, "11010519491231002?", 18, true},
    {"身份证11010519491231002X", Rules::kStrict, "???110105194912310", 21, true},
    // The menu's rules read the GBK bytes as typed, as the interactive program does.
    {"370Ｘ523200803305265", Rules::kMenu, "370Ｘ52320080330526", 19, true},
    {"11010519491231002Ｘ", Rules::kMenu, "11010519491231002Ｘ", 18, true},
};

TEST(NumberReader, ReadsUtf8AndGbkTextAsTheRulesRead) {
  Recoder to_utf8("GBK", "UTF-8");
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(to_utf8.Convert(c.text));
    NumberReader gbk(TextEncoding::kGbk);
    const PreparedNumber from_gbk = gbk.Read(c.text, c.rules);
    EXPECT_EQ(from_gbk.number.bytes, c.read);
    EXPECT_EQ(from_gbk.number.characters, c.characters);
    EXPECT_EQ(from_gbk.readable, c.readable);

    NumberReader utf8(TextEncoding::kUtf8);
    const std::string utf8_text = to_utf8.Convert(c.text);
    const PreparedNumber from_utf8 = utf8.Read(utf8_text, c.rules);
    EXPECT_EQ(from_utf8.number.bytes, c.read);
    EXPECT_EQ(from_utf8.number.characters, c.characters);
    EXPECT_EQ(from_utf8.readable, c.readable);
  }
}

TEST(NumberReader, AStrayByteReadsAsAQuestionMark) {
  NumberReader reader(TextEncoding::kUtf8);
  const PreparedNumber prepared = reader.Read(
      "1101051949\xff"
      "1231002X",
      Rules::kStrict);
  EXPECT_FALSE(prepared.readable);
  EXPECT_EQ(prepared.number.bytes, "1101051949?1231002");
  EXPECT_EQ(prepared.number.characters, 19u);
}

// Under the strict rules a text with wide characters is judged exactly as the
// same text with "?" in their places: no finding reads half a character or a
// field shifted past one.
TEST(NumberReader, StrictFindingsDescribeTheCharactersAtTheirPositions) {
  const RegionTable table = RegionTable::Filled();
  const NumberRules rules{.regions = &table, .today = {2026, 12, 14, 1}, .rules = Rules::kStrict};
  const std::string_view texts[][2] = {
      {"370Ｘ523200803305265", "370?523200803305265"},
      {"1101051949１231002X", "1101051949?231002X"},
      {"110105１９４９1231002X", "110105???91231002X"},
      {"11010519491231002Ｘ", "11010519491231002?"},
  };
  for (const auto& [wide, marked] : texts) {
    SCOPED_TRACE(marked);
    NumberReader reader(TextEncoding::kGbk);
    Verdict of_wide;
    rules.Judge(reader.Read(wide, Rules::kStrict).number, of_wide);
    Verdict of_marked;
    rules.Judge({marked, marked.size()}, of_marked);
    ASSERT_EQ(of_wide.errors.count(), of_marked.errors.count());
    for (int k = 1; k <= of_marked.errors.count(); ++k) {
      EXPECT_EQ(of_wide.errors.at(k), of_marked.errors.at(k)) << "finding " << k;
    }
  }
}

}  // namespace
}  // namespace cnid
