/*
 * Measures, trims, checks and converts text in UTF-8, GBK or GB18030. CharacterLength picks a
 * decoder for the encoding, which returns the byte length of the character that starts a view, or
 * 0 when the bytes there start none. FirstCharacters, CountCharacters, FindInvalidSequence and
 * ReplaceInvalidSequences walk text by these lengths. Recoder wraps an iconv descriptor and uses
 * the same lengths to step over a character that iconv rejects, writing "?" for it. MakeReadable
 * runs the check, and the replacement only when it is needed.
 */
#include "text/text_encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace cnid::cli {

namespace {

bool IsGbkLead(uint8_t byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsGbkTrail(uint8_t byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

/// The length of the valid UTF-8 character at the start of `text`; 0 when the
/// bytes there start none (overlong forms and surrogates included).
size_t Utf8CharacterLength(std::string_view text) {
  // The caller must pass a nonempty view, because byte(0) is read without a bounds check; the
  // callers in this file all do so.
  const auto byte = [text](size_t i) { return static_cast<uint8_t>(text[i]); };
  // A continuation byte is tested against the size, so a sequence cut short at the end yields 0
  // instead of a read past the view.
  const auto continuation = [&](size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
  const uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms; for example, C3 A9
  // gives 2.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;  // overlong
    if (lead == 0xED && byte(1) > 0x9F) return 0;  // surrogates
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;  // overlong
    if (lead == 0xF4 && byte(1) > 0x8F) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

/// The length of the valid GBK character at the start of `text`; 0 when none.
size_t GbkCharacterLength(std::string_view text) {
  const auto lead = static_cast<uint8_t>(text[0]);
  if (lead < 0x80) return 1;
  // For example, B0 A1 gives 2, while 81 30 gives 0 because 0x30 is no trail byte; that case falls
  // through to the four-byte form of GB18030.
  if (IsGbkLead(lead) && text.size() > 1 && IsGbkTrail(static_cast<uint8_t>(text[1]))) return 2;
  return 0;
}

bool IsDigitByte(uint8_t byte) { return byte >= 0x30 && byte <= 0x39; }

/// The length of the valid GB18030 character at the start of `text`; 0 when
/// none. Its one- and two-byte characters are GBK's; a four-byte one (lead,
/// digit, lead, digit) stands for a character of Unicode that GBK lacks, and only
/// the ranges that map to Unicode are characters.
size_t Gb18030CharacterLength(std::string_view text) {
  // A digit is never a GBK trail byte, so the two-byte test cannot take the first half of a
  // four-byte character.
  if (const size_t length = GbkCharacterLength(text); length != 0) return length;
  const auto byte = [text](size_t i) { return static_cast<uint8_t>(text[i]); };
  if (text.size() < 4 || !IsGbkLead(byte(0)) || !IsDigitByte(byte(1)) || !IsGbkLead(byte(2)) ||
      !IsDigitByte(byte(3))) {
    return 0;
  }
  // The four bytes as one linear index: the Basic Multilingual Plane from
  // 81 30 81 30 on, the supplementary planes from 90 30 81 30 on.
  const uint32_t linear =
      (((byte(0) - 0x81U) * 10 + (byte(1) - 0x30U)) * 126 + (byte(2) - 0x81U)) * 10 +
      (byte(3) - 0x30U);
  // Traced through the formula, 84 31 A4 39 is ((3*10+1)*126+35)*10+9 = 39419 and 90 30 81 30 is
  // (15*10*126)*10 = 189000.
  constexpr uint32_t kLastBmp = 39419;              // 84 31 A4 39: U+FFFF
  constexpr uint32_t kFirstSupplementary = 189000;  // 90 30 81 30: U+10000
  // 0xFFFFF more indices cover U+10000 through U+10FFFF.
  constexpr uint32_t kLastSupplementary = kFirstSupplementary + 0xFFFFF;
  const bool mapped =
      linear <= kLastBmp || (linear >= kFirstSupplementary && linear <= kLastSupplementary);
  return mapped ? 4 : 0;
}

}  // namespace

size_t CharacterLength(std::string_view text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return Utf8CharacterLength(text);
    case TextEncoding::kGbk:
      return GbkCharacterLength(text);
    case TextEncoding::kGb18030:
      return Gb18030CharacterLength(text);
  }
  return 0;
}

std::string_view FirstCharacters(std::string_view text, size_t count, TextEncoding encoding) {
  size_t at = 0;
  for (size_t characters = 0; at < text.size() && characters < count; ++characters) {
    // The max makes a byte that starts no character count as one character, so the loop always
    // moves forward.
    at += std::max<size_t>(1, CharacterLength(text.substr(at), encoding));
  }
  return text.substr(0, std::min(at, text.size()));
}

size_t CountCharacters(std::string_view text, TextEncoding encoding) {
  size_t characters = 0;
  // For example, UTF-8 "a\xFFb" counts 3.
  for (size_t at = 0; at < text.size();
       at += std::max<size_t>(1, CharacterLength(text.substr(at), encoding))) {
    ++characters;
  }
  return characters;
}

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

// The names are compared exactly, so only these spellings select UTF-8 or GB18030, and every other
// name gets GBK's lead-and-trail shape.
TextEncoding ShapeOfCharset(std::string_view name) {
  if (name == "UTF-8" || name == "UTF8") return TextEncoding::kUtf8;
  if (name == "GB18030") return TextEncoding::kGb18030;
  return TextEncoding::kGbk;
}

// iconv_open takes the target first; when it fails it returns (iconv_t)-1, which equals kInvalid,
// so valid() reports the failure.
Recoder::Recoder(std::string_view from, std::string_view to)
    : cd_(iconv_open(std::string(to).c_str(), std::string(from).c_str())),
      from_(ShapeOfCharset(from)) {}

Recoder::~Recoder() {
  if (valid()) iconv_close(cd_);
}

// The source is left holding kInvalid, so its destructor does not close the descriptor it handed
// over.
Recoder::Recoder(Recoder&& other) noexcept
    : cd_(std::exchange(other.cd_, kInvalid)), from_(other.from_) {}

Recoder& Recoder::operator=(Recoder&& other) noexcept {
  if (this != &other) {
    if (valid()) iconv_close(cd_);
    cd_ = std::exchange(other.cd_, kInvalid);
    from_ = other.from_;
  }
  return *this;
}

void Recoder::Convert(std::string_view in, std::string* out) {
  if (!valid()) {
    out->append(in);
    return;
  }
  // This resets the conversion state, so each text starts fresh.
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  char buffer[1024];
  while (!in.empty()) {
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char* dst = buffer;
    size_t dst_left = sizeof buffer;
    const size_t result = iconv(cd_, &src, &src_left, &dst, &dst_left);
    // errno is read before the append, which could change it.
    const int failure = result == static_cast<size_t>(-1) ? errno : 0;
    out->append(buffer, sizeof buffer - dst_left);
    // After E2BIG the output so far is kept and the input advanced, and the loop goes on with an
    // empty buffer.
    in.remove_prefix(in.size() - src_left);
    if (failure == EILSEQ || failure == EINVAL) {
      // A character the target cannot hold.
      *out += '?';
      // The source character is skipped, at least one byte and never past the end, so that iconv
      // can resume after it.
      in.remove_prefix(std::min(in.size(), std::max<size_t>(1, CharacterLength(in, from_))));
    }
  }
}

std::string Recoder::Convert(std::string_view in) {
  std::string out;
  Convert(in, &out);
  return out;
}

size_t FindInvalidSequence(std::string_view text, TextEncoding encoding) {
  for (size_t at = 0; at < text.size();) {
    // An ASCII byte is a whole character in all three encodings.
    if (static_cast<uint8_t>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const size_t length = CharacterLength(text.substr(at), encoding);
    if (length == 0) return at;
    at += length;
  }
  return std::string_view::npos;
}

std::string ReplaceInvalidSequences(std::string_view text, TextEncoding encoding) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const size_t length = CharacterLength(text, encoding);
    if (length == 0) {
      out += '?';
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return out;
}

bool MakeReadable(std::string_view& text, TextEncoding encoding, std::string& replaced) {
  if (FindInvalidSequence(text, encoding) == std::string_view::npos) return true;
  replaced = ReplaceInvalidSequences(text, encoding);
  // From here on `text` views `replaced`, so `replaced` must outlive it.
  text = replaced;
  return false;
}

bool IsAscii(std::string_view text) {
  uint8_t any = 0;
  // The OR has its high bit set exactly when some byte does.
  for (char byte : text) any |= static_cast<uint8_t>(byte);
  return any < 0x80;
}

}  // namespace cnid::cli
