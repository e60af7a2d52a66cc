#include "engine/text/characters.h"

#include <algorithm>
#include <cstring>

#include "engine/base/ascii.h"

namespace cnid {

namespace {

bool IsGbkLead(uint8_t byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsGbkTrail(uint8_t byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }
bool IsDigitByte(uint8_t byte) { return byte >= 0x30 && byte <= 0x39; }
bool IsUtf8Continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

constexpr Character Whole(size_t length) { return {Character::Kind::kWhole, length}; }
constexpr Character Broken(size_t length) { return {Character::Kind::kBroken, length}; }
constexpr Character CutOff(std::string_view text) {
  return {Character::Kind::kCutOff, text.size()};
}

Character FirstUtf8Character(std::string_view text) {
  const auto lead = static_cast<uint8_t>(text[0]);
  if (lead < 0x80) return Whole(1);
  size_t length = 0;
  // The allowed range of the second byte excludes overlong forms, surrogates and
  // code points beyond U+10FFFF.
  uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return Broken(1);
  }
  for (size_t i = 1; i < length; ++i) {
    if (i >= text.size()) return CutOff(text);
    const auto byte = static_cast<uint8_t>(text[i]);
    const bool fits = i == 1 ? byte >= low && byte <= high : IsUtf8Continuation(byte);
    // The bytes that began the character are one broken piece, as Unicode advises.
    if (!fits) return Broken(i);
  }
  return Whole(length);
}

/// Whether the four bytes (lead, digit, lead, digit) at the start of `text`
/// stand for a code point: the Basic Multilingual Plane from 81 30 81 30 on, the
/// supplementary planes from 90 30 81 30 on.
bool IsMappedFourByteForm(std::string_view text) {
  const auto byte = [text](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint32_t linear =
      (((byte(0) - 0x81U) * 10 + (byte(1) - 0x30U)) * 126 + (byte(2) - 0x81U)) * 10 +
      (byte(3) - 0x30U);
  constexpr uint32_t kLastBmp = 39419;              // 84 31 A4 39: U+FFFF
  constexpr uint32_t kFirstSupplementary = 189000;  // 90 30 81 30: U+10000
  constexpr uint32_t kLastSupplementary = kFirstSupplementary + 0xFFFFF;
  return linear <= kLastBmp || (linear >= kFirstSupplementary && linear <= kLastSupplementary);
}

/// GBK's characters, and with `four_byte_forms` GB18030's.
Character FirstGbkCharacter(std::string_view text, bool four_byte_forms) {
  const auto lead = static_cast<uint8_t>(text[0]);
  if (lead < 0x80) return Whole(1);
  if (!IsGbkLead(lead)) return Broken(1);
  if (text.size() < 2) return CutOff(text);
  const auto second = static_cast<uint8_t>(text[1]);
  if (four_byte_forms && IsDigitByte(second)) {
    if (text.size() < 3) return CutOff(text);
    if (!IsGbkLead(static_cast<uint8_t>(text[2]))) return Broken(1);
    if (text.size() < 4) return CutOff(text);
    if (!IsDigitByte(static_cast<uint8_t>(text[3]))) return Broken(1);
    // A four-byte form that stands for no code point is broken as a whole.
    return IsMappedFourByteForm(text) ? Whole(4) : Broken(4);
  }
  if (IsGbkTrail(second)) return Whole(2);
  // A lead byte alone: the byte after it (a line end, say) starts a character of its own.
  return Broken(1);
}

/// The bytes a person counts as one: a whole character, or a byte that starts none.
size_t CountedLength(std::string_view text, TextEncoding encoding) {
  const Character character = FirstCharacter(text, encoding);
  return character.whole() ? character.length : 1;
}

}  // namespace

const char* IconvName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return "UTF-8";
    case TextEncoding::kGbk:
      return "GBK";
    case TextEncoding::kGb18030:
      return "GB18030";
  }
  return "UTF-8";
}

std::string NormalizedCharsetName(std::string_view name) {
  std::string result;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    result += static_cast<char>(UpperCase(static_cast<uint8_t>(c)));
  }
  return result;
}

bool IsGbkName(std::string_view normalized) {
  return normalized == "GBK" || normalized == "CP936" || normalized == "MS936" ||
         normalized == "WINDOWS936";
}

std::optional<TextEncoding> EncodingOfCharset(std::string_view charset) {
  const std::string name = NormalizedCharsetName(charset);
  if (name == "UTF8") return TextEncoding::kUtf8;
  if (name == "GB18030") return TextEncoding::kGb18030;
  if (IsGbkName(name) || name == "GB2312" || name == "EUCCN") return TextEncoding::kGbk;
  return std::nullopt;
}

Character FirstCharacter(std::string_view text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return FirstUtf8Character(text);
    case TextEncoding::kGbk:
      return FirstGbkCharacter(text, false);
    case TextEncoding::kGb18030:
      return FirstGbkCharacter(text, true);
  }
  return Broken(1);
}

size_t CharacterLength(std::string_view text, TextEncoding encoding) {
  const Character character = FirstCharacter(text, encoding);
  return character.whole() ? character.length : 0;
}

std::string_view FirstCharacters(std::string_view text, size_t count, TextEncoding encoding) {
  size_t at = 0;
  for (size_t characters = 0; at < text.size() && characters < count; ++characters) {
    at += CountedLength(text.substr(at), encoding);
  }
  return text.substr(0, std::min(at, text.size()));
}

size_t CountCharacters(std::string_view text, TextEncoding encoding) {
  size_t characters = 0;
  for (size_t at = 0; at < text.size(); ++characters) {
    // ASCII, the whole of most lines, needs no walker.
    at += static_cast<uint8_t>(text[at]) < 0x80 ? 1 : CountedLength(text.substr(at), encoding);
  }
  return characters;
}

size_t FindInvalidSequence(std::string_view text, TextEncoding encoding) {
  for (size_t at = 0; at < text.size();) {
    if (static_cast<uint8_t>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const Character character = FirstCharacter(text.substr(at), encoding);
    if (!character.whole()) return at;
    at += character.length;
  }
  return std::string_view::npos;
}

std::string ReplaceInvalidSequences(std::string_view text, TextEncoding encoding) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const Character character = FirstCharacter(text, encoding);
    if (character.whole()) {
      out.append(text.substr(0, character.length));
      text.remove_prefix(character.length);
    } else {
      out += '?';
      text.remove_prefix(1);
    }
  }
  return out;
}

bool MakeReadable(std::string_view& text, TextEncoding encoding, std::string& replaced) {
  if (FindInvalidSequence(text, encoding) == std::string_view::npos) return true;
  replaced = ReplaceInvalidSequences(text, encoding);
  text = replaced;
  return false;
}

bool IsAscii(std::string_view text) {
  // Eight bytes at a time: a number's 18 bytes take two words and two bytes, and
  // the test runs once for every number judged.
  constexpr uint64_t kHighBits = 0x8080808080808080U;
  uint64_t any = 0;
  size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + at, 8);
    any |= word;
  }
  for (; at < text.size(); ++at) any |= static_cast<uint8_t>(text[at]);
  return (any & kHighBits) == 0;
}

}  // namespace cnid
