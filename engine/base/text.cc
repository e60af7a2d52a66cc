/*
 * Trims blanks, splits text into lines and reads a whole regular file into a string. TrimBlanks
 * and SplitLines return views into their argument, so that text must outlive them.
 */
#include "engine/base/text.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace cnid {

std::string_view TrimBlanks(std::string_view text) {
  const size_t begin = text.find_first_not_of(kBlanks);
  // Empty or all-blank text gives an empty view.
  if (begin == std::string_view::npos) return {};
  const size_t end = text.find_last_not_of(kBlanks);
  return text.substr(begin, end - begin + 1);
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Only one CR just before the LF is dropped, so "a\r\n" gives "a".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // A final LF empties text, so no empty last line is added.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

std::optional<std::string> ReadWholeFile(const std::string& name) {
  std::error_code error;
  // With an error_code, a missing or unreadable path gives false instead of throwing.
  if (!std::filesystem::is_regular_file(name, error)) return std::nullopt;
  std::ifstream file(name, std::ios::binary);
  if (!file) return std::nullopt;
  std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return std::nullopt;
  return content;
}

}  // namespace cnid
