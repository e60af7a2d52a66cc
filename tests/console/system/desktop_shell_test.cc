/*
 * Drives the desktop shell's Open against scripts on a scratch PATH. In a graphical session an
 * address or file goes to xdg-open. Otherwise an address is written as a line, and a text file is
 * shown by a pager from a converted temporary copy or written line by line. Each case reads back
 * the files the scripts leave and the lines the shell reported.
 */
#include "console/system/desktop_shell.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/test_util.h"

namespace cnid {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::ScopedEnv;
using testing::ScratchDir;
using testing::WriteFile;

/// A desktop with stand-in programs: PATH holds only the folder "bin" of a scratch
/// directory, whose scripts record what they were given into files; no real browser
/// or pager can start. DISPLAY, WAYLAND_DISPLAY, PAGER and TMPDIR are set per test
/// and restored afterwards.
class SystemDesktopShellTest : public ::testing::Test {
 protected:
  // bin_ and tmp_ are already set here, since members are built in declaration order with dir_
  // first.
  SystemDesktopShellTest() {
    std::filesystem::create_directory(bin_);
    std::filesystem::create_directory(tmp_);
  }

  /// A stand-in `xdg-open` that records how many arguments it got and each of them,
  /// then exits with `status`.
  void InstallXdgOpen(int status = 0) {
    // The script writes $# and then each argument on a line of its own, so an argument with spaces
    // still shows as one line after the count.
    WriteFile(bin_ + "/xdg-open",
              "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + dir_.path().string() +
                  "/xdg-open.args'\nexit " + std::to_string(status) + "\n",
              0755);
  }

  /// A stand-in pager named `name` that records its name and arguments and copies
  /// the file it was given (its last argument).
  void InstallPager(const std::string& name) {
    const std::string record = "> '" + dir_.path().string() + "/pager.";
    // The 'for last' loop leaves the final argument in $last; cat is called by full path because
    // PATH holds only the scratch bin folder.
    WriteFile(bin_ + "/" + name,
              "#!/bin/sh\necho " + name + " " + record + "name'\nprintf '%s\\n' \"$@\" " + record +
                  "args'\nfor last; do :; done\n/bin/cat \"$last\" " + record + "copy'\n",
              0755);
  }

  void Open(std::string_view target, bool interactive = true) {
    // The converter wraps its input in angle brackets, so a result shows where and how often
    // conversion ran.
    SystemDesktopShell shell([](std::string_view gbk) { return "<" + std::string(gbk) + ">"; },
                             [this](std::string_view line) { said_.emplace_back(line); },
                             interactive);
    shell.Open(target);
  }

  std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::string text = ReadFile(path);
    // Only newline-ended text counts; anything after the last newline is dropped.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }

