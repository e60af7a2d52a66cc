#ifndef CNID_CLI_CHUNK_READER_H_
#define CNID_CLI_CHUNK_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cnid::cli {

/// A piece of input made of whole records (lines, or CSV rows whose quoted
/// fields may hold line breaks), never spanning two files.
struct Chunk {
  std::string bytes;
  /// The file's name for messages, and its place among the input files.
  std::string file;
  size_t file_index = 0;
  /// The chunk is the first of its file. (Its line numbers are counted by whoever
  /// goes through its lines anyway, rather than by one more pass here.)
  bool starts_file = true;
  /// The end of the input read so far, for the progress display.
  uint64_t bytes_read = 0;
};

/// The end of the record that starts at `from` in `data`: the offset of its
/// line feed, or npos when the data ends first. With `quoted`, a line feed
/// inside double quotes (RFC 4180) belongs to the field.
size_t RecordEnd(std::string_view data, size_t from, bool quoted);

/// Reads the input files one after another in chunks of whole records, holding
/// one chunk's worth of bytes (more only for a record longer than that). Every
/// file is opened at the start, so that one that cannot be opened stops the work
/// before anything is written; a failure throws CommandError naming the file.
class ChunkReader {
 public:
  static constexpr size_t kChunkBytes = size_t{32} * 1024;

  /// `files`: names, "-" for standard input (`stdin_fd`); none means standard input.
  ChunkReader(const std::vector<std::string>& files, int stdin_fd, bool quoted);
  ~ChunkReader();
  ChunkReader(const ChunkReader&) = delete;
  ChunkReader& operator=(const ChunkReader&) = delete;

  /// The total size of the input, or 0 when a part of it has no known size.
  uint64_t total_bytes() const { return total_bytes_; }

  /// Fills `chunk` with the next records; false at the end of the input.
  bool Next(Chunk& chunk);

 private:
  struct Source {
    std::string name;
    int fd = -1;
    bool owned = false;
  };

  /// Reads one block of the current file; false at its end.
  bool ReadBlock();
  /// Scans the bytes read since the last scan for record ends.
  void Scan();
  /// Hands the first `length` bytes of the pending input to `chunk`.
  void Emit(size_t length, Chunk& chunk);

  std::vector<Source> sources_;
  size_t current_ = 0;
  bool quoted_;
  uint64_t total_bytes_ = 0;
  uint64_t bytes_read_ = 0;
  bool file_started_ = false;
  std::string pending_;
  size_t scanned_ = 0;      // bytes of pending_ scanned for record ends
  size_t records_end_ = 0;  // end of the last whole record in pending_
  bool in_quotes_ = false;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_CHUNK_READER_H_
