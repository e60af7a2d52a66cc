#ifndef CNID_TOOLS_REGION_GEN_H_
#define CNID_TOOLS_REGION_GEN_H_

// What the region table generators share: reading a code, turning a composed name
// into the GBK text the program holds, writing the names as compiled data, and
// leaving no half-written output behind.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/utf8_to_gbk.h"

namespace cnid::tools {

/// The value of exactly six ASCII digits; nothing for any other text.
inline std::optional<int> SixDigitCode(std::string_view text) {
  if (text.size() != 6) return std::nullopt;
  int code = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    code = code * 10 + (ch - '0');
  }
  return code;
}

/// The GBK text of a region name, or a message saying why the program cannot hold
/// it: GBK has no such character, or it holds a single-byte character. Names of
/// double-byte characters only can never look like the one-byte "no region" marker.
inline bool ToRegionName(Utf8ToGbk& to_gbk, const std::string& utf8, std::string* gbk,
                         std::string* err) {
  if (!to_gbk.Convert(utf8, gbk)) {
    *err = "GBK cannot hold the name " + utf8;
    return false;
  }
  // A lead byte of 0x81 or above, then any trail byte.
  for (size_t i = 0; i < gbk->size(); i += 2) {
    if (static_cast<unsigned char>((*gbk)[i]) < 0x81 || i + 1 == gbk->size()) {
      *err = "the name " + utf8 + " holds a single-byte character";
      return false;
    }
  }
  return true;
}

/// Writes the definitions of `kNameStarts` (declared with `starts_bound` elements:
/// name i is kNames[kNameStarts[i]] up to kNameStarts[i + 1]) and `kNames`, the GBK
/// names one after the other as octal escapes, each line headed by its label.
inline void WriteNames(std::ostream& out, const std::vector<std::string>& gbk_names,
                       const std::vector<int>& labels, const std::string& starts_bound) {
  out << "const uint32_t kNameStarts[" << starts_bound << "] = {\n";
  uint32_t start = 0;
  for (size_t r = 0; r <= gbk_names.size(); ++r) {
    out << (r % 10 == 0 ? "    " : " ") << start << ","
        << (r % 10 == 9 || r == gbk_names.size() ? "\n" : "");
    if (r < gbk_names.size()) start += static_cast<uint32_t>(gbk_names[r].size());
  }
  // A brace list of character literals rather than one string literal: the blob
  // is longer than the string length that compilers are required to support.
  out << "};\n\nconst char kNames[] = {\n";
  char escape[16];
  for (size_t r = 0; r < gbk_names.size(); ++r) {
    out << "    /* " << labels[r] << " */";
    for (unsigned char byte : gbk_names[r]) {
      std::snprintf(escape, sizeof escape, " '\\%03o',", byte);
      out << escape;
    }
    out << "\n";
  }
  out << "};\n";
}

/// The file name of a path, for the generated file's head line.
inline std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// Writes a generated file whole; on failure says so as `tool` and removes it.
inline bool WriteGenerated(const char* tool, const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::cerr << tool << ": cannot write " << path << "\n";
    std::remove(path);
    return false;
  }
  return true;
}

}  // namespace cnid::tools

#endif  // CNID_TOOLS_REGION_GEN_H_
