#ifndef CNID_CONSOLE_SYSTEM_TEXT_FILE_H_
#define CNID_CONSOLE_SYSTEM_TEXT_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace cnid {

/// A text file of the current directory, open for writing.
///
/// Creating replaces any file of that name and takes an exclusive advisory lock
/// (flock) that is held until the file is closed, so a file that another process
/// holds gives run-time failure 5. Bytes go out unchanged; EndLine writes CR LF.
/// Writes are buffered; large writes go straight through. Any failure to create,
/// write or close ends the program through the console's run-time failure stop,
/// naming `site` (create), `site + 1` (write) or `site + 2` (close).
///
/// Move-only. The destructor closes a file that is still open (when the stack
/// unwinds at the end of the process) and writes out what it can, silently.
class TextFile {
 public:
  TextFile(Console& console, std::string_view name, FailSite site);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  TextFile(TextFile&& other) noexcept;
  TextFile& operator=(TextFile&& other) = delete;

  void Write(std::string_view bytes);
  void WriteInt(int32_t value);
  void EndLine();
  /// Writes out what is pending and closes; a closed file takes no more writes.
  void Close();

 private:
  /// Steps added to the creation's site code.
  static constexpr uint32_t kWriteStep = 1;
  static constexpr uint32_t kCloseStep = 2;

  /// Writes out the buffer; a failure names `step`.
  void Flush(uint32_t step);
  /// Writes every byte of `bytes`, continuing short writes; a failure names `step`.
  void WriteOut(std::string_view bytes, uint32_t step);
  /// Drops what is pending, closes, and stops the program with the write failure.
  [[noreturn]] void FailWrite(int err, uint32_t step);
  /// Writes out what it can and closes, ignoring every error.
  void CloseQuietly() noexcept;

  Console* console_;
  FailSite site_;
  int fd_ = -1;
  std::string pending_;
};

}  // namespace cnid

#endif  // CNID_CONSOLE_SYSTEM_TEXT_FILE_H_
