// region_table_gen: turns the GB/T 2260 data file into the program's compiled
// region list (core/region_rows.h).
//
//   usage: region_table_gen DATA.tsv OUTPUT.cc
//
// The data file is UTF-8, one `code<TAB>name` row per code after a header line,
// each name the unit's own name only. The program lists every row except the
// municipalities' grouping rows (the codes 11, 12, 31 and 50 followed by 0100 or
// 0200: the municipalities have no prefecture level of their own) and the codes
// above 660000, which lie outside the region index. Each listed row gets its full
// name: a province its own name; a prefecture its province's name followed by its
// own; a county its prefecture's full name followed by its own, or under a
// municipality the municipality's name followed by its own. No separators.
//
// The names are written in GBK as octal character escapes, so the output is plain
// ASCII. Anything that does not fit what the program relies on (a row without its
// parent, a name GBK cannot hold, a name over 50 bytes or with a single-byte
// character in it, a row count other than 3503) stops the build.

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/utf8_to_gbk.h"

namespace {

constexpr int kFirstCode = 110000;
constexpr int kLastCode = 660000;
constexpr size_t kExpectedRows = 3503;
constexpr size_t kMaxNameBytes = 50;

/// The province-level codes of the four municipalities (Beijing, Tianjin,
/// Shanghai, Chongqing): their counties hang directly under them.
constexpr std::array<int, 4> kMunicipalities = {110000, 120000, 310000, 500000};

bool IsMunicipality(int province) {
  for (int m : kMunicipalities) {
    if (m == province) return true;
  }
  return false;
}

/// The data file's grouping rows under a municipality ("市辖区", "县"), which stand
/// in for a prefecture level the municipalities do not have.
bool IsMunicipalGrouping(int code) {
  const int prefecture = code % 10000;
  return IsMunicipality(code - prefecture) && (prefecture == 100 || prefecture == 200);
}

/// Reads every row of the data file into `rows` (code -> own name, UTF-8).
bool ReadRows(const std::string& path, std::map<int, std::string>* rows, std::string* err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *err = "cannot read " + path;
    return false;
  }
  std::string line;
  int line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line_number == 1 && line == "code\tname") continue;
    if (line.empty()) continue;
    const std::string where = path + ":" + std::to_string(line_number) + ": ";
    const size_t tab = line.find('\t');
    if (tab != 6 || line.find('\t', tab + 1) != std::string::npos) {
      *err = where + "expected a six-digit code, a tab and a name";
      return false;
    }
    int code = 0;
    for (size_t i = 0; i < 6; ++i) {
      if (line[i] < '0' || line[i] > '9') {
        *err = where + "the code is not six digits";
        return false;
      }
      code = code * 10 + (line[i] - '0');
    }
    std::string name = line.substr(tab + 1);
    if (name.empty()) {
      *err = where + "empty name";
      return false;
    }
    if (!rows->emplace(code, std::move(name)).second) {
      *err = where + "code " + std::to_string(code) + " appears twice";
      return false;
    }
  }
  return true;
}

struct Row {
  int code;
  std::string gbk_name;
};

