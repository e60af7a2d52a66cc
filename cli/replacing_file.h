#ifndef CNID_CLI_REPLACING_FILE_H_
#define CNID_CLI_REPLACING_FILE_H_

#include <signal.h>

#include <string>

namespace cnid::cli {

/// The output file of -o, which appears only once it is complete.
///
/// The bytes go to a temporary file in the same folder (so that the rename stays
/// on one file system), which Commit renames over the named file. Until then
/// SIGINT, SIGTERM and SIGHUP (those not ignored) are held, not acted on: the writer asks
/// Interrupted() between records and stops. Whatever way the object goes without
/// Commit (an interruption, a failed write, an exception), its destructor
/// removes the temporary file and only then lets a held signal through, which
/// ends the process by that signal as if it had come then. Nothing half-written
/// is left behind. Not copyable.
class ReplacingFile {
 public:
  /// Creates the temporary file next to `path`; throws CommandError when it
  /// cannot.
  explicit ReplacingFile(std::string path);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  /// Where to write the bytes.
  int fd() const { return fd_; }
  /// True once one of the held signals has come: time to stop writing.
  bool Interrupted() const;
  /// Closes the temporary file and renames it to the named one; throws
  /// CommandError when either fails (the temporary file is then removed).
  void Commit();

 private:
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
  sigset_t held_;
  sigset_t previous_mask_;
  struct sigaction previous_size_action_ = {};
  bool committed_ = false;
};

}  // namespace cnid::cli

#endif  // CNID_CLI_REPLACING_FILE_H_
