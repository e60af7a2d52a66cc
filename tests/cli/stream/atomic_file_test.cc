/*
 * Checks AtomicFile, whose written bytes reach the target name only on Commit: until then, and for
 * good without it, the name keeps what it held. Each test runs in its own scratch folder and lists
 * its names to see that nothing else is left behind.
 */
#include "cli/stream/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "gtest/gtest.h"
#include "tests/test_util.h"

namespace cnid::cli {
namespace {

/// The names in the current folder.
std::set<std::string> Names() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// One write call for all the bytes; a short write fails the test.
void Write(const AtomicFile& file, const std::string& bytes) {
  ASSERT_EQ(write(file.fd(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

TEST(AtomicFile, UncommittedLeavesTheFolderAsItWas) {
  for (const std::optional<std::string>& old_content : {std::optional<std::string>{}, {"old"}}) {
    SCOPED_TRACE(old_content.value_or("(no file)"));
    const testing::ScratchDir scratch;
    if (old_content) testing::WriteFile("out", *old_content, 0640);
    // lstat gives the mode of an existing out, passed to AtomicFile as the file it replaces; with
    // no file there, nullptr.
    struct stat replaced = {};
    const bool exists = lstat("out", &replaced) == 0;
    {
      const AtomicFile file("out", exists ? &replaced : nullptr);
      Write(file, "new records");
      // Meanwhile the name holds what it held.
      EXPECT_EQ(testing::FileExists("out"), exists);
      EXPECT_EQ(testing::ReadFile("out"), old_content.value_or(""));
    }
    // No other name is left once the uncommitted file is destroyed.
    EXPECT_EQ(Names(), old_content ? std::set<std::string>{"out"} : std::set<std::string>{});
    EXPECT_EQ(testing::ReadFile("out"), old_content.value_or(""));
  }
}

TEST(AtomicFile, CommitPutsTheWholeFileInPlaceWithTheModeOfTheOneItReplaces) {
  for (const bool replacing : {false, true}) {
    SCOPED_TRACE(replacing);
    const testing::ScratchDir scratch;
    if (replacing) testing::WriteFile("out", "old", 0604);
    struct stat replaced = {};
    // A umask of 027 turns 0666 into 0640, the mode expected for a new file; the old umask is
    // restored after.
    const mode_t previous_umask = umask(027);
    {
      AtomicFile file("out", replacing && lstat("out", &replaced) == 0 ? &replaced : nullptr);
      Write(file, "new records");
      file.Commit();
    }
    umask(previous_umask);
    EXPECT_EQ(Names(), std::set<std::string>{"out"});
    EXPECT_EQ(testing::ReadFile("out"), "new records");
    struct stat written = {};
    ASSERT_EQ(stat("out", &written), 0);
    // A replaced file keeps its 0604, though the umask would have cleared the read bit for others.
    EXPECT_EQ(written.st_mode & 07777, replacing ? 0604U : 0640U);
  }
}

}  // namespace
}  // namespace cnid::cli
