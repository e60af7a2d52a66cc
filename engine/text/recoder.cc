#include "engine/text/recoder.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace cnid {

/// The iconv conversion descriptor, closed with its owner.
struct Recoder::Descriptor {
  explicit Descriptor(iconv_t descriptor) : cd(descriptor) {}
  ~Descriptor() { iconv_close(cd); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  iconv_t cd;
};

namespace {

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

}  // namespace

Recoder::Recoder() = default;

Recoder::Recoder(std::string_view from, std::string_view to) : source_(EncodingOfCharset(from)) {
  const iconv_t cd = iconv_open(std::string(to).c_str(), std::string(from).c_str());
  if (cd != reinterpret_cast<iconv_t>(-1)) descriptor_ = std::make_unique<Descriptor>(cd);
}

Recoder::~Recoder() = default;
Recoder::Recoder(Recoder&& other) noexcept = default;
Recoder& Recoder::operator=(Recoder&& other) noexcept = default;

void Recoder::Convert(std::string_view in, std::string* out) {
  if (!valid()) {
    out->append(in);
    return;
  }
  const iconv_t cd = descriptor_->cd;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buffer[1024];
  while (!in.empty()) {
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char* dst = buffer;
    size_t dst_left = sizeof buffer;
    const size_t result = iconv(cd, &src, &src_left, &dst, &dst_left);
    const int failure = result == static_cast<size_t>(-1) ? errno : 0;
    out->append(buffer, sizeof buffer - dst_left);
    in.remove_prefix(in.size() - src_left);
    if (failure == EILSEQ || failure == EINVAL) {
      // A character the target cannot hold, or a byte that is none.
      *out += '?';
      const Character skipped = FirstCharacter(in);
      in.remove_prefix(std::min(in.size(), skipped.whole() ? skipped.length : 1));
    }
  }
}

std::string Recoder::Convert(std::string_view in) {
  std::string out;
  Convert(in, &out);
  return out;
}

bool Recoder::ConvertCharacter(std::string_view in, std::string* out) {
  if (!valid()) return false;
  FreshConversion conversion(descriptor_->cd, in);
  if (conversion.failed() || !conversion.whole()) return false;
  // A stateful target character set returns to its initial state after each character.
  if (!conversion.ReturnToInitialState(descriptor_->cd)) return false;
  conversion.AppendTo(out);
  return true;
}

bool Recoder::IsIncomplete(std::string_view in) {
  if (!valid()) return false;
  const FreshConversion conversion(descriptor_->cd, in);
  return conversion.failed() && conversion.error() == EINVAL;
}

Character Recoder::FirstCharacter(std::string_view text) {
  const auto lead = static_cast<uint8_t>(text[0]);
  if (source_ == TextEncoding::kGbk && lead == 0x80) {
    // GBK leaves 0x80 empty, but iconv's GBK is code page 936, whose 0x80 is the
    // euro sign: iconv says whether it converts.
    return {Character::Kind::kWhole, 1};
  }
  if (source_) return cnid::FirstCharacter(text, *source_);
  // Every character set a locale names is a superset of ASCII.
  if (lead < 0x80) return {Character::Kind::kWhole, 1};
  for (size_t length = 1; length <= 4; ++length) {
    if (length > text.size()) return {Character::Kind::kCutOff, text.size()};
    if (!IsIncomplete(text.substr(0, length))) return {Character::Kind::kWhole, length};
  }
  return {Character::Kind::kBroken, 1};
}

}  // namespace cnid
