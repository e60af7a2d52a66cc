#include "engine/text/recoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace cnid {
namespace {

// Chinese literals in this file are GBK bytes (the build converts them).
TEST(Recoder, WholeTextsWithOneQuestionMarkForWhatCannotBeHeld) {
  const struct {
    const char* from;
    const char* to;
    std::string in;
    std::string out;
  } rows[] = {
      {"GBK", "UTF-8", "中1",
       "\xE4\xB8\xAD"
       "1"},
      {"GBK", "UTF-8", "\x80", "\xE2\x82\xAC"},  // code page 936's euro sign
      {"UTF-8", "GBK",
       "a\xF0\x9F\x98\x80"
       "b",
       "a?b"},  // an emoji that GBK cannot hold
      {"UTF-8", "GBK",
       "\xE4\xB8"
       "A",
       "??A"},  // every byte of a broken character
      {"GB18030", "GBK",
       "\x81\x30\x81\x30"
       "1",
       "?1"},  // U+0080, which GBK has not
      {"GBK", "ISO-8859-1", "中a", "?a"},
      // A character set the walker does not know: iconv tells where its
      // characters end, and the letter after one GBK cannot hold survives.
      {"ISO-8859-1", "GBK",
       "\xDF"
       "a",
       "?a"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Recoder(row.from, row.to).Convert(row.in), row.out)
        << row.from << " -> " << row.to << ": " << ::testing::PrintToString(row.in);
  }
}

TEST(Recoder, AnUnknownPairOrAMovedFromRecoderPassesTextUnchanged) {
  Recoder unknown("NO-SUCH-CHARSET", "GBK");
  EXPECT_FALSE(unknown.valid());
  EXPECT_EQ(unknown.Convert("\xFF"
                            "a"),
            "\xFF"
            "a");
  std::string out;
  EXPECT_FALSE(unknown.ConvertCharacter("a", &out));

  Recoder to_utf8("GBK", "UTF-8");
  Recoder moved = std::move(to_utf8);
  EXPECT_TRUE(moved.valid());
  EXPECT_FALSE(to_utf8.valid());  // NOLINT(bugprone-use-after-move): the emptied source
  EXPECT_EQ(moved.Convert("中"), "\xE4\xB8\xAD");
  to_utf8 = std::move(moved);
  EXPECT_EQ(to_utf8.Convert("中"), "\xE4\xB8\xAD");
}

}  // namespace
}  // namespace cnid
