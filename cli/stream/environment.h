#ifndef CNID_CLI_STREAM_ENVIRONMENT_H_
#define CNID_CLI_STREAM_ENVIRONMENT_H_

#include <string>

#include "engine/base/local_date.h"
#include "engine/base/standard_streams.h"

namespace cnid::cli {

/// What a command takes from the process around it, gathered once so that tests
/// can run commands on pipes and files with a fixed date. A standard stream that
/// the process was started without has the descriptor -1: reading or writing it
/// fails as on a closed stream (EBADF), and is reported so.
struct Environment {
  int input_fd = 0;
  int output_fd = 1;
  int error_fd = 2;
  /// The local date, for ages and the century of today.
  LocalDate today;
  /// Progress is shown only to a person watching standard error.
  bool error_is_terminal = false;
  /// The character set of the terminal (the locale's), for texts meant for a person.
  std::string terminal_codeset = "UTF-8";
};

/// The process's own standard streams (but those it was started without),
/// today's local date and the locale's codeset.
Environment ProcessEnvironment(const ClosedStreams& closed);

}  // namespace cnid::cli

#endif  // CNID_CLI_STREAM_ENVIRONMENT_H_
