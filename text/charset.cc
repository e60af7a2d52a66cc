#include "text/charset.h"

#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <utility>

namespace cnid {

namespace {

const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);

/// One conversion of a few bytes from the initial shift state into a small buffer,
/// as both the character conversion and the test for an incomplete character need.
class FreshConversion {
 public:
  FreshConversion(iconv_t cd, std::string_view in) : src_left_(in.size()) {
    char* src = const_cast<char*>(in.data());
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    failed_ = iconv(cd, &src, &src_left_, &dst_, &dst_left_) == static_cast<size_t>(-1);
    error_ = failed_ ? errno : 0;
  }
  FreshConversion(const FreshConversion&) = delete;
  FreshConversion& operator=(const FreshConversion&) = delete;

  /// True when iconv failed; error() is then its errno.
  bool failed() const { return failed_; }
  int error() const { return error_; }
  /// True when every input byte was taken.
  bool whole() const { return src_left_ == 0; }
  /// Writes the sequence that returns a stateful target to its initial state.
  bool ReturnToInitialState(iconv_t cd) {
    return iconv(cd, nullptr, nullptr, &dst_, &dst_left_) != static_cast<size_t>(-1);
  }
  void AppendTo(std::string* out) const {
    out->append(buffer_, static_cast<size_t>(dst_ - buffer_));
  }

 private:
  char buffer_[32] = {};
  char* dst_ = buffer_;
  size_t dst_left_ = sizeof buffer_;
  size_t src_left_;
  bool failed_ = false;
  int error_ = 0;
};

/// `name` in upper case without "-" and "_": "utf-8", "UTF8" and "utf_8" compare equal.
std::string Normalized(std::string_view name) {
  std::string result;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    result += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return result;
}

bool IsAsciiName(const std::string& normalized) {
  return normalized == "ANSIX3.41968" || normalized == "ASCII" || normalized == "USASCII" ||
         normalized == "646";
}

/// GBK and its alias CP936: the program's own bytes.
bool IsGbkName(const std::string& normalized) {
  return normalized == "GBK" || normalized == "CP936" || normalized == "MS936" ||
         normalized == "WINDOWS936";
}

/// The codeset part of a locale name such as "zh_CN.GBK@euro": "GBK".
std::string CodesetOfLocaleName(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  name.remove_prefix(dot + 1);
  return std::string(name.substr(0, name.find('@')));
}

/// The locale name that LC_CTYPE takes from the environment.
std::string EnvironmentCtypeName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

bool IsTrailByte(uint8_t byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }
bool IsLeadByte(uint8_t byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsGb18030Digit(uint8_t byte) { return byte >= 0x30 && byte <= 0x39; }
bool IsUtf8Continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

size_t GbkLength(std::string_view text, bool four_byte_forms, bool* valid) {
  const auto lead = static_cast<uint8_t>(text[0]);
  *valid = true;
  if (lead < 0x80) return 1;
  if (lead == 0x80) return 1;  // the euro sign of code page 936
  if (!IsLeadByte(lead)) {
    *valid = false;
    return 1;
  }
  if (text.size() < 2) return 0;
  const auto second = static_cast<uint8_t>(text[1]);
  if (four_byte_forms && IsGb18030Digit(second)) {
    if (text.size() < 3) return 0;
    if (IsLeadByte(static_cast<uint8_t>(text[2]))) {
      if (text.size() < 4) return 0;
      if (IsGb18030Digit(static_cast<uint8_t>(text[3]))) return 4;
    }
    *valid = false;
    return 1;
  }
  if (IsTrailByte(second)) return 2;
  // A lead byte alone: the byte after it (a line end, say) starts a character of its own.
  *valid = false;
  return 1;
}

size_t Utf8Length(std::string_view text, bool* valid) {
  const auto lead = static_cast<uint8_t>(text[0]);
  *valid = true;
  size_t length = 0;
  // The allowed range of the second byte excludes overlong forms and surrogates.
  uint8_t low = 0x80, high = 0xBF;
  if (lead < 0x80) return 1;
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
    *valid = false;
    return 1;
  }
  for (size_t i = 1; i < length; ++i) {
    if (i >= text.size()) return 0;
    const auto byte = static_cast<uint8_t>(text[i]);
    const bool fits = i == 1 ? byte >= low && byte <= high : IsUtf8Continuation(byte);
    if (!fits) {
      // The bytes that began the character are one broken piece, as Unicode advises.
      *valid = false;
      return i;
    }
  }
  return length;
}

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

std::string LocaleCodeset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  std::string codeset;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    codeset = nl_langinfo(CODESET);
  } else {
    // The locale is not installed: its name still says what the terminal shows.
    codeset = CodesetOfLocaleName(EnvironmentCtypeName());
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  if (codeset.empty() || IsAsciiName(Normalized(codeset))) return "UTF-8";
  return codeset;
}

