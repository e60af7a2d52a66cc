#include "engine/text/charset_converter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>

namespace cnid {
namespace {

// Chinese literals in this file are GBK bytes (the build converts them); the
// terminal's UTF-8 bytes are written out as escapes.
const std::string kZhongUtf8 = "\xE4\xB8\xAD";             // "中"
const std::string kWenUtf8 = "\xE6\x96\x87";               // "文"
const std::string kGrinningFaceUtf8 = "\xF0\x9F\x98\x80";  // an emoji that GBK cannot hold

std::string ToUtf8(std::string_view gbk) {
  return CharsetConverter::ToTerminal("UTF-8").ConvertWhole(gbk);
}

std::string FromUtf8(std::string_view utf8) {
  return CharsetConverter::FromTerminal("UTF-8").ConvertWhole(utf8);
}

TEST(Charset, GbkToUtf8WithWidthKeepingReplacements) {
  struct Case {
    std::string gbk;
    std::string utf8;
  } cases[] = {
      {"中文", kZhongUtf8 + kWenUtf8},
      {"Runtime error 101\r\n", "Runtime error 101\r\n"},
      {"：", "\xEF\xBC\x9A"},  // full-width colon: two columns as it is
      {"α", "\xCE\xB1 "},      // Greek is one column wide: a space keeps the second
      {"·", "\xC2\xB7 "},
      {"\x80", "\xE2\x82\xAC"},  // the euro sign of code page 936, one byte and one column
      {"\xFF", "?"},             // no GBK character starts with 0xFF
      {"\xD6\n", "?\n"},         // a lead byte alone never swallows the line end after it
      {"a\xD6", "a?"},           // nor is the end of the text lost
      {"\x81\x7F", "?\x7F"},     // 0x7F is no trail byte
  };
  for (const Case& c : cases) EXPECT_EQ(ToUtf8(c.gbk), c.utf8) << c.gbk;
}

TEST(Charset, Utf8ToGbkWithReplacements) {
  struct Case {
    std::string utf8;
    std::string gbk;
  } cases[] = {
      {kZhongUtf8 + kWenUtf8 + "1", "中文1"},
      {kGrinningFaceUtf8, "?"},  // one "?" for a character GBK cannot hold
      {"a" + kGrinningFaceUtf8 + "b", "a?b"},
      {"\xFF", "?"},            // never valid in UTF-8
      {"\xE4\x41", "?A"},       // a sequence broken off by an ASCII byte
      {"\xC0\xAF", "??"},       // an overlong form: two invalid bytes
      {"\xED\xA0\x80", "???"},  // a surrogate
      {"\xE4\xB8\n", "?\n"},    // the line end survives
  };
  for (const Case& c : cases) EXPECT_EQ(FromUtf8(c.utf8), c.gbk) << c.utf8;
}

TEST(Charset, CharacterCutBetweenPiecesIsHeldForTheNext) {
  CharsetConverter to_terminal = CharsetConverter::ToTerminal("UTF-8");
  std::string out;
  to_terminal.Convert("a\xD6", &out);
  EXPECT_EQ(out, "a");
  EXPECT_TRUE(to_terminal.holding());
  to_terminal.Convert(
      "\xD0"
      "b",
      &out);
  EXPECT_EQ(out, "a" + kZhongUtf8 + "b");
  EXPECT_FALSE(to_terminal.holding());

  // A held piece that is never completed becomes its replacement on Finish.
  to_terminal.Convert("\xD6", &out);
  to_terminal.Finish(&out);
  EXPECT_EQ(out, "a" + kZhongUtf8 + "b?");

  // Typed input arrives byte by byte.
  CharsetConverter from_terminal = CharsetConverter::FromTerminal("UTF-8");
  std::string gbk;
  for (char byte : kZhongUtf8) from_terminal.Convert(std::string(1, byte), &gbk);
  EXPECT_EQ(gbk, "中");
  from_terminal.Convert("\xE4", &gbk);
  from_terminal.Convert("\n", &gbk);
  EXPECT_EQ(gbk, "中?\n");

  // However the text is cut, the result is that of the whole text.
  const std::string typed =
      kZhongUtf8 + "\xE4\xB8" + kGrinningFaceUtf8 + "a\xF0\x9F" + kWenUtf8 + "\n";
  const std::string whole = FromUtf8(typed);
  EXPECT_EQ(whole, "中??a?文\n");
  for (size_t piece = 1; piece <= 5; ++piece) {
    CharsetConverter converter = CharsetConverter::FromTerminal("UTF-8");
    std::string pieces;
    for (size_t at = 0; at < typed.size(); at += piece) {
      converter.Convert(typed.substr(at, piece), &pieces);
    }
    converter.Finish(&pieces);
    EXPECT_EQ(pieces, whole) << "pieces of " << piece;
  }
}

TEST(Charset, GbkTerminalsPassBytesThrough) {
  for (const char* codeset : {"GBK", "gbk", "CP936", "GB18030"}) {
    CharsetConverter to_terminal = CharsetConverter::ToTerminal(codeset);
    EXPECT_TRUE(to_terminal.passes_through()) << codeset;
    std::string out;
    to_terminal.Convert("中\xFF\xD6", &out);
    EXPECT_EQ(out, "中\xFF\xD6") << codeset;
    // A whole text shown at once never leaves the terminal waiting for a trail byte.
    EXPECT_EQ(to_terminal.ConvertWhole("中\xD6"), "中?") << codeset;
  }
  // Typed GB18030 may hold four-byte characters that GBK has not.
  CharsetConverter from_gb18030 = CharsetConverter::FromTerminal("GB18030");
  EXPECT_FALSE(from_gb18030.passes_through());
  EXPECT_EQ(from_gb18030.ConvertWhole("中\x94\x39\xFC\x36"
                                      "a"),
            "中?a");
}

TEST(Charset, TerminalsThatCannotShowChineseGetOneQuestionMarkPerByte) {
  EXPECT_EQ(CharsetConverter::ToTerminal("ISO-8859-1").ConvertWhole("中a"), "??a");
  EXPECT_EQ(CharsetConverter::ToTerminal("ISO-8859-1").ConvertWhole("·1"), "\xB7 1");
  EXPECT_EQ(CharsetConverter::ToTerminal("ANSI_X3.4-1968").ConvertWhole("号码：1"), "??????1");
  // Latin-1 typed input: "é" is in GBK (a pinyin letter), "ß" is not.
  EXPECT_EQ(CharsetConverter::FromTerminal("ISO-8859-1")
                .ConvertWhole("\xE9\xDF"
                              "a"),
            "\xA8\xA6?a");
}

TEST(Charset, EveryGbkCharacterTakesTwoColumnsInAUtf8Terminal) {
  // The C library's own character widths judge the converted text.
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = previous != nullptr ? previous : "C";
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  CharsetConverter to_terminal = CharsetConverter::ToTerminal("UTF-8");
  int wrong = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string gbk{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string utf8 = to_terminal.ConvertWhole(gbk);
      std::mbstate_t state{};
      int columns = 0;
      for (size_t at = 0; at < utf8.size();) {
        wchar_t wide = 0;
        const size_t length = std::mbrtowc(&wide, utf8.data() + at, utf8.size() - at, &state);
        if (length == 0 || length > utf8.size() - at) {
          columns = -100;
          break;
        }
        const int width = wcwidth(wide);
        // Private-use and unassigned code points have no width of their own in
        // the C library; a terminal shows them in one column.
        columns += width < 0 ? 1 : width;
        at += length;
      }
      if (columns != 2 && ++wrong <= 5) {
        ADD_FAILURE() << std::hex << lead << trail << ": " << columns;
      }
    }
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace cnid
