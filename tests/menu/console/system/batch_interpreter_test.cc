/*
 * Tests run batch text through BatchInterpreter, which handles echo, explorer and del lines.
 * RecordingShell stands in for the desktop and only records each target it is asked to open, while
 * every line the batch would print is captured through the callback into said_. Files are made and
 * checked in a scratch directory, so del's rules on names, letter case and refusals show in what
 * stays on disk.
 */
#include "menu/console/system/batch_interpreter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/test_util.h"

namespace cnid {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

class RecordingShell : public DesktopShell {
 public:
  void Open(std::string_view target) override { opened.emplace_back(target); }
  std::vector<std::string> opened;
};

/// A batch run in a scratch current directory, with what it opened and printed.
class BatchInterpreterTest : public ::testing::Test {
 protected:
  /// Runs the lines of a batch as the program wrote them.
  void RunBatch(std::string_view content) { interpreter_.Run(content); }

  ScratchDir dir_;
  RecordingShell shell_;
  std::vector<std::string> said_;
  // Declared after shell_ and said_, so both exist when the interpreter is built around them.
  BatchInterpreter interpreter_{shell_,
                                [this](std::string_view line) { said_.emplace_back(line); }};
};

TEST_F(BatchInterpreterTest, TheErrorReportBatchOpensTheReportAndDeletesItself) {
  WriteFile("Error.Txt", "Error\t1:\r\n");
  const std::string batch = "@echo off\r\nexplorer error.txt\r\ndel open.bat\r\n";
  WriteFile("open.bat", batch);
  RunBatch(batch);
  EXPECT_EQ(shell_.opened, std::vector<std::string>{"error.txt"});
  EXPECT_TRUE(said_.empty());
  EXPECT_FALSE(FileExists("open.bat"));
  EXPECT_TRUE(FileExists("Error.Txt"));
}

TEST_F(BatchInterpreterTest, TheExitScreenBatchHandsOverTheAddressWithoutQuotes) {
  // The quotes around the address are stripped and the space, ? and & inside them kept, so the
  // shell gets it as one target.
  const std::string batch =
      "@echo off\r\nexplorer \"https://example.com/a b?x=1&y=2\"\r\ndel /f /q open.bat\r\n";
  WriteFile("Open.bat", batch);
  RunBatch(batch);
  EXPECT_EQ(shell_.opened, std::vector<std::string>{"https://example.com/a b?x=1&y=2"});
  EXPECT_TRUE(said_.empty());
  EXPECT_FALSE(FileExists("Open.bat"));
}

TEST_F(BatchInterpreterTest, WhatRunsIsWhatTheProgramWroteNotWhatTheFileHoldsNow) {
  // Another user rewrote the file between its writing and its run.
  WriteFile("open.bat", "@echo off\r\ndel victim.txt\r\nexplorer evil\r\n");
  WriteFile("victim.txt", "the user's own");
  // The text passed in is what runs: the rewritten file content is never read, yet the del line
  // still removes the file.
  RunBatch("@echo off\r\nexplorer error.txt\r\ndel open.bat\r\n");
  EXPECT_EQ(shell_.opened, std::vector<std::string>{"error.txt"});
  EXPECT_EQ(ReadFile("victim.txt"), "the user's own");
  EXPECT_FALSE(FileExists("open.bat"));
}

TEST_F(BatchInterpreterTest, EchoOnShowsEachCommandAndAtSignHidesOne) {
  // Echo starts on, so "explorer a" is shown and "@explorer b" is not; "echo off" is shown because
  // echo was on when it was read, "echo on" is hidden, and the bare echo after it is shown before
  // its state message.
  RunBatch(
      "explorer a\n@explorer b\necho Hello there\necho off\nexplorer c\necho\necho on\necho\n");
  EXPECT_EQ(said_,
            (std::vector<std::string>{"explorer a", "echo Hello there", "Hello there", "echo off",
                                      "ECHO 处于关闭状态。", "echo", "ECHO 处于打开状态。"}));
  EXPECT_EQ(shell_.opened, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(BatchInterpreterTest, LinesEndWithCrLfOrLfAndBlankLinesAreSkipped) {
  // The last line has no line end and still runs, and lines of only spaces or a tab count as
  // blank.
  RunBatch("@echo off\r\n\r\n   \nexplorer one\r\n\t\nexplorer two\nexplorer three");
  EXPECT_EQ(shell_.opened, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_TRUE(said_.empty());
}

TEST_F(BatchInterpreterTest, CommandNamesIgnoreLetterCase) {
  // This del finds no file and its output is not checked, while the second run, in mixed case,
  // removes the file made in between.
  RunBatch("@ECHO OFF\r\nExplorer x\r\nDEL /F /Q /S victim.txt\r\n");
  WriteFile("victim.txt", "");
  RunBatch("@Echo Off\r\nDel VICTIM.TXT\r\n");
  EXPECT_FALSE(FileExists("victim.txt"));
  EXPECT_EQ(shell_.opened, std::vector<std::string>{"x"});
}

TEST_F(BatchInterpreterTest, DeleteFindsTheFileWhateverItsLetterCase) {
  WriteFile("Error.Txt", "report");
  WriteFile("keep.txt", "other");
  RunBatch("@echo off\r\ndel error.txt\r\n");
  EXPECT_FALSE(FileExists("Error.Txt"));
  EXPECT_TRUE(FileExists("keep.txt"));
  EXPECT_TRUE(said_.empty());
}

TEST_F(BatchInterpreterTest, DeleteRemovesOneFileTheFirstSpellingInByteOrder) {
  WriteFile("open.bat", "");
  WriteFile("OPEN.BAT", "");
  WriteFile("Open.bat", "");
  // In byte order "OPEN.BAT" < "Open.bat" < "open.bat", since upper-case letters come first, so
  // only OPEN.BAT goes.
  RunBatch("@echo off\r\ndel /f /q open.bat\r\n");
  EXPECT_FALSE(FileExists("OPEN.BAT"));
  EXPECT_TRUE(FileExists("Open.bat"));
  EXPECT_TRUE(FileExists("open.bat"));
}

TEST_F(BatchInterpreterTest, DeleteNeverLooksIntoSubfolders) {
  std::filesystem::create_directory("sub");
  WriteFile("sub/open.bat", "the user's own");
  WriteFile("open.bat", "");
  RunBatch("@echo off\r\ndel /s /f /q open.bat\r\n");
  EXPECT_FALSE(FileExists("open.bat"));
  EXPECT_EQ(ReadFile("sub/open.bat"), "the user's own");
}

TEST_F(BatchInterpreterTest, DeleteRefusesPathsWildcardsAndParentFolders) {
  // The batch runs in "work", below a folder that holds files of its own.
  std::filesystem::create_directories("work/sub");
  WriteFile("outside.txt", "");
  WriteFile("work/sub/inside.txt", "");
  WriteFile("work/open.bat", "");
  WriteFile("work/a..b", "");
  // The names below are relative to work, so ../outside.txt names the file one folder up.
  ASSERT_EQ(::chdir("work"), 0);
  const char* names[] = {
      "../outside.txt", "..\\outside.txt", "..", "sub/inside.txt", "sub\\inside.txt",
      "*.bat",          "?pen.bat",        "*",  "a..b",           dir_.path().c_str()};
  for (const char* name : names) {
    said_.clear();
    RunBatch(std::string("@echo off\r\ndel /f /q \"") + name + "\"\r\n");
    EXPECT_EQ(said_, std::vector<std::string>{"拒绝访问。"}) << name;
  }
  EXPECT_TRUE(FileExists("../outside.txt"));
  EXPECT_TRUE(FileExists("sub/inside.txt"));
  EXPECT_TRUE(FileExists("open.bat"));
  EXPECT_TRUE(FileExists("a..b"));
}

TEST_F(BatchInterpreterTest, DeleteReportsWhatItCannotDo) {
  std::filesystem::create_directory("folder");
  WriteFile("x.txt", "");
  // A missing file, del with no name or with only /q, an unknown switch and a folder each give
  // their own message, and nothing is removed.
  RunBatch("@echo off\r\ndel missing.txt\r\ndel\r\ndel /q\r\ndel /p x.txt\r\ndel folder\r\n");
  EXPECT_EQ(said_, (std::vector<std::string>{"找不到 missing.txt", "命令语法不正确。",
                                             "命令语法不正确。", "无效开关 - /p。", "拒绝访问。"}));
  EXPECT_TRUE(FileExists("x.txt"));
  EXPECT_TRUE(FileExists("folder"));
}

TEST_F(BatchInterpreterTest, AnUnknownCommandIsReportedAndSkipped) {
  RunBatch("@echo off\r\nstart error.txt\r\nexplorer after\r\n");
  // The unknown command's message takes two lines, and the run goes on with the next line.
  EXPECT_EQ(said_, (std::vector<std::string>{"'start' 不是内部或外部命令，也不是可运行的程序",
                                             "或批处理文件。"}));
  EXPECT_EQ(shell_.opened, std::vector<std::string>{"after"});
}

}  // namespace
}  // namespace cnid
