#ifndef CNID_CONSOLE_WHOLE_NUMBER_H_
#define CNID_CONSOLE_WHOLE_NUMBER_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace cnid {

/// The first word of a typed line: after any spaces, tabs and line ends, the run
/// of bytes up to the next space or control byte (empty when a control byte comes
/// first). Empty optional when the line holds nothing but blanks.
std::optional<std::string_view> FirstWord(std::string_view line);

/// The value of one word typed as a whole number: an optional "+" or "-", an
/// optional base prefix ("$", "0x" or "0X" hexadecimal, "%" binary, "&" octal),
/// then at least one digit of that base; the value must fit 32 signed bits.
/// Empty otherwise.
std::optional<int32_t> ParseWholeNumber(std::string_view word);

}  // namespace cnid

#endif  // CNID_CONSOLE_WHOLE_NUMBER_H_
