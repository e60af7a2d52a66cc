#include "console/system/current_directory.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/ascii.h"

namespace cnid {

bool IsBareFileName(std::string_view name) {
  constexpr std::string_view kRefused("/\\*?\0", 5);
  return !name.empty() && name != "." && name.find_first_of(kRefused) == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

std::vector<std::string> FindIgnoringCase(std::string_view name) {
  std::vector<std::string> found;
  if (!IsBareFileName(name)) return found;
  const std::string wanted = UpperCase(name);
  std::error_code error;
  for (std::filesystem::directory_iterator it(".", error), end; !error && it != end;
       it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (entry.size() == name.size() && UpperCase(entry) == wanted) {
      found.push_back(std::move(entry));
    }
  }
  // Linux may hold several spellings that the original file system could not tell
  // apart; the one written exactly as asked wins, the order of the rest is fixed.
  std::sort(found.begin(), found.end(), [name](const std::string& a, const std::string& b) {
    if ((a == name) != (b == name)) return a == name;
    return a < b;
  });
  return found;
}

}  // namespace cnid
