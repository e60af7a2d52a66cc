// region_table_gen: turns the GB/T 2260 data file into the program's compiled
// region list (core/regions/region_rows.h).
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
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/region_gen.h"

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
    const std::optional<int> code = cnid::tools::SixDigitCode(std::string_view(line).substr(0, 6));
    if (!code) {
      *err = where + "the code is not six digits";
      return false;
    }
    std::string name = line.substr(tab + 1);
    if (name.empty()) {
      *err = where + "empty name";
      return false;
    }
    if (!rows->emplace(*code, std::move(name)).second) {
      *err = where + "code " + std::to_string(*code) + " appears twice";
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
    if (!cnid::tools::ToRegionName(to_gbk, composed, &gbk, err)) {
      *err = at + *err;
      return false;
    }
    if (gbk.size() > kMaxNameBytes) {
      *err = at;
      *err += "the name " + composed;
      *err += " takes " + std::to_string(gbk.size());
      *err += " GBK bytes, more than " + std::to_string(kMaxNameBytes);
      return false;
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
      << "#include \"engine/core/regions/region_rows.h\"\n\n"
      << "namespace cnid::region_rows {\n\n"
      << "const int32_t kCodes[kRowCount] = {\n";
  for (size_t r = 0; r < rows.size(); ++r) {
    out << (r % 10 == 0 ? "    " : " ") << rows[r].code << ","
        << (r % 10 == 9 || r + 1 == rows.size() ? "\n" : "");
  }
  out << "};\n\n";
  std::vector<std::string> names;
  std::vector<int> labels;
  for (const Row& row : rows) {
    names.push_back(row.gbk_name);
    labels.push_back(row.code);
  }
  cnid::tools::WriteNames(out, names, labels, "kRowCount + 1");
  out << "\n}  // namespace cnid::region_rows\n";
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
  const std::string source = GenerateSource(rows, cnid::tools::BaseName(data_path));
  return cnid::tools::WriteGenerated("region_table_gen", argv[2], source) ? 0 : 1;
}
