#ifndef CNID_CLI_STREAM_COMMAND_ERROR_H_
#define CNID_CLI_STREAM_COMMAND_ERROR_H_

#include <stdexcept>
#include <string>

namespace cnid::cli {

/// A usage error or an input that cannot be read: the command stops, its message
/// goes to standard error as "cnid: COMMAND: message" and the exit status is 2.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The error of a file that cannot be opened, read or written: `message` (a text
/// of the catalogue with two %s) filled in with the file's name and the system's
/// words for `error`, in the locale's language.
CommandError FileError(const char* message, const std::string& file, int error);

/// The exit status of a usage error or an unreadable input.
inline constexpr int kUsageStatus = 2;

}  // namespace cnid::cli

#endif  // CNID_CLI_STREAM_COMMAND_ERROR_H_
