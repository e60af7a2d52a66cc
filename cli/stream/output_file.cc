/*
 * Opens the file that -o names, in one of two ways. A name that exists and is not a regular file
 * is truncated and written in place. Any other name gets an AtomicFile replacement, built while
 * signals are held. Commit either closes the in-place descriptor or passes on to the replacement's
 * Commit.
 */
#include "cli/stream/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "cli/i18n/help_text.h"
#include "cli/stream/command_error.h"
#include "engine/base/retry_on_interrupt.h"

namespace cnid::cli {

OutputFile::OutputFile(const std::string& path) : path_(path) {
  struct stat target = {};
  // lstat does not follow a symbolic link, so a link counts as not regular and is opened in place,
  // where open then follows it.
  const bool exists = lstat(path_.c_str(), &target) == 0;
  if (exists && !S_ISREG(target.st_mode)) {
    in_place_fd_ = RetryOnInterrupt(
        [&] { return open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); });
    if (in_place_fd_ < 0) throw FileError(help::kCannotWriteFile, path_, errno);
    return;
  }
  // Held before the replacement exists, so that no interruption can leave it
  // behind.
  held_.emplace();
  // The existing file's stat goes along only when the name exists; a new name passes null.
  replacement_.emplace(path_, exists ? &target : nullptr);
}

OutputFile::~OutputFile() {
  if (in_place_fd_ >= 0) close(in_place_fd_);
}

void OutputFile::Commit() {
  if (replacement_) {
    replacement_->Commit();
  } else if (close(std::exchange(in_place_fd_, -1)) != 0) {
    throw FileError(help::kCannotWriteFile, path_, errno);
  }
}

}  // namespace cnid::cli