/// Composes the full name of every listed row, in ascending code order.
bool ComposeRows(const std::map<int, std::string>& own, std::vector<Row>* rows, std::string* err) {
  cnid::tools::Utf8ToGbk to_gbk;
  if (!to_gbk.ok()) {
    *err = "iconv cannot convert UTF-8 to GBK";
    return false;
  }
  std::map<int, std::string> full;  // UTF-8 full names of the listed rows so far
  for (const auto& [code, name] : own) {
    if (code > kLastCode || IsMunicipalGrouping(code)) continue;
    const std::string at = "code " + std::to_string(code) + ": ";
    if (code < kFirstCode) {
      *err = at + "below the region index";
      return false;
    }
    const int province = code / 10000 * 10000;
    const int prefecture = code / 100 * 100;
    std::string composed;
    if (code == province) {
      composed = name;
    } else {
      const int parent = (code == prefecture || IsMunicipality(province)) ? province : prefecture;
      // Rows come in ascending order, so a parent is always composed before its children.
      auto it = full.find(parent);
      if (it == full.end()) {
        *err = at + "its parent row " + std::to_string(parent) + " is missing";
        return false;
      }
      composed = it->second + name;
    }
    std::string gbk;
    if (!to_gbk.Convert(composed, &gbk)) {
      *err = at;
      *err += "GBK cannot hold the name ";
      *err += composed;
      return false;
    }
    if (gbk.size() > kMaxNameBytes) {
      *err = at;
      *err += "the name " + composed;
      *err += " takes " + std::to_string(gbk.size());
      *err += " GBK bytes, more than " + std::to_string(kMaxNameBytes);
      return false;
    }
    // Only double-byte characters (a lead byte of 0x81 or above, then any trail
    // byte): no name can ever look like the one-byte "no region" marker.
    for (size_t i = 0; i < gbk.size(); i += 2) {
      if (static_cast<unsigned char>(gbk[i]) < 0x81 || i + 1 == gbk.size()) {
        *err = at;
        *err += "the name " + composed;
        *err += " holds a single-byte character";
        return false;
      }
    }
    full.emplace(code, composed);
    rows->push_back({code, std::move(gbk)});
  }
  if (rows->size() != kExpectedRows) {
    *err = "composed " + std::to_string(rows->size()) + " rows, expected " +
           std::to_string(kExpectedRows);
    return false;
  }
  return true;
}

std::string GenerateSource(const std::vector<Row>& rows, const std::string& data_path) {
  std::ostringstream out;
  out << "// Generated by tools/region_table_gen from " << data_path << ". Do not edit.\n"
      << "// The full names of the listed region codes, GBK bytes as octal escapes.\n\n"
      << "#include \"core/region_rows.h\"\n\n"
      << "namespace cnid::region_rows {\n\n"
      << "const int32_t kCodes[kRowCount] = {\n";
  for (size_t r = 0; r < rows.size(); ++r) {
    out << (r % 10 == 0 ? "    " : " ") << rows[r].code << ","
        << (r % 10 == 9 || r + 1 == rows.size() ? "\n" : "");
  }
  out << "};\n\nconst uint32_t kNameStarts[kRowCount + 1] = {\n";
  uint32_t start = 0;
  for (size_t r = 0; r <= rows.size(); ++r) {
    out << (r % 10 == 0 ? "    " : " ") << start << ","
        << (r % 10 == 9 || r == rows.size() ? "\n" : "");
    if (r < rows.size()) start += static_cast<uint32_t>(rows[r].gbk_name.size());
  }
  // A brace list of character literals rather than one string literal: the blob
  // is longer than the string length that compilers are required to support.
  out << "};\n\nconst char kNames[] = {\n";
  char escape[16];
  for (const Row& row : rows) {
    out << "    /* " << row.code << " */";
    for (unsigned char byte : row.gbk_name) {
      std::snprintf(escape, sizeof escape, " '\\%03o',", byte);
      out << escape;
    }
    out << "\n";
  }
  out << "};\n\n}  // namespace cnid::region_rows\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: region_table_gen DATA.tsv OUTPUT.cc\n";
    return 2;
  }
  const std::string data_path = argv[1];
  std::map<int, std::string> own;
  std::vector<Row> rows;
  std::string err;
  if (!ReadRows(data_path, &own, &err) || !ComposeRows(own, &rows, &err)) {
    std::cerr << "region_table_gen: " << err << "\n";
    return 1;
  }
  const size_t slash = data_path.find_last_of('/');
  const std::string source =
      GenerateSource(rows, slash == std::string::npos ? data_path : data_path.substr(slash + 1));
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << source;
  out.close();
  if (!out) {
    std::cerr << "region_table_gen: cannot write " << argv[2] << "\n";
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
