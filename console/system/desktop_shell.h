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

/// The desktop shell of this Linux desktop.
///
/// In a graphical session (DISPLAY or WAYLAND_DISPLAY set) with `xdg-open` on PATH,
/// the target goes to `xdg-open` as its single argument, without a shell, and Open
/// waits for that command, not for the window it opens. Otherwise, or when
/// `xdg-open` fails: a file of the current directory (its name compared without
/// regard to letter case) is shown with the user's pager ($PAGER split at blanks,
/// else `less`, else `more`) in the terminal's character set, and Open returns when
/// the pager is closed; without a pager, or when nobody sits at a terminal, its
/// lines are written on the console. Anything else is a web address, written on its
/// own line so that the user can copy it.
///
/// The terminal must be in its normal mode while Open runs (the console's
/// RunBatchAndWait hands it back around the batch).
class SystemDesktopShell : public DesktopShell {
 public:
  /// Converts GBK text to the terminal's character set.
  using ToTerminal = std::function<std::string(std::string_view gbk)>;
  /// Writes one GBK line, without line end, on the console.
  using Say = std::function<void(std::string_view gbk)>;

  /// `interactive`: keyboard and screen are a terminal, so a pager can be used.
  SystemDesktopShell(ToTerminal to_terminal, Say say, bool interactive);

  void Open(std::string_view target) override;

 private:
  /// Hands `target` to xdg-open; false when there is no graphical session, no
  /// xdg-open, or it failed.
  bool OpenGraphically(const std::string& target);
  /// Shows `content` (GBK) as the file `name` in the pager; false when no pager ran.
  bool ShowInPager(const std::string& name, std::string_view content);
  /// Writes `content` (GBK) on the console line by line.
  void SayLines(std::string_view content);

  ToTerminal to_terminal_;
  Say say_;
  bool interactive_;
};

}  // namespace cnid

#endif  // CNID_CONSOLE_SYSTEM_DESKTOP_SHELL_H_
