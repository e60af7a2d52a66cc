#ifndef CNID_CLI_STREAM_COMMAND_ERROR_H_
#define CNID_CLI_STREAM_COMMAND_ERROR_H_

#include <stdexcept>

namespace cnid::cli {

/// A usage error or an input that cannot be read: the command stops, its message
/// goes to standard error as "cnid: COMMAND: message" and the exit status is 2.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The exit status of a usage error or an unreadable input.
inline constexpr int kUsageStatus = 2;

}  // namespace cnid::cli

#endif  // CNID_CLI_STREAM_COMMAND_ERROR_H_
