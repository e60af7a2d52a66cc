// The shared tables of cases of tests/data, as the C and C++ tests read them.
#ifndef CNID_TESTS_LIB_CAPI_DATA_ROWS_H_
#define CNID_TESTS_LIB_CAPI_DATA_ROWS_H_

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace cnid::testing {

/// The fields of the lines of a tab-separated data file of tests/data, comment
/// lines and the header row left out; each row has `columns` fields, the empty
/// trailing ones included.
inline std::vector<std::vector<std::string>> ReadRows(const std::string& name, size_t columns) {
  std::ifstream in(std::string(CNID_TEST_DATA) + "/" + name);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.starts_with("#")) continue;
    if (std::exchange(header, false)) continue;
    std::vector<std::string> fields;
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, '\t')) fields.push_back(cell);
    fields.resize(columns);
    rows.push_back(fields);
  }
  return rows;
}

/// The numbers of a comma-separated list.
inline std::vector<int> Numbers(const std::string& list) {
  std::vector<int> numbers;
  std::istringstream items(list);
  std::string item;
  while (std::getline(items, item, ',')) numbers.push_back(std::stoi(item));
  return numbers;
}

}  // namespace cnid::testing

#endif  // CNID_TESTS_LIB_CAPI_DATA_ROWS_H_
