// region_history_gen: turns the history of the GB/T 2260 codes into the program's
// compiled history (core/regions/region_history.h).
//
//   usage: region_history_gen EDITION_LIST.tsv HISTORY.tsv OUTPUT.cc
//
// Both files come from tools/region_history.py (see data/README.md). The edition
// list names every edition, oldest first, with the number of codes it lists; the
// history gives one row per name period: a code, its full name, and the first and
// last edition of one source that list it under that name. Names are written in
// GBK as octal escapes, each distinct name once. Anything the program could not
// rely on stops the build: an edition out of order, a period whose editions are
// not in the list or not of its source, a code outside the region index, a name
// GBK cannot hold, or an edition whose periods do not add up to its code count.

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/region_gen.h"

namespace {

constexpr int kFirstCode = 110000;
constexpr int kLastCode = 660000;

/// The sources in the order that sorts editions of the same month; their names in
/// the data and in the generated code.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kSources = {{
    {"mca", "Source::kMca"},
    {"stats", "Source::kStats"},
    {"pcc", "Source::kPcc"},
    {"cd", "Source::kCd"},
}};

std::optional<int> SourceRank(std::string_view name) {
  for (size_t i = 0; i < kSources.size(); ++i) {
    if (kSources[i].first == name) return static_cast<int>(i);
  }
  return std::nullopt;
}

struct Edition {
  int source;  // rank in kSources
  int revision;
  int codes;
};

struct Period {
  int code;
  int name;   // index into the distinct names
  int first;  // edition indices
  int last;
};

/// The tab-separated fields of every line after the header, which must be `header`;
/// each row must have as many fields as the header.
bool ReadTable(const std::string& path, std::string_view header,
               std::vector<std::vector<std::string>>* rows, std::string* err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *err = "cannot read " + path;
    return false;
  }
  std::string line;
  if (!std::getline(in, line) || line != header) {
    *err = path + ": expected the header " + std::string(header);
    return false;
  }
  const size_t width = static_cast<size_t>(std::count(header.begin(), header.end(), '\t')) + 1;
  int line_number = 1;
  while (std::getline(in, line)) {
    ++line_number;
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (fields.size() != width) {
      *err = path + ":" + std::to_string(line_number) + ": expected " + std::to_string(width) +
             " fields";
      return false;
    }
    rows->push_back(std::move(fields));
  }
  return true;
}

bool ReadEditions(const std::string& path, std::vector<Edition>* editions, std::string* err) {
  std::vector<std::vector<std::string>> rows;
  if (!ReadTable(path, "source\trevision\tcodes", &rows, err)) return false;
  for (const auto& row : rows) {
    const std::optional<int> source = SourceRank(row[0]);
    const std::optional<int> revision = cnid::tools::SixDigitCode(row[1]);
    const std::string at = path + ": edition " + row[0] + " " + row[1] + ": ";
    if (!source || !revision) {
      *err = at + "unknown source or revision";
      return false;
    }
    const Edition edition{*source, *revision, std::stoi(row[2])};
    if (!editions->empty() && std::pair(editions->back().revision, editions->back().source) >=
                                  std::pair(edition.revision, edition.source)) {
      *err = at + "out of order";
      return false;
    }
    editions->push_back(edition);
  }
  return true;
}

std::optional<int> EditionIndex(const std::vector<Edition>& editions, int source,
                                const std::string& revision) {
  const std::optional<int> value = cnid::tools::SixDigitCode(revision);
  for (size_t i = 0; value && i < editions.size(); ++i) {
    if (editions[i].source == source && editions[i].revision == *value) return static_cast<int>(i);
  }
  return std::nullopt;
}

struct History {
  std::vector<Period> periods;
  std::vector<std::string> gbk_names;
  std::vector<int> name_labels;  // the first code of each name, for the reader of the output
};

