/*
 * Turns a catalogue text, a file's name and an errno value into one CommandError.
 */
#include "cli/stream/command_error.h"

#include <cstring>

#include "cli/i18n/help_text.h"

namespace cnid::cli {

CommandError FileError(const char* message, const std::string& file, int error) {
  return CommandError(FillIn(Tr(message), {file, std::strerror(error)}));
}

}  // namespace cnid::cli
