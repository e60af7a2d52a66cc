#include "engine/text/charset_converter.h"

#include <cstdint>
#include <utility>

#include "engine/text/characters.h"

namespace cnid {

namespace {

/// The code point of the UTF-8 character that `utf8` starts with.
uint32_t FirstCodePoint(std::string_view utf8) {
  const auto lead = static_cast<uint8_t>(utf8[0]);
  size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (length > utf8.size()) return lead;
  uint32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) value = (value << 6) | (static_cast<uint8_t>(utf8[i]) & 0x3F);
  return value;
}

/// Whether a terminal shows the code point in two columns (East Asian Wide and
/// Fullwidth). The ranges cover what GBK can hold.
bool IsWide(uint32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
         (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
         (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
         (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE10 && cp <= 0xFE19) || (cp >= 0xFE30 && cp <= 0xFE6F) ||
         (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6) ||
         (cp >= 0x20000 && cp <= 0x3FFFD);
}

}  // namespace

CharsetConverter::CharsetConverter(const std::string& from, const std::string& to) {
  const std::string from_name = NormalizedCharsetName(from);
  const std::string to_name = NormalizedCharsetName(to);
  // GB18030 holds every GBK character with the same bytes.
  pass_through_ = IsGbkName(from_name) && (IsGbkName(to_name) || to_name == "GB18030");
  keep_width_ = IsGbkName(from_name);
  to_utf8_ = to_name == "UTF8";
  if (!pass_through_) recoder_ = Recoder(from, to);
}

CharsetConverter CharsetConverter::ToTerminal(const std::string& codeset) {
  return CharsetConverter(std::string(kProgramCharset), codeset);
}

CharsetConverter CharsetConverter::FromTerminal(const std::string& codeset) {
  return CharsetConverter(codeset, std::string(kProgramCharset));
}

void CharsetConverter::Convert(std::string_view in, std::string* out) {
  if (pass_through_) {
    out->append(in);
    return;
  }
  if (!held_.empty()) {
    // The held start of a character goes first; a copy only while something is held.
    std::string joined = std::exchange(held_, std::string());
    joined.append(in);
    held_ = joined.substr(ConvertCharacters(joined, out));
    return;
  }
  held_.assign(in.substr(ConvertCharacters(in, out)));
}

void CharsetConverter::Finish(std::string* out) {
  if (held_.empty()) return;
  AppendReplacement(held_.size(), out);
  held_.clear();
}

std::string CharsetConverter::ConvertWhole(std::string_view in) {
  std::string out;
  if (pass_through_) {
    // A GBK text may still end inside a character; the terminal must not wait for its rest.
    size_t complete = 0;
    while (complete < in.size()) {
      const Character character = FirstCharacter(in.substr(complete), TextEncoding::kGbk);
      if (character.kind == Character::Kind::kCutOff) break;
      complete += character.length;
    }
    out.assign(in.substr(0, complete));
    out.append(in.size() - complete, '?');
    return out;
  }
  const size_t used = ConvertCharacters(in, &out);
  if (used < in.size()) AppendReplacement(in.size() - used, &out);
  return out;
}

size_t CharsetConverter::ConvertCharacters(std::string_view text, std::string* out) {
  size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<uint8_t>(text[at]);
    if (byte < 0x80) {  // ASCII: the common case, and the whole of a progress update
      out->push_back(static_cast<char>(byte));
      ++at;
      continue;
    }
    const Character character = recoder_.FirstCharacter(text.substr(at));
    if (character.kind == Character::Kind::kCutOff) break;  // the caller holds the rest
    const size_t before = out->size();
    if (character.whole() && recoder_.ConvertCharacter(text.substr(at, character.length), out)) {
      // A two-byte GBK character shown in one column gets a space for its second.
      const std::string_view shown = std::string_view(*out).substr(before);
      const bool narrow = to_utf8_ ? !IsWide(FirstCodePoint(shown)) : shown.size() == 1;
      if (keep_width_ && character.length == 2 && narrow) out->push_back(' ');
    } else {
      AppendReplacement(character.length, out);
    }
    at += character.length;
  }
  return at;
}

void CharsetConverter::AppendReplacement(size_t length, std::string* out) const {
  out->append(keep_width_ ? length : 1, '?');
}

}  // namespace cnid
