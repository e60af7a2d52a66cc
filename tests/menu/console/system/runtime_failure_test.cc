/*
 * Checks, through case tables, how an error number from creating or writing a file becomes a
 * failure number, and the exact text that a failure number and call site format to.
 */
#include "menu/console/system/runtime_failure.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace cnid {
namespace {

TEST(RuntimeFailure, NumbersForAFileThatCannotBeCreated) {
  struct Case {
    int err;
    int number;
  } cases[] = {
      {EACCES, 5},
      {EPERM, 5},
      {EWOULDBLOCK, 5},
      {ETXTBSY, 5},
      {EISDIR, 5},
      {ENOENT, 3},
      {ENOTDIR, 3},
      {EROFS, 150},
      {EIO, 162},
      {ENOSPC, 101},
      {EDQUOT, 101},
      {EMFILE, 4},
      {ENFILE, 4},
      {ELOOP, 5},
      {ENXIO, 5},  // a symbolic link, a FIFO without a reader
      {ENAMETOOLONG, ENAMETOOLONG},
      {0, 5},  // no error number at all must still read as a failure
  };
  // Several error numbers share one failure number, and ENAMETOOLONG is the only case here that
  // comes back as its own value.
  for (const Case& c : cases) {
    EXPECT_EQ(FailureNumberForCreate(c.err), c.number) << "errno " << c.err;
  }
}

TEST(RuntimeFailure, NumbersForAWriteThatDidNotComplete) {
  struct Case {
    int err;
    int number;
  } cases[] = {
      {ENOSPC, 101}, {EFBIG, 101}, {EDQUOT, 101}, {EIO, 101},
      {EBADF, 101},  {EPIPE, 101}, {EROFS, 150},
  };
  for (const Case& c : cases) {
    // EROFS is the only write error here that gives 150 rather than 101, the same number it gives
    // when creating.
    EXPECT_EQ(FailureNumberForWrite(c.err), c.number) << "errno " << c.err;
  }
}

TEST(RuntimeFailure, MessageNamesTheStepAndTheCallLevels) {
  struct Case {
    int number;
    uint32_t site;
    const char* text;
  } cases[] = {
      {5, 0x00330100, "Runtime error 5 at $00330100\n  $00330100\n  $00000000\n\n"},
      {101, 0x00ABCDEF, "Runtime error 101 at $00ABCDEF\n  $00ABCDEF\n  $00000000\n\n"},
      {162, 0xFFFFFFFF, "Runtime error 162 at $FFFFFFFF\n  $FFFFFFFF\n  $00000000\n\n"},
  };
  // The site appears as eight uppercase hex digits after a dollar sign, is repeated on an indented
  // line, and is followed by an indented $00000000 line and a blank line; 0xFFFFFFFF shows the
  // width holds for the largest site.
  for (const Case& c : cases) EXPECT_EQ(FormatRuntimeFailure(c.number, FailSite{c.site}), c.text);
}

}  // namespace
}  // namespace cnid
