/*
 * Checks which names count as bare file names, and how a lookup in the current directory lists
 * every case spelling of a bare name. Case is ignored only for ASCII letters.
 */
#include "console/system/current_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/test_util.h"

namespace cnid {
namespace {

using testing::ScratchDir;
using testing::WriteFile;

TEST(CurrentDirectory, OnlyBareNamesAreNamesOfIt) {
  // Bare means one plain component: no separator of either kind, no wildcard, no NUL byte and no
  // '..' anywhere, and not empty, '.' or '..'. A leading dot is fine.
  struct Case {
    std::string name;
    bool bare;
  } cases[] = {
      {"open.bat", true},
      {"Error.Txt", true},
      {".hidden", true},
      {"a b", true},
      {"", false},
      {".", false},
      {"..", false},
      {"a..b", false},
      {"../x", false},
      {"..\\x", false},
      {"sub/x", false},
      {"sub\\x", false},
      {"/etc/passwd", false},
      {"*.bat", false},
      {"?pen.bat", false},
      {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsBareFileName(c.name), c.bare) << c.name;
}

TEST(CurrentDirectory, FindsEverySpellingExactOneFirst) {
  ScratchDir dir;
  for (const char* name : {"OPEN.BAT", "open.bat", "Open.bat", "open.bak", "xopen.bat"}) {
    WriteFile(name, "");
  }
  std::filesystem::create_directory("sub");
  WriteFile("sub/open.bat", "");
  // The spelling asked for comes first, then the other matches in byte order, so 'OPEN.BAT'
  // precedes 'open.bat'; open.bak, xopen.bat and sub/open.bat never match.
  EXPECT_EQ(FindIgnoringCase("Open.bat"),
            (std::vector<std::string>{"Open.bat", "OPEN.BAT", "open.bat"}));
  // A spelling that is not on disk still finds all three, simply in byte order.
  EXPECT_EQ(FindIgnoringCase("oPEN.BAT"),
            (std::vector<std::string>{"OPEN.BAT", "Open.bat", "open.bat"}));
  EXPECT_TRUE(FindIgnoringCase("missing").empty());
  EXPECT_TRUE(FindIgnoringCase("*.bat").empty());
  // Names that are not bare find nothing, even when sub/open.bat exists.
  EXPECT_TRUE(FindIgnoringCase("sub/open.bat").empty());
}

TEST(CurrentDirectory, OnlyAsciiLettersIgnoreCase) {
  ScratchDir dir;
  WriteFile("错误.txt", "");
  EXPECT_EQ(FindIgnoringCase("错误.TXT"), std::vector<std::string>{"错误.txt"});
  // Bytes beyond ASCII are compared as they are, as GBK names must be: no Latin-1
  // folding of 0xE1 to 0xC1.
  const std::string lower = std::string("x") + static_cast<char>(0xE1);
  const std::string upper = std::string("x") + static_cast<char>(0xC1);
  WriteFile(lower, "");
  EXPECT_TRUE(FindIgnoringCase(upper).empty());
  EXPECT_EQ(FindIgnoringCase(lower), std::vector<std::string>{lower});
}

}  // namespace
}  // namespace cnid
