#ifndef CNID_BASE_TEXT_H_
#define CNID_BASE_TEXT_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cnid {

/// The bytes that part words on a line: space and tab.
inline constexpr std::string_view kBlanks = " \t";

/// `text` without the blanks at either end.
std::string_view TrimBlanks(std::string_view text);

/// The lines of `text` without their ends, CR LF or LF. A last line without an
/// end counts; nothing after a last line end does.
std::vector<std::string_view> SplitLines(std::string_view text);

/// The whole content of the regular file `name`, or nothing when it is no regular
/// file or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& name);

}  // namespace cnid

#endif  // CNID_BASE_TEXT_H_
