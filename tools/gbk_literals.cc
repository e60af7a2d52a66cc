// gbk_literals: copies a C++ source file, rewriting the non-ASCII text inside its
// string literals into GBK bytes written as octal escapes.
//
// The program's texts are Simplified Chinese in GBK, but its sources stay readable
// UTF-8. Both compilers we use (GCC and Clang) read UTF-8 sources, and Clang cannot
// re-encode literals itself, so the build runs every source through this tool and
// compiles the copy. Octal escapes are used because they end after three digits: a
// digit that follows a Chinese character ("错误1") cannot be swallowed by the escape.
//
//   usage: gbk_literals INPUT OUTPUT
//
// A `#line` directive keeps diagnostics and debuggers pointing at the original file.
// Non-ASCII text outside string literals (comments) is copied unchanged. Non-ASCII
// text in a raw string literal, or text that GBK cannot hold, fails the build.

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/utf8_to_gbk.h"

namespace {

std::string OctalEscapes(const std::string& bytes) {
  std::string out;
  char escape[5];
  for (unsigned char byte : bytes) {
    std::snprintf(escape, sizeof escape, "\\%03o", byte);
    out += escape;
  }
  return out;
}

bool IsNonAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

struct Rewriter {
  const std::string& src;
  const std::string& path;
  cnid::tools::Utf8ToGbk& converter;
  std::string out;
  size_t i = 0;
  int line = 1;

  bool Fail(const std::string& why) {
    std::cerr << path << ":" << line << ": " << why << "\n";
    return false;
  }

  void Copy() {
    if (src[i] == '\n') ++line;
    out += src[i++];
  }

  // Copies up to and including the closing `quote`, converting non-ASCII runs.
  bool Literal(char quote) {
    Copy();  // opening quote
    while (i < src.size()) {
      char c = src[i];
      if (c == '\\') {
        Copy();
        if (i < src.size()) Copy();
      } else if (c == quote) {
        Copy();
        return true;
      } else if (c == '\n') {
        return Fail("unterminated literal");
      } else if (IsNonAscii(c)) {
        size_t end = i;
        while (end < src.size() && IsNonAscii(src[end])) ++end;
        std::string gbk;
        if (!converter.Convert(src.substr(i, end - i), &gbk)) {
          return Fail("text that GBK cannot hold: " + src.substr(i, end - i));
        }
        out += OctalEscapes(gbk);
        i = end;
      } else {
        Copy();
      }
    }
    return Fail("unterminated literal");
  }

  bool RawLiteral() {
    // R"delim( ... )delim"
    size_t open = src.find('(', i);
    if (open == std::string::npos) return Fail("malformed raw string");
    std::string closing(1, ')');
    closing.append(src, i + 2, open - i - 2);
    closing.push_back('"');
    size_t close = src.find(closing, open);
    if (close == std::string::npos) return Fail("unterminated raw string");
    size_t end = close + closing.size();
    for (size_t k = i; k < end; ++k) {
      if (IsNonAscii(src[k])) return Fail("Chinese text in a raw string cannot be converted");
    }
    while (i < end) Copy();
    return true;
  }

  bool Run() {
    while (i < src.size()) {
      char c = src[i];
      char next = i + 1 < src.size() ? src[i + 1] : '\0';
      if (c == '/' && next == '/') {
        while (i < src.size() && src[i] != '\n') Copy();
      } else if (c == '/' && next == '*') {
        size_t end = src.find("*/", i + 2);
        end = end == std::string::npos ? src.size() : end + 2;
        while (i < end) Copy();
      } else if (c == 'R' && next == '"' && (i == 0 || !IsIdentifierChar(src[i - 1]))) {
        if (!RawLiteral()) return false;
      } else if (c == '"' || (c == '\'' && !(i > 0 && IsDigitSeparatorContext(i)))) {
        if (!Literal(c)) return false;
      } else if (IsNonAscii(c)) {
        return Fail("non-ASCII text outside a string literal or comment");
      } else {
        Copy();
      }
    }
    return true;
  }

  static bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }

  // A quote between two hexadecimal digits is a digit separator (1'000'000), not a literal.
  bool IsDigitSeparatorContext(size_t at) const {
    auto hex = [](char c) {
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    return at + 1 < src.size() && hex(src[at - 1]) && hex(src[at + 1]);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: gbk_literals INPUT OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot read\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  const std::string src = text.str();

  cnid::tools::Utf8ToGbk converter;
  if (!converter.ok()) {
    std::cerr << "gbk_literals: iconv has no UTF-8 to GBK conversion\n";
    return 1;
  }
  Rewriter rewriter{src, argv[1], converter, {}};
  if (!rewriter.Run()) return 1;

  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << "#line 1 \"" << argv[1] << "\"\n" << rewriter.out;
  out.close();
  if (!out) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}
