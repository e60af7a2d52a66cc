#include "text/text_encoding.h"

#include <iconv.h>

#include <string>

#include "gtest/gtest.h"

namespace cnid::cli {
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

}  // namespace
}  // namespace cnid::cli
