#ifndef CNID_CLI_STREAM_OUTPUT_STREAM_H_
#define CNID_CLI_STREAM_OUTPUT_STREAM_H_

#include <string>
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

  /// Appends `bytes`; writes the buffer once it holds a block.
  void Write(std::string_view bytes);
  /// Writes `bytes` after anything buffered, without copying them.
  void WriteNow(std::string_view bytes);
  /// Writes everything buffered.
  void Flush();

 private:
  void WriteAll(std::string_view bytes) const;

  int fd_;
  std::string buffer_;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_STREAM_OUTPUT_STREAM_H_
