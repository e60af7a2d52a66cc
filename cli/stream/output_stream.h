#ifndef CNID_CLI_STREAM_OUTPUT_STREAM_H_
#define CNID_CLI_STREAM_OUTPUT_STREAM_H_

#include <cstring>
#include <memory>
#include <string_view>

namespace cnid::cli {

/// Writes bytes to a file descriptor in large blocks. A write that fails throws
/// CommandError naming the reason; short writes are continued.
class OutputStream {
 public:
  /// Blocks of at least this size go out at once.
  static constexpr size_t kBlockBytes = size_t{64} * 1024;

  explicit OutputStream(int fd) : fd_(fd) {}
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  /// Appends `bytes`; writes the buffer once it holds a block. A record's few
  /// bytes are copied inline, straight into the block, without a call.
  void Write(std::string_view bytes) {
    if (bytes.size() < room_) {
      std::memcpy(block_.get() + (kBlockBytes - room_), bytes.data(), bytes.size());
      room_ -= bytes.size();
      return;
    }
    Spill(bytes);
  }
  /// Writes `bytes` after anything buffered, without copying them.
  void WriteNow(std::string_view bytes);
  /// Writes everything buffered.
  void Flush();

 private:
  /// Write's way for bytes that fill the block: the block is topped up and
  /// written, and what is left kept or, a block or more, written at once.
  void Spill(std::string_view bytes);
  void WriteAll(std::string_view bytes) const;

  int fd_;
  /// Made at the first Write: a stream that only says one thing (WriteNow)
  /// never needs it.
  std::unique_ptr<char[]> block_;
  /// Bytes free at the block's end; 0 before it is made.
  size_t room_ = 0;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_STREAM_OUTPUT_STREAM_H_
