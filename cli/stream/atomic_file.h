#ifndef CNID_CLI_STREAM_ATOMIC_FILE_H_
#define CNID_CLI_STREAM_ATOMIC_FILE_H_

#include <sys/stat.h>

#include <string>

namespace cnid::cli {

/// A file that appears under its name only once it is complete.
///
/// The bytes go to a file without a name in the same folder (so that it stays on
/// one file system), which Commit gives a hidden name and renames over the named
/// one: a process killed before then leaves nothing. Where the file system cannot
/// make a file without a name, a hidden temporary file stands in for it. A
/// replaced file keeps its mode and, where the process may give them, its owner
/// and group; a new file gets the mode that the umask leaves, as with `>`.
/// Without Commit (a failed write, an exception) the destructor takes the file
/// away. Not copyable.
class AtomicFile {
 public:
  /// Creates the file that will take the place of `path`; `replaced` is the
  /// regular file of that name, or null when there is none. Throws CommandError
  /// when it cannot.
  AtomicFile(std::string path, const struct stat* replaced);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  /// Where to write the bytes.
  int fd() const { return fd_; }
  /// Closes the file and puts it in place of the named one; throws CommandError
  /// when that fails (nothing is then left).
  void Commit();

 private:
  void Create();

  std::string path_;
  /// True for a file without a name, linked in at the end; false for a hidden
  /// temporary file, renamed at the end.
  bool unnamed_ = false;
  int fd_ = -1;
  /// The hidden name of the file, from when it has one until it is renamed.
  std::string temporary_;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_STREAM_ATOMIC_FILE_H_
