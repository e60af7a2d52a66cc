#ifndef CNID_CONSOLE_SYSTEM_CURRENT_DIRECTORY_H_
#define CNID_CONSOLE_SYSTEM_CURRENT_DIRECTORY_H_

#include <optional>
#include <string>
#include <string_view>

namespace cnid {

/// True for a name that can only mean an entry of the current directory: not empty,
/// not ".", and holding no path separator ("/", "\"), no wildcard ("*", "?"), no ".."
/// and no NUL byte.
bool IsBareFileName(std::string_view name);

/// The entry of the current directory that `name` means when ASCII letter case is
/// ignored, as the original file system compares names ("error.txt" finds
/// "Error.Txt"). One name means one file: where Linux holds several spellings, the
/// first in byte order is the one, whichever spelling asks, so that the file a
/// program creates is the file its batch opens and deletes. The spellings are
/// tried one by one, so a folder that may be entered but not listed still
/// answers. A name with more than 16 letters stands only for itself. Empty when
/// `name` is not a bare name or no spelling of it exists.
std::optional<std::string> ResolveIgnoringCase(std::string_view name);

}  // namespace cnid

#endif  // CNID_CONSOLE_SYSTEM_CURRENT_DIRECTORY_H_
