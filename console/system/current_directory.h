#ifndef CNID_CONSOLE_SYSTEM_CURRENT_DIRECTORY_H_
#define CNID_CONSOLE_SYSTEM_CURRENT_DIRECTORY_H_

#include <string>
#include <string_view>
#include <vector>

namespace cnid {

/// True for a name that can only mean an entry of the current directory: not empty,
/// not ".", and holding no path separator ("/", "\"), no wildcard ("*", "?"), no ".."
/// and no NUL byte.
bool IsBareFileName(std::string_view name);

/// The entries of the current directory whose names equal `name` when ASCII letter
/// case is ignored, as the original file system compares names ("error.txt" finds
/// "Error.Txt"): the exact spelling first, the others in byte order. Empty when
/// `name` is not a bare name or nothing matches.
std::vector<std::string> FindIgnoringCase(std::string_view name);

}  // namespace cnid

#endif  // CNID_CONSOLE_SYSTEM_CURRENT_DIRECTORY_H_
