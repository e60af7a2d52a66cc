#ifndef CNID_CONSOLE_SYSTEM_BATCH_INTERPRETER_H_
#define CNID_CONSOLE_SYSTEM_BATCH_INTERPRETER_H_

#include <functional>
#include <string_view>

#include "menu/console/system/desktop_shell.h"

namespace cnid {

/// The command interpreter that runs the batch files this program writes, in place
/// of the one the program was made for. It knows the lines those files hold:
///
///   @echo off / echo on / echo TEXT   echo of the commands; "@" hides one line
///   explorer TARGET                   hands TARGET, without quotes, to the desktop
///   del [/s] [/f] [/q] NAME...        deletes NAME from the current directory
///
/// File names are bare names of the current directory, compared without regard to
/// ASCII letter case as the original file system did ("open.bat" names "Open.bat");
/// each names one file (ResolveIgnoringCase, console/current_directory.h).
/// A name with a path separator, a wildcard or ".." is refused: nothing outside the
/// current directory is ever touched. "/s" therefore searches no subfolder, and "/f"
/// and "/q" change nothing (no question is ever asked). Any other line is reported
/// as not recognised and skipped. No system shell is involved.
class BatchInterpreter {
 public:
  /// `say` receives each line the interpreter prints, in GBK and without line end.
  BatchInterpreter(DesktopShell& shell, std::function<void(std::string_view)> say);

  /// Runs the lines of a batch file to their end. `content` is what the program
  /// wrote into the file, never read back from it: in a shared folder another user
  /// could change the file between its writing and its run.
  void Run(std::string_view content);

 private:
  void RunLine(std::string_view line);
  void Echo(std::string_view argument);
  void Delete(std::string_view arguments);

  DesktopShell& shell_;
  std::function<void(std::string_view)> say_;
  bool echo_ = true;
};

}  // namespace cnid

#endif  // CNID_CONSOLE_SYSTEM_BATCH_INTERPRETER_H_
