// cnid: resident identity numbers of the People's Republic of China, checked,
// read, converted and generated at the terminal.

#include "app/driver.h"
#include "console/system/standard_streams.h"
#include "console/terminal/terminal_console.h"

int main() {
  cnid::OpenClosedStandardStreams();
  // The terminal is taken first of all, so that keys typed during start-up wait
  // in its queue instead of being echoed and lost.
  cnid::TerminalConsole console;
  try {
    cnid::Driver(console, CNID_UPDATE_URL).Run();
  } catch (const cnid::ProcessEnd& end) {
    return end.status;
  }
}
