#ifndef CNID_CLI_STREAM_OUTPUT_FILE_H_
#define CNID_CLI_STREAM_OUTPUT_FILE_H_

#include <optional>
#include <string>

#include "cli/stream/atomic_file.h"
#include "cli/stream/held_signals.h"

namespace cnid::cli {

/// The file that -o names.
///
/// A new name, or one of a regular file, gets the bytes only once they are
/// complete (AtomicFile). Meanwhile the interruptions are held (HeldSignals) and
/// the writer asks Interrupted() between records; whatever way the object goes
/// without Commit (an interruption, a failed write, an exception), the
/// unfinished file is taken away, and only then may a held signal end the
/// process.
///
/// Any other name that exists (a device, a FIFO, a socket, a symbolic link) is
/// opened and written in place, as `>` would: `-o /dev/stdout` writes to
/// standard output, a FIFO's reader gets the records. Not copyable.
class OutputFile {
 public:
  /// Opens the named file or creates the one that will replace it; throws
  /// CommandError when it cannot.
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Where to write the bytes.
  int fd() const { return replacement_ ? replacement_->fd() : in_place_fd_; }
  /// True once an interruption has come while a file is built to replace the
  /// name: time to stop writing.
  bool Interrupted() const { return held_ && held_->Interrupted(); }
  /// Closes the file and, unless it was written in place, puts it in place of
  /// the named one; throws CommandError when that fails (nothing is then left).
  void Commit();

 private:
  std::string path_;
  /// Declared before the replacement, so that it outlives it: the replacement is
  /// taken away before a held signal ends the process.
  std::optional<HeldSignals> held_;
  std::optional<AtomicFile> replacement_;
  /// The named file itself, when it is written in place.
  int in_place_fd_ = -1;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_STREAM_OUTPUT_FILE_H_
