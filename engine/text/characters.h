#ifndef CNID_TEXT_CHARACTERS_H_
#define CNID_TEXT_CHARACTERS_H_

// The characters of the three encodings the program reads and writes, found by
// one walker.
//
//  - UTF-8 as Unicode defines it: no overlong forms, no surrogates, nothing
//    beyond U+10FFFF.
//  - GBK: ASCII, and a lead byte 0x81..0xFE with a trail byte 0x40..0xFE (but
//    0x7F). The program's own texts are GBK bytes.
//  - GB18030, the superset of GBK that Windows writes: GBK's characters, and
//    four-byte ones (lead, digit, lead, digit) in the ranges that map to Unicode.
//
// A byte that starts no character, or a character that breaks off, is a broken
// piece; a text that ends inside a character is cut off, and a reader that gets
// its text in pieces waits for the rest.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cnid {

enum class TextEncoding : uint8_t { kUtf8, kGbk, kGb18030 };

/// The iconv name of the program's own character set.
inline constexpr std::string_view kProgramCharset = "GBK";

/// The iconv name of `encoding`.
const char* IconvName(TextEncoding encoding);

/// The encoding whose characters the character set named `charset` has (any
/// spelling of the name: "utf8", "UTF-8"; GB2312 and EUC-CN have GBK's shape);
/// none for a character set of another shape.
std::optional<TextEncoding> EncodingOfCharset(std::string_view charset);

/// `name` in upper case without "-" and "_": "utf-8", "UTF8" and "utf_8" compare equal.
std::string NormalizedCharsetName(std::string_view name);

/// Whether the normalized `name` is GBK or one of its aliases (CP936): the
/// program's own bytes.
bool IsGbkName(std::string_view normalized);

/// What the bytes at the start of a text are.
struct Character {
  enum class Kind : uint8_t {
    kWhole,   // a character of `length` bytes
    kBroken,  // `length` bytes that start no character, or begin one that breaks off
    kCutOff,  // the text ends inside a character: its `length` bytes wait for the rest
  };
  Kind kind;
  size_t length;

  bool whole() const { return kind == Kind::kWhole; }
};

/// The character at the start of `text`, which is not empty.
Character FirstCharacter(std::string_view text, TextEncoding encoding);

/// The length of the character of `encoding` that starts `text`; 0 when the
/// bytes there start none.
size_t CharacterLength(std::string_view text, TextEncoding encoding);

/// The first `count` characters of `text`, valid text of `encoding`.
std::string_view FirstCharacters(std::string_view text, size_t count, TextEncoding encoding);

/// How many characters of `encoding` `text` holds, each byte that begins none
/// counting as one: the length a person sees.
size_t CountCharacters(std::string_view text, TextEncoding encoding);

/// The offset of the first byte of `text` that is not part of a valid character
/// of `encoding`; npos when the text is valid throughout.
size_t FindInvalidSequence(std::string_view text, TextEncoding encoding);

/// `text` with every byte that is not part of a valid character replaced by "?",
/// as a terminal in that character set hands typed text on.
std::string ReplaceInvalidSequences(std::string_view text, TextEncoding encoding);

/// Whether `text` is valid text of `encoding`; when it is not, `text` becomes the
/// copy of it in `replaced` with every stray byte as "?", as ReplaceInvalidSequences.
bool MakeReadable(std::string_view& text, TextEncoding encoding, std::string& replaced);

/// True when `text` holds only ASCII bytes, which read the same in every
/// character set the program knows.
bool IsAscii(std::string_view text);

}  // namespace cnid

#endif  // CNID_TEXT_CHARACTERS_H_
