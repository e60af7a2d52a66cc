#include "engine/text/characters.h"

#include <iconv.h>

#include <string>

#include "gtest/gtest.h"

namespace cnid {
namespace {

/// Whether iconv converts the whole of `bytes` from GB18030.
bool IconvReadsGb18030(const std::string& bytes) {
  const iconv_t cd = iconv_open("UTF-8", "GB18030");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in = bytes;
  char out[64];
  char* src = in.data();
  size_t src_left = in.size();
  char* dst = out;
  size_t dst_left = sizeof out;
  const bool converted = iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<size_t>(-1) &&
                         iconv(cd, nullptr, nullptr, &dst, &dst_left) != static_cast<size_t>(-1);
  iconv_close(cd);
  return converted && src_left == 0;
}

// GB18030 text is GBK's one- and two-byte characters and the four-byte ones in the
// ranges that map to Unicode, exactly what iconv converts.
TEST(TextEncoding, Gb18030CharactersAreThoseIconvReads) {
  const struct {
    std::string bytes;
    size_t length;  // 0: no character
  } rows[] = {
      {"7", 1},
      {"\x81\x40", 2},
      {"\xFE\xFE", 2},
      {"\x81\x30\x81\x30", 4},  // U+0080, the first four-byte character
      {"\x84\x31\xA4\x39", 4},  // U+FFFF
      {"\x84\x31\xA5\x30", 0},  // beyond the Basic Multilingual Plane's range
      {"\x90\x30\x81\x30", 4},  // U+10000
      {"\xE3\x32\x9A\x35", 4},  // U+10FFFF
      {"\xE3\x32\x9A\x36", 0},
      {"\x80", 0},
      {"\xFF", 0},
      {"\x81\x7F", 0},
      {"\x81\x30", 0},  // a four-byte character cut short
      {"\x81\x30\x81", 0},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(CharacterLength(row.bytes, TextEncoding::kGb18030), row.length)
        << ::testing::PrintToString(row.bytes);
    EXPECT_EQ(IconvReadsGb18030(row.bytes), row.length == row.bytes.size())
        << ::testing::PrintToString(row.bytes);
  }
}

// The walker's verdict on the bytes at the start of a text: a whole character, a
// broken piece (as long as Unicode's maximal subpart, so that a converter puts one
// replacement for it), or a character cut off by the end of the text.
TEST(Characters, FirstCharacterTellsWholeBrokenAndCutOff) {
  using Kind = Character::Kind;
  const struct {
    std::string bytes;
    TextEncoding encoding;
    Kind kind;
    size_t length;
  } rows[] = {
      {"a\xE4", TextEncoding::kUtf8, Kind::kWhole, 1},
      {"\xE4\xB8\xAD!", TextEncoding::kUtf8, Kind::kWhole, 3},
      {"\xF0\x9F\x98\x80", TextEncoding::kUtf8, Kind::kWhole, 4},
      {"\xE4\xB8", TextEncoding::kUtf8, Kind::kCutOff, 2},
      {"\xE4\xB8"
       "A",
       TextEncoding::kUtf8, Kind::kBroken, 2},
      {"\xC0\xAF", TextEncoding::kUtf8, Kind::kBroken, 1},          // overlong
      {"\xED\xA0\x80", TextEncoding::kUtf8, Kind::kBroken, 1},      // a surrogate
      {"\xF4\x90\x80\x80", TextEncoding::kUtf8, Kind::kBroken, 1},  // beyond U+10FFFF
      {"\x80", TextEncoding::kUtf8, Kind::kBroken, 1},
      {"\xD6\xD0", TextEncoding::kGbk, Kind::kWhole, 2},
      {"\x81\x5C", TextEncoding::kGbk, Kind::kWhole, 2},  // a trail byte that reads as "\\"
      {"\xD6", TextEncoding::kGbk, Kind::kCutOff, 1},
      {"\xD6\n", TextEncoding::kGbk, Kind::kBroken, 1},
      {"\x81\x7F", TextEncoding::kGbk, Kind::kBroken, 1},
      {"\x80", TextEncoding::kGbk, Kind::kBroken, 1},
      {"\xFF", TextEncoding::kGbk, Kind::kBroken, 1},
      {"\x81\x30\x81\x30", TextEncoding::kGbk, Kind::kBroken, 1},  // GBK has no four-byte forms
      {"\x81\x30\x81\x30", TextEncoding::kGb18030, Kind::kWhole, 4},
      {"\x84\x31\xA5\x30", TextEncoding::kGb18030, Kind::kBroken, 4},  // no code point
      {"\x81\x30\x81", TextEncoding::kGb18030, Kind::kCutOff, 3},
      {"\x81\x30"
       "A",
       TextEncoding::kGb18030, Kind::kBroken, 1},
      {"\x81\x30\x81"
       "A",
       TextEncoding::kGb18030, Kind::kBroken, 1},
  };
  for (const auto& row : rows) {
    const Character character = FirstCharacter(row.bytes, row.encoding);
    EXPECT_EQ(character.kind, row.kind) << ::testing::PrintToString(row.bytes);
    EXPECT_EQ(character.length, row.length) << ::testing::PrintToString(row.bytes);
  }
}

// A person counts a whole character as one, and every byte that starts none.
TEST(Characters, CountingAndRepairingGoByWholeCharacters) {
  const struct {
    std::string bytes;
    TextEncoding encoding;
    size_t characters;
    size_t first_invalid;
    std::string repaired;
  } rows[] = {
      {"11010519491231002X", TextEncoding::kUtf8, 18, std::string::npos, "11010519491231002X"},
      {"\xE4\xB8\xAD"
       "1",
       TextEncoding::kUtf8, 2, std::string::npos,
       "\xE4\xB8\xAD"
       "1"},
      {"1\xE4\xB8"
       "A",
       TextEncoding::kUtf8, 4, 1, "1??A"},
      {"\xD6\xD0\x80\xD6", TextEncoding::kGbk, 3, 2, "\xD6\xD0??"},
      {"\x84\x31\xA5\x30", TextEncoding::kGb18030, 4, 0, "?1?0"},
  };
  for (const auto& row : rows) {
    const std::string printed = ::testing::PrintToString(row.bytes);
    EXPECT_EQ(CountCharacters(row.bytes, row.encoding), row.characters) << printed;
    EXPECT_EQ(FindInvalidSequence(row.bytes, row.encoding), row.first_invalid) << printed;
    EXPECT_EQ(ReplaceInvalidSequences(row.bytes, row.encoding), row.repaired) << printed;
  }
  EXPECT_EQ(FirstCharacters("\xE4\xB8\xAD\xE6\x96\x87x", 2, TextEncoding::kUtf8),
            "\xE4\xB8\xAD\xE6\x96\x87");
}

// A byte of 0x80 or above anywhere, in a whole word of eight or in the bytes
// after the last one, makes a text other than ASCII; 0x7F does not.
TEST(Characters, AsciiIsEveryByteBelow0x80) {
  for (size_t length = 0; length <= 25; ++length) {
    const std::string ascii(length, '\x7F');
    EXPECT_TRUE(IsAscii(ascii)) << length;
    for (size_t at = 0; at < length; ++at) {
      for (const char high : {'\x80', '\xFF'}) {
        std::string text = ascii;
        text[at] = high;
        EXPECT_FALSE(IsAscii(text)) << length << " " << at;
      }
    }
  }
  // Bytes outside the view are not read.
  const std::string number = "11010519491231002X\xE4";
  EXPECT_TRUE(IsAscii(std::string_view(number).substr(0, 18)));
}

TEST(Characters, CharsetNamesInAnySpelling) {
  EXPECT_EQ(EncodingOfCharset("utf8"), TextEncoding::kUtf8);
  EXPECT_EQ(EncodingOfCharset("UTF-8"), TextEncoding::kUtf8);
  EXPECT_EQ(EncodingOfCharset("gb18030"), TextEncoding::kGb18030);
  EXPECT_EQ(EncodingOfCharset("CP936"), TextEncoding::kGbk);
  EXPECT_EQ(EncodingOfCharset("EUC-CN"), TextEncoding::kGbk);
  EXPECT_EQ(EncodingOfCharset("ISO-8859-1"), std::nullopt);
}

}  // namespace
}  // namespace cnid
