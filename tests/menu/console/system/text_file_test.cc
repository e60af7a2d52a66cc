/*
 * Exercises TextFile against real files in a scratch folder: each test creates a file by name,
 * writes text and numbers, closes it and reads the bytes back. A failure is recorded on a
 * FakeConsole as a number and a site, and then ProcessEnd is thrown, so tests catch that exception
 * and inspect the console. The cases show the site as kSite's code plus 0 for creating, 1 for a
 * write and 2 for the write-out at closing.
 */
#include "menu/console/system/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "menu/console/system/runtime_failure.h"
#include "tests/test_util.h"

namespace cnid {
namespace {

using testing::FakeConsole;
using testing::FileExists;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

constexpr FailSite kSite{0x00330100};

/// Creates `name` through a TextFile and returns the failure status that ended the
/// "process", or nothing when the file was created.
std::optional<int> CreateStatus(FakeConsole& console, const char* name) {
  // Close is inside the try so that a successful create is also finished and unlocked before a
  // later case reuses the name.
  try {
    TextFile file(console, name, kSite);
    file.Close();
  } catch (const ProcessEnd& end) {
    return end.status;
  }
  return std::nullopt;
}

/// An open file description of its own holding an exclusive lock, as another
/// program would.
class LockHolder {
 public:
  explicit LockHolder(const char* name) : fd_(::open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {}
  ~LockHolder() { ::close(fd_); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  // flock locks belong to an open file description, so this separate open conflicts with
  // TextFile's lock even within one process; LOCK_NB makes a held lock return false at once
  // instead of waiting.
  bool TryLock() const { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

 private:
  int fd_;
};

TEST(TextFile, WritesBytesUnchangedWithCrLfLineEnds) {
  ScratchDir dir;
  FakeConsole console;
  TextFile file(console, "SIDS.Txt", kSite);
  file.Write("Error\t");
  file.WriteInt(1);
  file.Write(":\t\t输入数据错误1：前六位不全是数字。");
  file.EndLine();
  // The minimum int is built as -2147483647 - 1 because 2147483648 does not fit an int; the three
  // numbers join with no separator, so -2147483648, 0 and 2147483647 read back as
  // -214748364802147483647.
  file.WriteInt(-2147483647 - 1);
  file.WriteInt(0);
  file.WriteInt(2147483647);
  file.EndLine();
  file.Close();
  EXPECT_EQ(ReadFile("SIDS.Txt"),
            "Error\t1:\t\t输入数据错误1：前六位不全是数字。\r\n-214748364802147483647\r\n");
  EXPECT_FALSE(console.failure_number);
}

TEST(TextFile, KeepsTheOrderAcrossBufferedAndDirectWrites) {
  ScratchDir dir;
  FakeConsole console;
  std::string expected;
  {
    TextFile file(console, "SIDS.Txt", kSite);
    // Around the 64 KiB buffer: pieces that fit, that overflow it, and that bypass it.
    const size_t sizes[] = {1, 65535, 1, 65536, 3, 200000, 7, 65534, 70000, 2};
    char fill = 'a';
    for (const size_t size : sizes) {
      const std::string piece(size, fill++);
      file.Write(piece);
      expected += piece;
    }
    file.Close();
  }
  EXPECT_EQ(ReadFile("SIDS.Txt"), expected);
}

TEST(TextFile, ReplacesALongerFileCompletely) {
  ScratchDir dir;
  WriteFile("Error.Txt", std::string(5000, 'x'));
  FakeConsole console;
  TextFile file(console, "Error.Txt", kSite);
  file.Write("1");
  file.EndLine();
  file.Close();
  EXPECT_EQ(ReadFile("Error.Txt"), "1\r\n");
}

TEST(TextFile, UnwindingWritesOutWhatIsPendingAndUnlocks) {
  ScratchDir dir;
  FakeConsole console;
  try {
    TextFile file(console, "SIDS.Txt", kSite);
    file.Write("written so far");
    file.EndLine();
    // The throw comes before Close, so the destructor run during unwinding must write out the
    // pending line and release the lock for the checks below.
    throw ProcessEnd{kEndOfInputStatus};
  } catch (const ProcessEnd&) {
  }
  EXPECT_EQ(ReadFile("SIDS.Txt"), "written so far\r\n");
  LockHolder other("SIDS.Txt");
  EXPECT_TRUE(other.TryLock());
}

TEST(TextFile, MovingHandsOverTheOpenFile) {
  ScratchDir dir;
  FakeConsole console;
  TextFile first(console, "SIDS.Txt", kSite);
  first.Write("1");
  {
    TextFile second(std::move(first));
    second.Write("2");
    second.Close();
  }
  EXPECT_EQ(ReadFile("SIDS.Txt"), "12");
  // The moved-from object is empty: it holds no file to write to.
  EXPECT_THROW(first.Write("3"), ProcessEnd);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(console.failure_number, failure::kFileNotOpen);
  EXPECT_EQ(ReadFile("SIDS.Txt"), "12");
}

TEST(TextFile, AClosedFileTakesNoMoreWrites) {
  ScratchDir dir;
  FakeConsole console;
  TextFile file(console, "SIDS.Txt", kSite);
  file.Close();
  file.Close();  // a second close does nothing
  EXPECT_FALSE(console.failure_number);
  EXPECT_THROW(file.EndLine(), ProcessEnd);
  EXPECT_EQ(console.failure_number, failure::kFileNotOpen);
  EXPECT_EQ(console.failure_site, kSite.code + 1);
}

TEST(TextFile, IsHeldExclusivelyUntilClosed) {
  ScratchDir dir;
  FakeConsole console;
  TextFile file(console, "SIDS.Txt", kSite);
  LockHolder other("SIDS.Txt");
  EXPECT_FALSE(other.TryLock());
  file.Close();
  EXPECT_TRUE(other.TryLock());
}

TEST(TextFile, AFileLockedByAnotherProgramFailsWith5AndStaysWhole) {
  ScratchDir dir;
  WriteFile("SIDS.Txt", "another program's data");
  LockHolder other("SIDS.Txt");
  ASSERT_TRUE(other.TryLock());
  FakeConsole console;
  EXPECT_EQ(CreateStatus(console, "SIDS.Txt"), failure::kAccessDenied);
  EXPECT_EQ(console.failure_site, kSite.code);
  EXPECT_EQ(ReadFile("SIDS.Txt"), "another program's data");
}

TEST(TextFile, AFolderOfThatNameFailsWith5) {
  ScratchDir dir;
  std::filesystem::create_directory("Error.Txt");
  FakeConsole console;
  EXPECT_EQ(CreateStatus(console, "Error.Txt"), failure::kAccessDenied);
}

TEST(TextFile, AnUnwritableFolderFailsWith5) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root writes into any folder whatever its mode bits; the end-to-end "
                    "tests run this case as an unprivileged user";
  }
  ScratchDir dir;
  // Mode 0500 leaves the folder readable and searchable but not writable; it is set back to 0700
  // at the end.
  ASSERT_EQ(::chmod(".", 0500), 0);
  FakeConsole console;
  EXPECT_EQ(CreateStatus(console, "SIDS.Txt"), failure::kAccessDenied);
  ::chmod(".", 0700);
}

TEST(TextFile, AMissingFolderFailsWith3) {
  ScratchDir dir;
  std::filesystem::create_directory("gone");
  ASSERT_EQ(::chdir("gone"), 0);
  // The working directory is now a removed folder, so creating any name relative to it fails with
  // a missing-path error rather than a permission one.
  std::filesystem::remove(dir.path() / "gone");
  FakeConsole console;
  EXPECT_EQ(CreateStatus(console, "SIDS.Txt"), failure::kPathNotFound);
}

TEST(TextFile, ASymbolicLinkIsNeverWrittenThroughAndFailsWith5) {
  ScratchDir dir;
  WriteFile("thesis.txt", "the user's own");
  // The targets are an existing file, a name that does not exist and a device; in each case the
  // link must stay a link, the existing file keeps its text and the missing one is never created.
  for (const char* target : {"thesis.txt", "missing.txt", "/dev/full"}) {
    std::filesystem::create_symlink(target, "SIDS.Txt");
    FakeConsole console;
    EXPECT_EQ(CreateStatus(console, "SIDS.Txt"), failure::kAccessDenied) << target;
    EXPECT_TRUE(std::filesystem::is_symlink("SIDS.Txt")) << target;
    std::filesystem::remove("SIDS.Txt");
  }
  EXPECT_EQ(ReadFile("thesis.txt"), "the user's own");
  EXPECT_FALSE(FileExists("missing.txt"));
}

TEST(TextFile, AFifoFailsWith5AtOnceWithOrWithoutAReader) {
  ScratchDir dir;
  ASSERT_EQ(::mkfifo("SIDS.Txt", 0666), 0);
  FakeConsole console;
  EXPECT_EQ(CreateStatus(console, "SIDS.Txt"), failure::kAccessDenied);
  const int reader = ::open("SIDS.Txt", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // A blocking open of a FIFO for writing would wait for a reader, so both this case and the one
  // without a reader must return 5 without the test hanging.
  EXPECT_EQ(CreateStatus(console, "SIDS.Txt"), failure::kAccessDenied);
  ::close(reader);
}

TEST(TextFile, AFileWithOtherNamesIsReplacedAndTheyKeepTheirContent) {
  ScratchDir dir;
  WriteFile("thesis.txt", "the user's own");
  std::filesystem::create_hard_link("thesis.txt", "SIDS.Txt");
  FakeConsole console;
  TextFile file(console, "SIDS.Txt", kSite);
  file.Write("records");
  file.Close();
  EXPECT_EQ(ReadFile("thesis.txt"), "the user's own");
  EXPECT_EQ(ReadFile("SIDS.Txt"), "records");
  // A link count of 1 shows that SIDS.Txt now names a new file rather than the shared one, which
  // is why thesis.txt keeps its text.
  EXPECT_EQ(std::filesystem::hard_link_count("SIDS.Txt"), 1u);
}

TEST(TextFile, AnExistingSpellingOfTheNameIsTheFile) {
  ScratchDir dir;
  WriteFile("error.txt", "stale findings, longer than the new ones");
  FakeConsole console;
  TextFile file(console, "Error.Txt", kSite);
  file.Write("new");
  file.Close();
  // The existing lowercase spelling is opened and truncated, so its longer old text is gone, and
  // no second file appears under the requested spelling.
  EXPECT_EQ(ReadFile("error.txt"), "new");
  EXPECT_FALSE(FileExists("Error.Txt"));
}

/// Writes `size` bytes under a file size limit of 1000 bytes, with SIGXFSZ ignored
/// as the program does, in a child of its own so that the limit reaches no other
/// test. Exits 0 when the write failed with 101 naming `step` and exactly the first
/// 1000 bytes got out (the first write stops short at the limit, the next one fails).
[[noreturn]] void FailUnderTheFileSizeLimit(size_t size, uint32_t step) {
  // Soft and hard limits are both 1000 bytes; with SIGXFSZ ignored, a write past the limit fails
  // with an error instead of killing the child.
  const rlimit limit{1000, 1000};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::signal(SIGXFSZ, SIG_IGN);
  FakeConsole console;
  try {
    TextFile file(console, "SIDS.Txt", kSite);
    file.Write(std::string(size, 'x'));
    file.Close();
  } catch (const ProcessEnd&) {
    const bool as_expected = console.failure_number == failure::kWriteFailed &&
                             console.failure_site == kSite.code + step &&
                             ReadFile("SIDS.Txt").size() == 1000;
    std::_Exit(as_expected ? 0 : 1);
  }
  std::_Exit(1);
}

TEST(TextFileDeathTest, AWriteOutAtClosingFailsWith101NamingTheClose) {
  ScratchDir dir;
  // 2000 bytes fit in the buffer, so nothing goes out until Close and the failure names step 2.
  EXPECT_EXIT(FailUnderTheFileSizeLimit(2000, 2), ::testing::ExitedWithCode(0), "");
}

TEST(TextFileDeathTest, ALargeWriteFailsWith101NamingTheWrite) {
  ScratchDir dir;
  // 300000 bytes exceed the buffer and go out during Write, so the failure names step 1.
  EXPECT_EXIT(FailUnderTheFileSizeLimit(300000, 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace cnid
