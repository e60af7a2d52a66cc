/*
 * Checks the line a progress bar renders and that a disabled bar writes nothing to its descriptor.
 */
#include "cli/stream/progress_bar.h"

#include <string>

#include "gtest/gtest.h"

namespace cnid::cli {
namespace {

TEST(ProgressBar, ShowsCountRateShareAndTimeLeft) {
  // 25 of 100 after 2 seconds gives 5 of 20 marks, 750 k lines/s from 1500000 / 2, and 6 seconds
  // left, since 75 parts remain at 12.5 a second.
  EXPECT_EQ(ProgressBar::Render("lines", 1500000, 25, 100, 2.0),
            "1.50 M lines  750.0 k lines/s  [#####...............]  25%  0:00:06 left");
  // Work of unknown size: no bar, no time left.
  EXPECT_EQ(ProgressBar::Render("lines", 999, 0, 0, 1.0), "999 lines  999 lines/s");
}

TEST(ProgressBar, NeverDrawsWhenNotEnabled) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    ProgressBar bar(fds[1], /*enabled=*/false, "lines", 10);
    bar.Update(5, 5);
  }
  close(fds[1]);
  char byte = 0;
  EXPECT_EQ(read(fds[0], &byte, 1), 0);
  close(fds[0]);
}

}  // namespace
}  // namespace cnid::cli
