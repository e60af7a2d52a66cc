#include "cli/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "cli/command_error.h"
#include "cli/help_text.h"

namespace cnid::cli {

namespace {

constexpr int kHeldSignals[] = {SIGINT, SIGTERM, SIGHUP};

/// "dir/.name.XXXXXX" for "dir/name": hidden, and in the same folder.
std::string TemporaryPattern(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, name_at) + "." + path.substr(name_at) + ".XXXXXX";
}

/// The permissions a new file gets from open(): 0666 less the umask.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path)) {
  // Held before the file exists, so that no interruption can leave it behind.
  // A signal that the process ignores (SIGHUP under nohup) is not held: it must
  // not stop the work either.
  sigemptyset(&held_);
  for (const int signal_number : kHeldSignals) {
    struct sigaction action = {};
    sigaction(signal_number, nullptr, &action);
    if (action.sa_handler != SIG_IGN) sigaddset(&held_, signal_number);
  }
  sigprocmask(SIG_BLOCK, &held_, &previous_mask_);
  // Past the file size limit a write then fails with EFBIG, which is reported
  // and cleaned up like any failed write, instead of ending the process.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous_size_action_);
  temporary_ = TemporaryPattern(path_);
  fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    const int error = errno;
    sigaction(SIGXFSZ, &previous_size_action_, nullptr);
    sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
    throw CommandError(FillIn(Tr(help::kCannotCreate), {path_, std::strerror(error)}));
  }
  fchmod(fd_, NewFileMode());
}

ReplacingFile::~ReplacingFile() {
  if (!committed_) {
    if (fd_ >= 0) close(fd_);
    unlink(temporary_.c_str());
  }
  sigaction(SIGXFSZ, &previous_size_action_, nullptr);
  // A signal held until now is delivered here and ends the process.
  sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
}

bool ReplacingFile::Interrupted() const {
  sigset_t pending;
  sigpending(&pending);
  for (const int signal_number : kHeldSignals) {
    if (sigismember(&held_, signal_number) == 1 && sigismember(&pending, signal_number) == 1) {
      return true;
    }
  }
  return false;
}

void ReplacingFile::Commit() {
  const int fd = std::exchange(fd_, -1);
  if (close(fd) != 0 || rename(temporary_.c_str(), path_.c_str()) != 0) {
    throw CommandError(FillIn(Tr(help::kCannotWriteFile), {path_, std::strerror(errno)}));
  }
  committed_ = true;
}

}  // namespace cnid::cli
