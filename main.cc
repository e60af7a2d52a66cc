// cnid: resident identity numbers of the People's Republic of China, checked,
// read, converted and generated at the terminal.
//
// Without arguments cnid is the interactive program; with any argument it is the
// command line for scripts and files (cli/).

#include <span>

#include "cli/commands/command_line.h"
#include "cli/i18n/message_catalogues.h"
#include "engine/base/standard_streams.h"
#include "menu/app/driver.h"
#include "menu/app/version.h"
#include "menu/console/terminal/terminal_console.h"

namespace {

int RunInteractive() {
  // The terminal is taken first of all, so that keys typed during start-up wait
  // in its queue instead of being echoed and lost.
  cnid::TerminalConsole console;
  try {
    cnid::Driver(console, CNID_UPDATE_URL).Run();
  } catch (const cnid::ProcessEnd& end) {
    return end.status;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const cnid::ClosedStreams closed = cnid::OpenClosedStandardStreams();
  if (argc > 1) {
    const std::span<const char* const> args(argv + 1, static_cast<size_t>(argc - 1));
    const cnid::cli::Environment environment = cnid::cli::ProcessEnvironment(closed);
    // Only the command line follows the locale's language; the interactive
    // program's screens are its own.
    cnid::cli::UseMessageCatalogues(cnid::cli::CatalogueFolder(cnid::cli::RunningProgram()),
                                    environment.terminal_codeset);
    return cnid::cli::RunCommandLine(args, cnid::kVersion, environment);
  }
  return RunInteractive();
}
