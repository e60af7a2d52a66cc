#include "cli/stream/chunk_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "cli/stream/command_error.h"
#include "cli/stream/line_ends.h"
#include "gtest/gtest.h"
#include "tests/test_util.h"

namespace cnid::cli {
namespace {

/// Every chunk of `files`, read through a reader of CSV rows (`csv`) or lines.
std::vector<Chunk> ReadAll(const std::vector<std::string>& files, bool csv, bool utf8 = true) {
  ChunkReader reader(files, /*stdin_fd=*/-1, csv ? std::optional<char>(',') : std::nullopt, utf8);
  std::vector<Chunk> chunks;
  Chunk chunk;
  while (reader.Next(chunk)) chunks.push_back(chunk);
  return chunks;
}

void Write(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// A quoted field whose line break falls on the boundary of the first read must
// not split its row; the rows come out whole and in order.
TEST(ChunkReader, KeepsQuotedRowsWholeAcrossReads) {
  const testing::ScratchDir dir;
  std::string data;
  while (data.size() < ChunkReader::kFirstReadBytes - 5) data += "1,22\n";
  data += "\"a\nb\",x\n3,4";  // the quoted line break lies past the first read
  Write("rows.csv", data);

  const std::vector<Chunk> chunks = ReadAll({"rows.csv"}, /*csv=*/true);
  std::string joined;
  for (const Chunk& chunk : chunks) {
    EXPECT_EQ(chunk.starts_file, joined.empty());
    // Each chunk is whole rows: no quote is left open at its end.
    EXPECT_EQ(std::count(chunk.bytes.begin(), chunk.bytes.end(), '"') % 2, 0);
    joined += chunk.bytes;
  }
  EXPECT_EQ(joined, data);
  EXPECT_GE(chunks.size(), 2U);
}

// Reads take the size they are told, and a chunk holds one read and the rest of
// the row before it: whole lines still, none lost or doubled.
TEST(ChunkReader, ReadsTheSizeItIsTold) {
  const testing::ScratchDir dir;
  std::string data;
  while (data.size() < 5 * ChunkReader::kMaxReadBytes) data += "11010119900307001X\n";
  Write("lines", data);
  for (const size_t asked :
       {size_t{1}, ChunkReader::kMinReadBytes + 7, 3 * ChunkReader::kMaxReadBytes}) {
    const size_t read = std::clamp(asked, ChunkReader::kMinReadBytes, ChunkReader::kMaxReadBytes);
    ChunkReader reader({"lines"}, /*stdin_fd=*/-1, std::nullopt, /*utf8=*/true);
    reader.set_read_bytes(asked);
    std::string joined;
    for (Chunk chunk; reader.Next(chunk);) {
      EXPECT_LE(chunk.bytes.size(), read + 18) << asked;
      EXPECT_TRUE(chunk.bytes.ends_with('\n')) << asked;
      joined += chunk.bytes;
    }
    EXPECT_EQ(joined, data) << asked;
  }
}

// A chunk and its records take about kJobBytes together; the most a read takes
// when nothing is written.
TEST(ChunkReader, ReadsShrinkAsRecordsGrow) {
  const struct {
    size_t input, output, read;
  } rows[] = {
      {0, 0, ChunkReader::kMaxReadBytes},
      {1000, 0, ChunkReader::kJobBytes},
      {1000, 1000, ChunkReader::kJobBytes / 2},
      {1000, 3000, ChunkReader::kJobBytes / 4},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ChunkReader::ReadBytesFor(row.input, row.output), row.read)
        << row.input << " " << row.output;
  }
}

TEST(ChunkReader, FilesOneAfterAnotherWithoutFinalLineEnds) {
  const testing::ScratchDir dir;
  Write("a", "1\n2");
  Write("empty", "");
  Write("b", "3\n");
  std::string by_file[3];
  for (const Chunk& chunk : ReadAll({"a", "empty", "b"}, false)) {
    if (chunk.file_index == 2) {
      EXPECT_EQ(chunk.file, "b");
      EXPECT_TRUE(chunk.starts_file);
    }
    by_file[chunk.file_index] += chunk.bytes;
  }
  EXPECT_EQ(by_file[0], "1\n2");  // the last line, without its line end, comes too
  EXPECT_EQ(by_file[1], "");
  EXPECT_EQ(by_file[2], "3\n");
}

// A CR that ends the first read may be the first half of a CR LF: the chunk
// must not end between the two, or the LF would make one more, empty line.
TEST(ChunkReader, ACrLfAcrossTwoReadsStaysOneLineEnd) {
  const testing::ScratchDir dir;
  std::string data;
  while (data.size() < ChunkReader::kFirstReadBytes - 6) data += "1,22\r\n";
  data.resize(ChunkReader::kFirstReadBytes - 1, 'x');
  data += "\r\nlast\r";
  Write("rows", data);
  for (const bool csv : {false, true}) {
    std::string joined;
    for (const Chunk& chunk : ReadAll({"rows"}, csv)) {
      EXPECT_FALSE(chunk.bytes.starts_with('\n')) << csv;
      joined += chunk.bytes;
    }
    EXPECT_EQ(joined, data) << csv;
  }
}

// Rows up to the bound come whole, however many reads they take; a longer one
// comes as its first bytes alone, its rest dropped, and the rows after it follow,
// with the line ends of its dropped quoted fields counted before them. No chunk
// holds more than the bound and one read.
TEST(ChunkReader, RowsLongerThanTheBoundComeAsTheirFirstBytes) {
  const testing::ScratchDir dir;
  const std::string longest(ChunkReader::kMaxRowBytes, '7');
  std::string quoted_lines = "\"";
  while (quoted_lines.size() < 3 * ChunkReader::kMaxRowBytes) quoted_lines += "line\r\n";
  const uint64_t quoted_line_ends = (quoted_lines.size() - 1) / 6;
  quoted_lines += "\",x";
  const struct {
    bool csv;
    std::string overlong_row;
    uint64_t line_ends;
  } rows[] = {
      {false, std::string(3 * ChunkReader::kMaxRowBytes + 5, 'x'), 0},
      {true, quoted_lines, quoted_line_ends},
  };
  for (const auto& row : rows) {
    Write("rows", "1\n" + longest + "\n" + row.overlong_row + "\n2\n");
    std::string whole;
    std::vector<Chunk> overlong;
    uint64_t line_ends = 0;
    for (const Chunk& chunk : ReadAll({"rows"}, row.csv)) {
      EXPECT_LE(chunk.bytes.size(), ChunkReader::kMaxRowBytes + ChunkReader::kFirstReadBytes);
      if (chunk.overlong) {
        overlong.push_back(chunk);
        line_ends += CountLineEnds(chunk.bytes);
      } else {
        whole += chunk.bytes;
      }
      line_ends += chunk.lines_before;
    }
    EXPECT_EQ(whole, "1\n" + longest + "\n2\n") << row.csv;
    ASSERT_EQ(overlong.size(), 1U) << row.csv;
    EXPECT_TRUE(row.overlong_row.starts_with(overlong[0].bytes)) << row.csv;
    EXPECT_GE(overlong[0].bytes.size(), ChunkReader::kMaxRowBytes) << row.csv;
    EXPECT_EQ(line_ends, row.line_ends) << row.csv;
  }
}

// /dev/zero in small: a line that never ends is read in constant memory.
TEST(ChunkReader, ALineWithoutEndIsDroppedAsItComes) {
  const testing::ScratchDir dir;
  Write("zeros", std::string(20 * ChunkReader::kMaxRowBytes, '\0'));
  const std::vector<Chunk> chunks = ReadAll({"zeros"}, false);
  ASSERT_FALSE(chunks.empty());
  EXPECT_TRUE(chunks[0].overlong);
  EXPECT_EQ(chunks[0].bytes.size(), ChunkReader::kMaxRowBytes);
  for (size_t i = 1; i < chunks.size(); ++i) EXPECT_EQ(chunks[i].bytes, "");
  // The empty chunks carry the progress on.
  EXPECT_EQ(chunks.back().bytes_read, 20 * ChunkReader::kMaxRowBytes);
}

TEST(ChunkReader, DropsAByteOrderMarkAtTheStartOfEachUtf8File) {
  const testing::ScratchDir dir;
  const std::string mark = "\xEF\xBB\xBF";
  Write("a", mark + "1\n" + mark + "2\n");
  Write("b", mark);
  Write("c", mark + "3");
  const struct {
    bool utf8;
    std::string a, b, c;
  } rows[] = {
      {true, "1\n" + mark + "2\n", "", "3"},                   // only at the start
      {false, mark + "1\n" + mark + "2\n", mark, mark + "3"},  // GBK has none
  };
  for (const auto& row : rows) {
    std::string by_file[3];
    for (const Chunk& chunk : ReadAll({"a", "b", "c"}, false, row.utf8)) {
      by_file[chunk.file_index] += chunk.bytes;
      // The first chunk of a file says that a mark was dropped from it.
      EXPECT_EQ(chunk.byte_order_mark, row.utf8 && chunk.starts_file) << chunk.file;
    }
    EXPECT_EQ(by_file[0], row.a) << row.utf8;
    EXPECT_EQ(by_file[1], row.b) << row.utf8;
    EXPECT_EQ(by_file[2], row.c) << row.utf8;
  }
}

/// The descriptors the process holds open.
size_t OpenDescriptors() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                           std::filesystem::directory_iterator()));
}

