#ifndef CNID_CLI_STREAM_CHUNK_READER_H_
#define CNID_CLI_STREAM_CHUNK_READER_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/stream/csv_field.h"

namespace cnid::cli {

/// A piece of input made of whole rows (lines, or CSV/TSV rows whose quoted
/// fields may hold line breaks), never spanning two files.
struct Chunk {
  std::string bytes;
  /// The file's name for messages, and its place among the input files.
  std::string file;
  size_t file_index = 0;
  /// The chunk is the first of its file. (Its line numbers are counted by whoever
  /// goes through its rows anyway, rather than by one more pass here.)
  bool starts_file = true;
  /// The end of the input read so far, for the progress display.
  uint64_t bytes_read = 0;
  /// The bytes are the first ChunkReader::kMaxRowBytes of one row that runs on:
  /// the reader drops the rest of it, up to its line end.
  bool overlong = false;
  /// Line ends of the file before the chunk's bytes that no earlier chunk holds:
  /// those inside the quoted fields of an overlong row's dropped rest.
  uint64_t lines_before = 0;
  /// The first chunk of a file that began with a UTF-8 byte-order mark, dropped
  /// from its bytes.
  bool byte_order_mark = false;
};

/// Reads the input files one after another in chunks of whole rows, holding at
/// most one chunk and one row's worth of bytes, whatever the input: a row longer
/// than kMaxRowBytes comes as its first bytes alone in a chunk marked overlong,
/// and its rest is read and dropped, handed out as empty chunks so that the
/// progress display moves on (on /dev/zero, for as long as it is read). A
/// UTF-8 byte-order mark at the start of a file is dropped. Every file is tried
/// at the start, so that one that cannot be opened stops the work before
/// anything is written, but each is held open only while it is read: there may
/// be more files than a process may hold open. A failure throws CommandError
/// naming the file.
class ChunkReader {
 public:
  /// How much the first reads take.
  static constexpr size_t kFirstReadBytes = size_t{8} * 1024;
  /// Bounds of what one read takes.
  static constexpr size_t kMinReadBytes = size_t{4} * 1024;
  static constexpr size_t kMaxReadBytes = size_t{128} * 1024;
  /// What a chunk and the records made of it should take together.
  static constexpr size_t kJobBytes = size_t{128} * 1024;
  /// The longest row kept whole: far more than any row that holds a number needs.
  static constexpr size_t kMaxRowBytes = size_t{64} * 1024;

  /// `files`: names, "-" for standard input (`stdin_fd`); none means standard
  /// input. `csv_delimiter`: rows are CSV/TSV rows with this delimiter, not lines.
  /// `utf8`: the input is UTF-8, whose files may begin with a byte-order mark.
  ChunkReader(const std::vector<std::string>& files, int stdin_fd,
              std::optional<char> csv_delimiter, bool utf8);
  ~ChunkReader();
  ChunkReader(const ChunkReader&) = delete;
  ChunkReader& operator=(const ChunkReader&) = delete;

  /// The total size of the input, or 0 when a part of it has no known size.
  uint64_t total_bytes() const { return total_bytes_; }

  /// Fills `chunk` with the next rows (none while the rest of an overlong row is
  /// dropped); false at the end of the input. A chunk holds what one read brings
  /// and the rest of the row before it.
  bool Next(Chunk& chunk);

  /// How much each read takes from now on, within kMinReadBytes..kMaxReadBytes.
  void set_read_bytes(size_t bytes) {
    read_bytes_ = std::clamp(bytes, kMinReadBytes, kMaxReadBytes);
  }

  /// The read size that keeps a chunk and its records near kJobBytes together,
  /// after a chunk of `input` bytes made `output` bytes of records. A chunk and
  /// its records are held until their turn to be written, so reads shrink as
  /// records grow (a line of jsonl writes some eighteen times its bytes); when
  /// little is written (--count) they grow, which cuts the hand-overs between
  /// threads that cost more than judging a small chunk's lines.
  static size_t ReadBytesFor(size_t input, size_t output) {
    if (input == 0) return kMaxReadBytes;
    return kJobBytes * input / (input + output);
  }

 private:
  /// Opens the current file, unless it is open or standard input.
  void OpenCurrent();
  /// Closes the current file, if it was opened here.
  void CloseCurrent();
  /// Reads one block of the current file; false at its end.
  bool ReadBlock();
  /// True while the start of the file may still turn out to be a byte-order mark;
  /// drops the mark once it is whole.
  bool AwaitingByteOrderMark();
  /// The pending bytes that can be scanned: all but a last CR, whose LF may follow.
  std::string_view Scannable() const;
  /// The offset of the line end of the row that `data` starts inside, or npos.
  size_t RowEnd(std::string_view data, size_t from);
  /// Scans the bytes read since the last scan for row ends.
  void Scan();
  /// Drops the pending bytes of an overlong row; true once its end was found.
  bool DropOverlongRow();
  /// Hands the first `length` bytes of the pending input to `chunk`.
  void Emit(size_t length, Chunk& chunk);
  /// Hands the first bytes of the overlong row that fills the pending input to
  /// `chunk`, and drops the rest.
  void EmitOverlong(Chunk& chunk);
  /// The end of the current file: hands what is left to `chunk`, if anything.
  bool FinishFile(Chunk& chunk);

  std::vector<std::string> names_;
  int stdin_fd_;
  size_t current_ = 0;
  int fd_ = -1;  // of the current file
  bool owned_ = false;
  std::optional<CsvRowScanner> csv_;
  bool utf8_;
  uint64_t total_bytes_ = 0;
  uint64_t bytes_read_ = 0;
  bool file_started_ = false;
  bool byte_order_mark_checked_ = false;
  bool byte_order_mark_ = false;  // the current file began with one
  bool dropping_ = false;         // within an overlong row, up to its line end
  uint64_t dropped_lines_ = 0;
  size_t read_bytes_ = kFirstReadBytes;
  std::string pending_;
  size_t scanned_ = 0;   // bytes of pending_ scanned for row ends
  size_t rows_end_ = 0;  // end of the last whole row in pending_
};

}  // namespace cnid::cli

#endif  // CNID_CLI_STREAM_CHUNK_READER_H_
