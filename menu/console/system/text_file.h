#ifndef CNID_CONSOLE_SYSTEM_TEXT_FILE_H_
#define CNID_CONSOLE_SYSTEM_TEXT_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "menu/console/console.h"

namespace cnid {

/// A text file of the current directory, open for writing.
///
/// Creating replaces any file of that name (letter case aside: an existing
/// spelling keeps its name) and takes an exclusive advisory lock (flock) that is
/// held until the file is closed, so a file that another process holds gives
/// run-time failure 5. A symbolic link, or a name that is not a regular file (a
/// FIFO, a device), is refused with failure 5 at once; a file with other names
/// (hard links) is replaced by a new file, so what they show never changes.
/// Bytes go out unchanged; EndLine writes CR LF.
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

  /// Takes the exclusive lock without waiting for it.
  static bool Lock(int fd);
  /// Cuts the locked file to nothing, unless it is empty, and makes its writes
  /// blocking again.
  static bool Truncate(int fd);
  /// Puts a new, locked file under `path` in place of the linked one open in `*fd`.
  static bool ReplaceLinked(const std::string& path, int* fd);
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