// There may be more input files than a process may hold open: each is open only
// while it is read.
TEST(ChunkReader, HoldsOneFileOpenAtATime) {
  const testing::ScratchDir dir;
  std::vector<std::string> files;
  std::string all;
  for (int i = 0; i < 40; ++i) {
    files.push_back("f" + std::to_string(i));
    Write(files.back(), std::to_string(i) + "\n");
    all += std::to_string(i) + "\n";
  }
  const size_t before = OpenDescriptors();
  ChunkReader reader(files, -1, std::nullopt, true);
  EXPECT_EQ(OpenDescriptors(), before);
  std::string joined;
  for (Chunk chunk; reader.Next(chunk);) {
    EXPECT_LE(OpenDescriptors(), before + 1) << chunk.file;
    joined += chunk.bytes;
  }
  EXPECT_EQ(joined, all);
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST(ChunkReader, NamesTheFileThatCannotBeOpened) {
  const testing::ScratchDir dir;
  Write("there", "1\n");
  std::filesystem::create_directory("folder");
  const struct {
    std::string file;
    std::string message;
  } rows[] = {
      {"missing.csv", "cannot open 'missing.csv': No such file or directory"},
      {"folder", "cannot open 'folder': Is a directory"},
  };
  for (const auto& row : rows) {
    const size_t before = OpenDescriptors();
    try {
      ChunkReader reader({"there", row.file}, -1, std::nullopt, true);
      ADD_FAILURE() << row.file << " was opened";
    } catch (const CommandError& error) {
      EXPECT_EQ(error.what(), row.message);
    }
    // The file that did open is closed again.
    EXPECT_EQ(OpenDescriptors(), before) << row.file;
  }
}

// Standard input is open before the reader sees it: a directory there fails as
// it is read, not as it is opened.
TEST(ChunkReader, StandardInputThatIsADirectoryCannotBeRead) {
  const testing::ScratchDir dir;
  const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  try {
    ChunkReader reader({"-"}, folder, std::nullopt, true);
    ADD_FAILURE() << "a directory was read";
  } catch (const CommandError& error) {
    EXPECT_STREQ(error.what(), "cannot read '-': Is a directory");
  }
  close(folder);
}

}  // namespace
}  // namespace cnid::cli
