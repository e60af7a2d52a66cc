#include "cli/stream/output_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace cnid::cli {
namespace {

constexpr size_t kBlock = OutputStream::kBlockBytes;

/// Everything written so far to the file `fd`.
std::string Contents(int fd) {
  struct stat status {};
  fstat(fd, &status);
  std::string bytes(static_cast<size_t>(status.st_size), '\0');
  EXPECT_EQ(pread(fd, bytes.data(), bytes.size(), 0), status.st_size);
  return bytes;
}

// Pieces of every size about a block's edges, in several orders: the file holds
// them in order, whole blocks only until the end, and all of them after Flush.
TEST(OutputStream, KeepsEveryByteInOrderAcrossBlocks) {
  const std::vector<size_t> sizes = {
      0, 1, 19, kBlock - 1, kBlock, kBlock + 1, 3 * kBlock + 7, kBlock / 2, 2};
  std::mt19937 shuffle(7);
  for (int round = 0; round < 20; ++round) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const int fd = fileno(file);
    std::string expected;
    {
      OutputStream out(fd);
      for (int piece = 0; piece < 12; ++piece) {
        const size_t size = sizes[shuffle() % sizes.size()];
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>('a' + shuffle() % 26);
        out.Write(bytes);
        expected += bytes;
        const std::string written = Contents(fd);
        EXPECT_EQ(written, expected.substr(0, written.size())) << round << " " << piece;
        EXPECT_GT(written.size() + kBlock, expected.size()) << "more than a block held back";
      }
      out.Flush();
      EXPECT_EQ(Contents(fd), expected) << round;
      out.WriteNow("now");
      expected += "now";
    }
    EXPECT_EQ(Contents(fd), expected) << round;
    std::fclose(file);
  }
}

}  // namespace
}  // namespace cnid::cli
