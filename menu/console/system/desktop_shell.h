#ifndef CNID_CONSOLE_SYSTEM_DESKTOP_SHELL_H_
#define CNID_CONSOLE_SYSTEM_DESKTOP_SHELL_H_

#include <functional>
#include <string>
#include <string_view>

namespace cnid {

/// The desktop shell ("explorer"): opens a file or a web address with the program
/// that the desktop associates with it. Batch files are its only callers.
class DesktopShell {
 public:
  virtual ~DesktopShell() = default;
  /// Opens `target` as the batch named it (GBK bytes, quotes removed): a file name
  /// of the current directory or a web address. Waits for the opening command,
  /// not for the window it opens.
  virtual void Open(std::string_view target) = 0;
};

/// The program's terminal around a pager, the one program that runs in it.
struct PagerTerminal {
  /// The terminal in its normal mode, for the pager.
  std::function<void()> hand_back = [] {};
  /// The program's own mode again, after the pager.
  std::function<void()> take_over = [] {};
  /// True once an ending signal came and waits: the pager is then ended.
  std::function<bool()> interrupted = [] { return false; };
};

/// The desktop shell of this Linux desktop.
///
/// In a graphical session (DISPLAY or WAYLAND_DISPLAY set) with `xdg-open` on PATH,
/// the target goes to `xdg-open` as its single argument, without a shell, in a
/// session of its own with its standard streams on /dev/null, and nothing waits for
/// it: the window opens on its own while the program goes on reading its keys in
/// its own mode. (An opener that ended is reaped at the next Open.) Otherwise, or
/// when `xdg-open` cannot be started: a file of the current directory (its name
/// compared without regard to letter case) is shown with the user's pager in the
/// terminal's character set, and Open returns when the pager is closed. $PAGER runs
/// as a shell command with the file as its argument, as git and man run it; when it
/// is unset, or exits with a failure of its own (it could not be found or run, or
/// it is `false`), `less` is tried, then `more`. Without a pager, or when nobody
/// sits at a terminal, the file's lines are written on the console. Anything else
/// is a web address, written on its own line so that the user can copy it.
class SystemDesktopShell : public DesktopShell {
 public:
  /// Converts GBK text to the terminal's character set.
  using ToTerminal = std::function<std::string(std::string_view gbk)>;
  /// Writes one GBK line, without line end, on the console.
  using Say = std::function<void(std::string_view gbk)>;

  /// `interactive`: keyboard and screen are a terminal, so a pager can be used.
  SystemDesktopShell(ToTerminal to_terminal, Say say, bool interactive,
                     PagerTerminal terminal = PagerTerminal());

  void Open(std::string_view target) override;

 private:
  /// Starts xdg-open on `target`; false when there is no graphical session or
  /// xdg-open cannot be started.
  static bool OpenGraphically(const std::string& target);
  /// Shows `content` (GBK) as the file `name` in the pager; false when no pager ran.
  bool ShowInPager(const std::string& name, std::string_view content);
  /// Writes `content` (GBK) on the console line by line.
  void SayLines(std::string_view content);

  ToTerminal to_terminal_;
  Say say_;
  bool interactive_;
  PagerTerminal terminal_;
};

}  // namespace cnid

#endif  // CNID_CONSOLE_SYSTEM_DESKTOP_SHELL_H_