CharsetShape ShapeOf(std::string_view codeset) {
  const std::string name = Normalized(codeset);
  if (name == "UTF8") return CharsetShape::kUtf8;
  if (name == "GB18030") return CharsetShape::kGb18030;
  if (IsGbkName(name) || name == "GB2312" || name == "EUCCN") return CharsetShape::kGbk;
  return CharsetShape::kOther;
}

IconvHandle::IconvHandle(const std::string& from, const std::string& to)
    : cd_(iconv_open(to.c_str(), from.c_str())) {}

IconvHandle::~IconvHandle() {
  if (cd_ != kNoHandle) iconv_close(cd_);
}

IconvHandle::IconvHandle(IconvHandle&& other) noexcept : cd_(std::exchange(other.cd_, kNoHandle)) {}

IconvHandle& IconvHandle::operator=(IconvHandle&& other) noexcept {
  if (this != &other) {
    if (cd_ != kNoHandle) iconv_close(cd_);
    cd_ = std::exchange(other.cd_, kNoHandle);
  }
  return *this;
}

bool IconvHandle::ConvertCharacter(std::string_view in, std::string* out) {
  if (cd_ == kNoHandle) return false;
  FreshConversion conversion(cd_, in);
  if (conversion.failed() || !conversion.whole()) return false;
  // A stateful target character set returns to its initial state after each character.
  if (!conversion.ReturnToInitialState(cd_)) return false;
  conversion.AppendTo(out);
  return true;
}

bool IconvHandle::IsIncomplete(std::string_view in) {
  if (cd_ == kNoHandle) return false;
  const FreshConversion conversion(cd_, in);
  return conversion.failed() && conversion.error() == EINVAL;
}

CharsetConverter::CharsetConverter(const std::string& from, const std::string& to)
    : from_shape_(ShapeOf(from)) {
  const std::string from_name = Normalized(from), to_name = Normalized(to);
  // GB18030 holds every GBK character with the same bytes.
  pass_through_ = from_name == to_name || (IsGbkName(from_name) && IsGbkName(to_name)) ||
                  (IsGbkName(from_name) && to_name == "GB18030");
  keep_width_ = IsGbkName(from_name);
  to_utf8_ = to_name == "UTF8";
  if (!pass_through_) handle_ = IconvHandle(from, to);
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
    bool valid = true;
    while (complete < in.size()) {
      const size_t length =
          GbkLength(in.substr(complete), from_shape_ == CharsetShape::kGb18030, &valid);
      if (length == 0) break;
      complete += length;
    }
    out.assign(in.substr(0, complete));
    out.append(in.size() - complete, '?');
    return out;
  }
  const size_t used = ConvertCharacters(in, &out);
  if (used < in.size()) AppendReplacement(in.size() - used, &out);
  return out;
}

size_t CharsetConverter::CharacterLength(std::string_view text, bool* valid) {
  switch (from_shape_) {
    case CharsetShape::kUtf8:
      return Utf8Length(text, valid);
    case CharsetShape::kGbk:
      return GbkLength(text, false, valid);
    case CharsetShape::kGb18030:
      return GbkLength(text, true, valid);
    case CharsetShape::kOther:
      break;
  }
  *valid = true;
  if (static_cast<uint8_t>(text[0]) < 0x80) return 1;
  // Let iconv say where the character ends; a byte it rejects stands alone.
  for (size_t length = 1; length <= 4; ++length) {
    if (length > text.size()) return 0;
    if (!handle_.IsIncomplete(text.substr(0, length))) return length;
  }
  *valid = false;
  return 1;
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
    bool valid = true;
    const size_t length = CharacterLength(text.substr(at), &valid);
    if (length == 0) break;  // cut off: the caller holds the rest
    const std::string_view character = text.substr(at, length);
    const size_t before = out->size();
    if (valid && handle_.ConvertCharacter(character, out)) {
      // A two-byte GBK character shown in one column gets a space for its second.
      const std::string_view shown = std::string_view(*out).substr(before);
      const bool narrow = to_utf8_ ? !IsWide(FirstCodePoint(shown)) : shown.size() == 1;
      if (keep_width_ && length == 2 && narrow) out->push_back(' ');
    } else {
      AppendReplacement(length, out);
    }
    at += length;
  }
  return at;
}

void CharsetConverter::AppendReplacement(size_t length, std::string* out) const {
  out->append(keep_width_ ? length : 1, '?');
}

}  // namespace cnid
