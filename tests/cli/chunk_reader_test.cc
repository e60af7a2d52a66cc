#include "cli/chunk_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/command_error.h"
#include "gtest/gtest.h"
#include "tests/test_util.h"

namespace cnid::cli {
namespace {

/// Every chunk of `files`, read through a reader.
std::vector<Chunk> ReadAll(const std::vector<std::string>& files, bool quoted) {
  ChunkReader reader(files, /*stdin_fd=*/-1, quoted);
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
  while (data.size() < ChunkReader::kChunkBytes - 5) data += "1,22\n";
  data += "\"a\nb\",x\n3,4";  // the quoted line break lies past the first read
  Write("rows.csv", data);

  const std::vector<Chunk> chunks = ReadAll({"rows.csv"}, /*quoted=*/true);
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

TEST(ChunkReader, ALineLongerThanAChunkComesWhole) {
  const testing::ScratchDir dir;
  const std::string line(5 * ChunkReader::kChunkBytes + 3, '7');
  Write("long", "1\n" + line + "\n2\n");
  std::string joined;
  for (const Chunk& chunk : ReadAll({"long"}, false)) {
    EXPECT_TRUE(chunk.bytes.ends_with('\n'));
    joined += chunk.bytes;
  }
  EXPECT_EQ(joined, "1\n" + line + "\n2\n");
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
    try {
      ChunkReader reader({"there", row.file}, -1, false);
      ADD_FAILURE() << row.file << " was opened";
    } catch (const CommandError& error) {
      EXPECT_EQ(error.what(), row.message);
    }
  }
}

// Standard input is open before the reader sees it: a directory there fails as
// it is read, not as it is opened.
TEST(ChunkReader, StandardInputThatIsADirectoryCannotBeRead) {
  const testing::ScratchDir dir;
  const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  try {
    ChunkReader reader({"-"}, folder, false);
    ADD_FAILURE() << "a directory was read";
  } catch (const CommandError& error) {
    EXPECT_STREQ(error.what(), "cannot read '-': Is a directory");
  }
  close(folder);
}

}  // namespace
}  // namespace cnid::cli
