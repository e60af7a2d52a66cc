#ifndef CNID_CLI_STREAM_OUTPUT_FILE_H_
#define CNID_CLI_STREAM_OUTPUT_FILE_H_

#include <optional>
#include <string>

#include "cli/stream/held_signals.h"

namespace cnid::cli {

/// The file that -o names.
///
/// A new name, or one of a regular file, gets the bytes only once they are
/// complete. They go to a file without a name in the same folder (so that it
/// stays on one file system), which Commit gives a hidden name and renames over
/// the named one: a process killed before then leaves nothing. Where the file
/// system cannot make a file without a name, a hidden temporary file stands in
/// for it. A replaced file keeps its mode and, where the process may give them,
/// its owner and group; a new file gets the mode that the umask leaves, as with
/// `>`. Meanwhile the interruptions are held (HeldSignals) and the writer asks
/// Interrupted() between records; whatever way the object goes without Commit
/// (an interruption, a failed write, an exception), it takes its file away and
/// only then lets a held signal end the process.
///
/// Any other name that exists (a device, a FIFO, a socket, a symbolic link) is
/// opened and written in place, as `>` would: `-o /dev/stdout` writes to
/// standard output, a FIFO's reader gets the records. Not copyable.
class OutputFile {
 public:
  /// Opens the named file or creates the one that will replace it; throws
  /// CommandError when it cannot.
  explicit OutputFile(std::string path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Where to write the bytes.
  int fd() const { return fd_; }
  /// True once an interruption has come while a file is built to replace the
  /// name: time to stop writing.
  bool Interrupted() const { return held_ && held_->Interrupted(); }
  /// Closes the file and, unless it was written in place, puts it in place of
  /// the named one; throws CommandError when that fails (nothing is then left).
  void Commit();

 private:
  enum class Kind {
    kInPlace,   // the named file itself
    kUnnamed,   // a file without a name, linked in at the end
    kTemporary  // a hidden temporary file, renamed at the end
  };

  void CreateReplacement();

  std::string path_;
  std::optional<HeldSignals> held_;
  Kind kind_ = Kind::kInPlace;
  int fd_ = -1;
  /// The hidden name of the replacement, once it has one.
  std::string temporary_;
  bool committed_ = false;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_STREAM_OUTPUT_FILE_H_
