#include "cli/stream/environment.h"

#include <unistd.h>

#include "engine/text/locale_codeset.h"

namespace cnid::cli {

Environment ProcessEnvironment(const ClosedStreams& closed) {
  Environment environment;
  // Their numbers hold /dev/null, so that no file the command opens takes them.
  if (closed.input) environment.input_fd = -1;
  if (closed.output) environment.output_fd = -1;
  if (closed.error) environment.error_fd = -1;
  environment.today = LocalDateNow();
  environment.error_is_terminal = isatty(environment.error_fd) == 1;
  environment.terminal_codeset = LocaleCodeset();
  return environment;
}

}  // namespace cnid::cli