  ScratchDir dir_;
  std::string bin_ = (dir_.path() / "bin").string();
  std::string tmp_ = (dir_.path() / "tmp").string();
  // The ScopedEnv members come after dir_, so they are restored before the scratch directory goes
  // away; nullopt unsets a variable for the test.
  ScopedEnv path_{"PATH", bin_};
  ScopedEnv display_{"DISPLAY", ":0"};
  ScopedEnv wayland_{"WAYLAND_DISPLAY", std::nullopt};
  ScopedEnv pager_{"PAGER", std::nullopt};
  ScopedEnv tmpdir_{"TMPDIR", tmp_};
  std::vector<std::string> said_;
};

TEST_F(SystemDesktopShellTest, AGraphicalSessionHandsTheAddressToXdgOpenAsOneArgument) {
  InstallXdgOpen();
  // Spaces, $, ;, * and & arrive untouched in a single argument, so no shell reinterprets the
  // address.
  Open("https://example.com/a b?x=1&y=$HOME;*");
  EXPECT_EQ(Lines("xdg-open.args"),
            (std::vector<std::string>{"1", "https://example.com/a b?x=1&y=$HOME;*"}));
  EXPECT_TRUE(said_.empty());
}

TEST_F(SystemDesktopShellTest, AWaylandSessionIsGraphicalToo) {
  // An empty DISPLAY counts as none; WAYLAND_DISPLAY alone makes the session graphical.
  ScopedEnv no_x("DISPLAY", "");
  ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
  InstallXdgOpen();
  Open("https://example.com/");
  EXPECT_EQ(Lines("xdg-open.args"), (std::vector<std::string>{"1", "https://example.com/"}));
}

TEST_F(SystemDesktopShellTest, XdgOpenGetsTheFileAsItIsSpelledOnDisk) {
  InstallXdgOpen();
  WriteFile("Error.Txt", "report\r\n");
  // Asked for in lower case, the file is passed under its name on disk.
  Open("error.txt");
  EXPECT_EQ(Lines("xdg-open.args"), (std::vector<std::string>{"1", "Error.Txt"}));
}

TEST_F(SystemDesktopShellTest, WithoutAGraphicalSessionAnAddressIsWrittenOnItsOwnLine) {
  ScopedEnv no_x("DISPLAY", "");
  InstallXdgOpen();
  Open("https://example.com/update.html");
  EXPECT_EQ(said_, std::vector<std::string>{"https://example.com/update.html"});
  EXPECT_FALSE(FileExists("xdg-open.args"));
}

TEST_F(SystemDesktopShellTest, WithoutXdgOpenOrWhenItFailsTheAddressIsWritten) {
  // Here bin is still empty, so no xdg-open exists; the next call finds one that exits with status
  // 3.
  Open("https://example.com/1");
  InstallXdgOpen(/*status=*/3);
  Open("https://example.com/2");
  EXPECT_EQ(said_, (std::vector<std::string>{"https://example.com/1", "https://example.com/2"}));
  EXPECT_TRUE(FileExists("xdg-open.args"));
}

TEST_F(SystemDesktopShellTest, ATextFileIsShownWithThePagerInTheTerminalCharacterSet) {
  ScopedEnv no_x("DISPLAY", "");
  // The variable is split on blanks and tabs: 'show' is the program, its two other words are the
  // first arguments, and the copy's path comes last.
  ScopedEnv pager("PAGER", "  show --flag\t-x ");
  InstallPager("show");
  InstallPager("less");
  WriteFile("Error.Txt", "Error\t1:\t\t输入数据错误1：前六位不全是数字。\r\nline 2\r\n");
  Open("error.txt");
  // The pager has ended when Open returns, and its copy was converted as a whole.
  EXPECT_EQ(ReadFile("pager.copy"), "<Error\t1:\t\t输入数据错误1：前六位不全是数字。\nline 2\n>");
  const std::vector<std::string> args = Lines("pager.args");
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(args[0], "--flag");
  EXPECT_EQ(args[1], "-x");
  EXPECT_EQ(std::filesystem::path(args[2]).filename(), "Error.Txt");
  // The copy under TMPDIR is deleted once the pager ends.
  EXPECT_FALSE(FileExists(args[2]));
  EXPECT_TRUE(std::filesystem::is_empty(tmp_));  // the copy's folder is gone too
  EXPECT_TRUE(said_.empty());
  EXPECT_EQ(ReadFile("Error.Txt"), "Error\t1:\t\t输入数据错误1：前六位不全是数字。\r\nline 2\r\n");
}

TEST_F(SystemDesktopShellTest, WithoutAUsablePagerVariableLessComesFirstThenMore) {
  ScopedEnv no_x("DISPLAY", "");
  ScopedEnv pager("PAGER", "no-such-pager");
  WriteFile("a.txt", "text\n");
  InstallPager("more");
  InstallPager("less");
  Open("a.txt");
  // A PAGER naming no program on PATH falls back to less before more.
  EXPECT_EQ(ReadFile("pager.name"), "less\n");
  std::filesystem::remove(bin_ + "/less");
  Open("A.TXT");
  EXPECT_EQ(ReadFile("pager.name"), "more\n");
  EXPECT_EQ(ReadFile("pager.copy"), "<text\n>");
}

TEST_F(SystemDesktopShellTest, WithoutPagerOrTerminalTheLinesAreWritten) {
  ScopedEnv no_x("DISPLAY", "");
  WriteFile("Error.Txt", "Error\t1:\r\nError\t2:\r\n");
  Open("error.txt");  // nothing on PATH
  InstallPager("less");
  Open("error.txt", /*interactive=*/false);
  // Lines come without their CR ends and without brackets, once with no pager on PATH and once
  // because the shell is not interactive.
  EXPECT_EQ(said_, (std::vector<std::string>{"Error\t1:", "Error\t2:", "Error\t1:", "Error\t2:"}));
  EXPECT_FALSE(FileExists("pager.copy"));
}

TEST_F(SystemDesktopShellTest, TheProgramsSignalActionsSurviveTheWait) {
  InstallXdgOpen();
  struct sigaction mine {};
  mine.sa_handler = [](int) {};
  sigemptyset(&mine.sa_mask);
  struct sigaction saved {};
  // A SIGINT handler of the test's own must still be the action in place after Open waits for
  // xdg-open; restoring saved also reads that action back.
  ASSERT_EQ(::sigaction(SIGINT, &mine, &saved), 0);
  Open("https://example.com/");
  struct sigaction after {};
  ::sigaction(SIGINT, &saved, &after);
  EXPECT_EQ(after.sa_handler, mine.sa_handler);
}

}  // namespace
}  // namespace cnid
