#include "cli/stream/environment.h"

#include <unistd.h>

#include <ctime>

#include "engine/text/locale_codeset.h"

namespace cnid::cli {

namespace {

LocalDate TodayLocal() {
  const std::time_t now = std::time(nullptr);
  std::tm local = {};
  localtime_r(&now, &local);
  return {static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
          static_cast<uint16_t>(local.tm_mday), static_cast<uint16_t>(local.tm_wday)};
}

}  // namespace

Environment ProcessEnvironment(const ClosedStreams& closed) {
  Environment environment;
  // Their numbers hold /dev/null, so that no file the command opens takes them.
  if (closed.input) environment.input_fd = -1;
  if (closed.output) environment.output_fd = -1;
  if (closed.error) environment.error_fd = -1;
  environment.today = TodayLocal();
  environment.error_is_terminal = isatty(environment.error_fd) == 1;
  environment.terminal_codeset = LocaleCodeset();
  return environment;
}

}  // namespace cnid::cli