bool ReadHistory(const std::string& path, const std::vector<Edition>& editions, History* history,
                 std::string* err) {
  std::vector<std::vector<std::string>> rows;
  if (!ReadTable(path, "code\tname\tsource\tfirst\tlast", &rows, err)) return false;
  cnid::tools::Utf8ToGbk to_gbk;
  if (!to_gbk.ok()) {
    *err = "iconv cannot convert UTF-8 to GBK";
    return false;
  }
  std::map<std::string, int> name_index;
  for (const auto& row : rows) {
    const std::string at = path + ": code " + row[0] + " " + row[2] + " " + row[3] + ": ";
    const std::optional<int> code = cnid::tools::SixDigitCode(row[0]);
    const std::optional<int> source = SourceRank(row[2]);
    if (!code || *code < kFirstCode || *code > kLastCode || !source) {
      *err = at + "not a code of the region index, or an unknown source";
      return false;
    }
    const std::optional<int> first = EditionIndex(editions, *source, row[3]);
    const std::optional<int> last = EditionIndex(editions, *source, row[4]);
    if (!first || !last || *first > *last) {
      *err = at + "its editions are not in the edition list, or out of order";
      return false;
    }
    std::string gbk;
    if (!cnid::tools::ToRegionName(to_gbk, row[1], &gbk, err)) {
      *err = at + *err;
      return false;
    }
    const auto [it, added] = name_index.emplace(gbk, static_cast<int>(history->gbk_names.size()));
    if (added) {
      history->gbk_names.push_back(std::move(gbk));
      history->name_labels.push_back(*code);
    }
    history->periods.push_back({*code, it->second, *first, *last});
  }
  if (history->gbk_names.size() > 0xFFFF || editions.size() > 0xFF) {
    *err = "more names or editions than the compiled history can index";
    return false;
  }
  return true;
}

/// Every edition must list exactly as many codes as its periods say.
bool CheckCodeCounts(const std::vector<Edition>& editions, const History& history,
                     std::string* err) {
  std::vector<int> counts(editions.size(), 0);
  for (const Period& period : history.periods) {
    for (int e = period.first; e <= period.last; ++e) {
      counts[static_cast<size_t>(e)] += editions[static_cast<size_t>(e)].source ==
                                        editions[static_cast<size_t>(period.first)].source;
    }
  }
  for (size_t e = 0; e < editions.size(); ++e) {
    if (counts[e] != editions[e].codes) {
      *err = "edition " + std::string(kSources[static_cast<size_t>(editions[e].source)].first) +
             " " + std::to_string(editions[e].revision) + " lists " +
             std::to_string(editions[e].codes) + " codes, its periods " + std::to_string(counts[e]);
      return false;
    }
  }
  return true;
}

std::string GenerateSource(const std::vector<Edition>& editions, const History& history,
                           const std::string& data_path) {
  std::ostringstream out;
  out << "// Generated by tools/region_history_gen from " << data_path << ". Do not edit.\n"
      << "// Every edition of the region codes and every name period, names in GBK.\n\n"
      << "#include \"engine/core/regions/region_history.h\"\n\n"
      << "namespace cnid::region_history {\n\n"
      << "const int kEditionCount = " << editions.size() << ";\n"
      << "const Edition kEditions[] = {\n";
  for (const Edition& edition : editions) {
    out << "    {" << edition.revision << ", "
        << kSources[static_cast<size_t>(edition.source)].second << "},\n";
  }
  out << "};\n\nconst int kPeriodCount = " << history.periods.size() << ";\n"
      << "const Period kPeriods[] = {\n";
  for (const Period& p : history.periods) {
    out << "    {" << p.code << ", " << p.name << ", " << p.first << ", " << p.last << "},\n";
  }
  out << "};\n\nconst int kNameCount = " << history.gbk_names.size() << ";\n";
  cnid::tools::WriteNames(out, history.gbk_names, history.name_labels, "");
  out << "\n}  // namespace cnid::region_history\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: region_history_gen EDITION_LIST.tsv HISTORY.tsv OUTPUT.cc\n";
    return 2;
  }
  std::vector<Edition> editions;
  History history;
  std::string err;
  if (!ReadEditions(argv[1], &editions, &err) || !ReadHistory(argv[2], editions, &history, &err) ||
      !CheckCodeCounts(editions, history, &err)) {
    std::cerr << "region_history_gen: " << err << "\n";
    return 1;
  }
  const std::string source = GenerateSource(editions, history, cnid::tools::BaseName(argv[2]));
  return cnid::tools::WriteGenerated("region_history_gen", argv[3], source) ? 0 : 1;
}
