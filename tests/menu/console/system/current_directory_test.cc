/*
 * Tests decide which names stand for an entry of the current directory itself and how that entry
 * is found whatever its ASCII letter case. IsBareFileName refuses empty names, dots, separators of
 * either kind, wildcards and NUL bytes. ResolveIgnoringCase gives the matching entry's real
 * spelling, the first in byte order when several match, and nothing for a name that is not bare or
 * matches no entry.
 */
#include "menu/console/system/current_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/test_util.h"

namespace cnid {
namespace {

using testing::ScratchDir;
using testing::WriteFile;

TEST(CurrentDirectory, OnlyBareNamesAreNamesOfIt) {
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
  // Any "..", even inside a name such as a..b, is refused, as is the three-byte name holding a
  // NUL.
  for (const Case& c : cases) EXPECT_EQ(IsBareFileName(c.name), c.bare) << c.name;
}

TEST(CurrentDirectory, OneSpellingIsTheFileTheFirstInByteOrderWhoeverAsks) {
  ScratchDir dir;
  for (const char* name : {"open.bat", "Open.bat", "OPEN.BAT", "open.bak", "xopen.bat"}) {
    WriteFile(name, "");
  }
  std::filesystem::create_directory("sub");
  WriteFile("sub/open.bat", "");
  for (const char* asked : {"open.bat", "Open.bat", "oPEN.BAT"}) {
    // OPEN.BAT sorts first of the three matching spellings, so every asker gets it, while open.bak
    // and xopen.bat do not match.
    EXPECT_EQ(ResolveIgnoringCase(asked), "OPEN.BAT") << asked;
  }
  std::filesystem::remove("OPEN.BAT");
  EXPECT_EQ(ResolveIgnoringCase("open.bat"), "Open.bat");
  EXPECT_EQ(ResolveIgnoringCase("missing"), std::nullopt);
  EXPECT_EQ(ResolveIgnoringCase("*.bat"), std::nullopt);
  EXPECT_EQ(ResolveIgnoringCase("sub/open.bat"), std::nullopt);
}

TEST(CurrentDirectory, AnyKindOfEntryCountsADanglingLinkToo) {
  ScratchDir dir;
  // The link points nowhere and SIDS.TXT is a folder, yet both count as entries.
  std::filesystem::create_symlink("nowhere", "Error.Txt");
  std::filesystem::create_directory("SIDS.TXT");
  EXPECT_EQ(ResolveIgnoringCase("error.txt"), "Error.Txt");
  EXPECT_EQ(ResolveIgnoringCase("SIDS.Txt"), "SIDS.TXT");
}

TEST(CurrentDirectory, OnlyAsciiLettersIgnoreCase) {
  ScratchDir dir;
  WriteFile("错误.txt", "");
  EXPECT_EQ(ResolveIgnoringCase("错误.TXT"), "错误.txt");
  // Bytes beyond ASCII are compared as they are, as GBK names must be: no Latin-1
  // folding of 0xE1 to 0xC1.
  const std::string lower = std::string("x") + static_cast<char>(0xE1);
  const std::string upper = std::string("x") + static_cast<char>(0xC1);
  WriteFile(lower, "");
  EXPECT_EQ(ResolveIgnoringCase(upper), std::nullopt);
  EXPECT_EQ(ResolveIgnoringCase(lower), lower);
}

TEST(CurrentDirectory, ANameWithManyLettersStandsForItself) {
  ScratchDir dir;
  // With seventeen letters only the exact spelling resolves, and the upper-case one gives nothing.
  WriteFile("abcdefghijklmnopq.txt", "");
  EXPECT_EQ(ResolveIgnoringCase("abcdefghijklmnopq.txt"), "abcdefghijklmnopq.txt");
  EXPECT_EQ(ResolveIgnoringCase("ABCDEFGHIJKLMNOPQ.TXT"), std::nullopt);
}

}  // namespace
}  // namespace cnid
