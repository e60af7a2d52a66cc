/*
 * Checks and converts text in UTF-8 or GBK. Character-length helpers decide where a valid
 * character ends, and FindInvalidSequence and ReplaceInvalidSequences walk text with them. Recoder
 * owns an iconv descriptor, resets it at each Convert and puts '?' for each character the target
 * cannot hold. A descriptor that failed to open makes Convert copy its input unchanged.
 */
#include "cli/text_encoding.h"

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
  const auto byte = [text](size_t i) { return static_cast<uint8_t>(text[i]); };
  // Bounds are checked here, so a character cut off at the end of text gives 0 rather than a read
  // past its end.
  const auto continuation = [&](size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
  // text must not be empty; every caller passes at least one byte.
  const uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  // Leads 0x80 to 0xC1 reach the final 0, since they are continuation bytes or overlong two-byte
  // leads.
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
  // Like the UTF-8 case, this needs at least one byte; a lead without a valid second byte gives 0.
  const auto lead = static_cast<uint8_t>(text[0]);
  if (lead < 0x80) return 1;
  if (IsGbkLead(lead) && text.size() > 1 && IsGbkTrail(static_cast<uint8_t>(text[1]))) return 2;
  return 0;
}

size_t CharacterLengthIn(std::string_view text, TextEncoding encoding) {
  return encoding == TextEncoding::kUtf8 ? Utf8CharacterLength(text) : GbkCharacterLength(text);
}

}  // namespace

const char* IconvName(TextEncoding encoding) {
  return encoding == TextEncoding::kUtf8 ? "UTF-8" : "GBK";
}

Recoder::Recoder(std::string_view from, std::string_view to)
    : cd_(iconv_open(std::string(to).c_str(), std::string(from).c_str())),
      from_utf8_(from == "UTF-8") {}

Recoder::~Recoder() {
  if (valid()) iconv_close(cd_);
}

// The moved-from object keeps kInvalid, so its destructor closes nothing.
Recoder::Recoder(Recoder&& other) noexcept
    : cd_(std::exchange(other.cd_, kInvalid)), from_utf8_(other.from_utf8_) {}

Recoder& Recoder::operator=(Recoder&& other) noexcept {
  if (this != &other) {
    if (valid()) iconv_close(cd_);
    cd_ = std::exchange(other.cd_, kInvalid);
    from_utf8_ = other.from_utf8_;
  }
  return *this;
}

size_t Recoder::CharacterLength(std::string_view in) const {
  const size_t length = from_utf8_ ? Utf8CharacterLength(in) : GbkCharacterLength(in);
  // A valid source character that the target lacks is skipped whole; an invalid byte counts as
  // one, so Convert always moves forward.
  return length == 0 ? 1 : length;
}

void Recoder::Convert(std::string_view in, std::string* out) {
  if (!valid()) {
    out->append(in);
    return;
  }
  // Clears any shift state left by an earlier conversion.
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  char buffer[1024];
  while (!in.empty()) {
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char* dst = buffer;
    size_t dst_left = sizeof buffer;
    const size_t result = iconv(cd_, &src, &src_left, &dst, &dst_left);
    // errno is read at once, before append can change it. E2BIG only means the buffer filled, and
    // the loop goes on from where iconv stopped.
    const int failure = result == static_cast<size_t>(-1) ? errno : 0;
    out->append(buffer, sizeof buffer - dst_left);
    in.remove_prefix(in.size() - src_left);
    // EINVAL is an incomplete character at the end of input; like EILSEQ it becomes one '?' and is
    // skipped.
    if (failure == EILSEQ || failure == EINVAL) {
      // A character the target cannot hold.
      *out += '?';
      in.remove_prefix(std::min(in.size(), CharacterLength(in)));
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
    // ASCII bytes are always valid in both encodings and need no length check.
    if (static_cast<uint8_t>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const size_t length = CharacterLengthIn(text.substr(at), encoding);
    if (length == 0) return at;
    at += length;
  }
  return std::string_view::npos;
}

std::string ReplaceInvalidSequences(std::string_view text, TextEncoding encoding) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const size_t length = CharacterLengthIn(text, encoding);
    if (length == 0) {
      // Each invalid byte becomes one '?', and decoding starts again at the next byte.
      out += '?';
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return out;
}

bool IsAscii(std::string_view text) {
  uint8_t any = 0;
  // The OR has its top bit set exactly when some byte is 0x80 or above; empty text leaves 0 and
  // counts as ASCII.
  for (char byte : text) any |= static_cast<uint8_t>(byte);
  return any < 0x80;
}

}  // namespace cnid::cli
