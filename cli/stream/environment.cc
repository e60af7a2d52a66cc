#include "cli/stream/environment.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <ctime>
#include <string_view>

namespace cnid::cli {

namespace {

LocalDate TodayLocal() {
  const std::time_t now = std::time(nullptr);
  std::tm local = {};
  localtime_r(&now, &local);
  return {static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
          static_cast<uint16_t>(local.tm_mday), static_cast<uint16_t>(local.tm_wday)};
}

/// The codeset that LC_CTYPE of the environment names. The C locale's ASCII says
/// nothing about the terminal and would make every Chinese character "?": it is
/// taken as UTF-8, the character set of every current terminal.
std::string LocaleCodeset() {
  std::string codeset = "UTF-8";
  if (const locale_t locale = newlocale(LC_CTYPE_MASK, "", nullptr)) {
    const std::string_view name = nl_langinfo_l(CODESET, locale);
    if (!name.empty() && name != "ANSI_X3.4-1968" && name != "ASCII") codeset = name;
    freelocale(locale);
  }
  return codeset;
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
