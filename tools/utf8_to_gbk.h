#ifndef CNID_TOOLS_UTF8_TO_GBK_H_
#define CNID_TOOLS_UTF8_TO_GBK_H_

// Strict UTF-8 to GBK conversion for the build-time generators: where the program's
// console replaces what GBK cannot hold, a generator must refuse it, so that such a
// text fails the build instead of reaching the program.

#include <iconv.h>

#include <string>

namespace cnid::tools {

class Utf8ToGbk {
 public:
  Utf8ToGbk() : cd_(iconv_open("GBK", "UTF-8")) {}
  ~Utf8ToGbk() {
    if (ok()) iconv_close(cd_);
  }
  Utf8ToGbk(const Utf8ToGbk&) = delete;
  Utf8ToGbk& operator=(const Utf8ToGbk&) = delete;

  /// False when this system's iconv has no such conversion.
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  /// False when the text is not UTF-8 or GBK cannot hold it.
  bool Convert(const std::string& in, std::string* out) {
    std::string buffer(in.size() * 2 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char* dst = buffer.data();
    size_t dst_left = buffer.size();
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) return false;
    buffer.resize(buffer.size() - dst_left);
    *out = std::move(buffer);
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace cnid::tools

#endif  // CNID_TOOLS_UTF8_TO_GBK_H_
