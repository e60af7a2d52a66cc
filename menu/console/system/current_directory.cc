#include "menu/console/system/current_directory.h"

#include <sys/stat.h>

#include <cstddef>
#include <vector>

#include "engine/base/ascii.h"

namespace cnid {

bool IsBareFileName(std::string_view name) {
  constexpr std::string_view kRefused("/\\*?\0", 5);
  return !name.empty() && name != "." && name.find_first_of(kRefused) == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

std::optional<std::string> ResolveIgnoringCase(std::string_view name) {
  if (!IsBareFileName(name)) return std::nullopt;
  // Every spelling of a name with more letters would be too many to try.
  constexpr size_t kMaxLetters = 16;
  std::vector<size_t> letters;
  std::string spelling = UpperCase(name);
  for (size_t i = 0; i < spelling.size(); ++i) {
    if (spelling[i] >= 'A' && spelling[i] <= 'Z') letters.push_back(i);
  }
  if (letters.size() > kMaxLetters) {
    struct stat info;
    if (::lstat(std::string(name).c_str(), &info) == 0) return std::string(name);
    return std::nullopt;
  }
  // Upper-case letters sort before lower-case ones: counting up with the first
  // letter as the highest bit (1 = lower case) visits the spellings in byte order.
  const size_t spellings = size_t{1} << letters.size();
  for (size_t variant = 0; variant < spellings; ++variant) {
    for (size_t k = 0; k < letters.size(); ++k) {
      const bool lower = ((variant >> (letters.size() - 1 - k)) & 1U) != 0;
      char& letter = spelling[letters[k]];
      letter = static_cast<char>(lower ? (letter | 0x20) : (letter & ~0x20));
    }
    struct stat info;
    if (::lstat(spelling.c_str(), &info) == 0) return spelling;
  }
  return std::nullopt;
}

}  // namespace cnid
