#include "cli/stream/atomic_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "cli/i18n/help_text.h"
#include "cli/stream/command_error.h"

namespace cnid::cli {

namespace {

/// Hidden names tried before giving up: others may be taken by other writers.
constexpr int kNameAttempts = 100;

/// The folder that holds `path`: where its replacement is made.
std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

/// "dir/.name.XXXXXX" for "dir/name": hidden, and in the same folder.
std::string HiddenPattern(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, name_at) + "." + path.substr(name_at) + ".XXXXXX";
}

/// `pattern` with its closing XXXXXX drawn at random, as mkstemp() draws them,
/// so that nobody can take the names in advance; false when no random bytes
/// can be had.
bool DrawHiddenName(std::string& pattern) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[6] = {};
  if (getrandom(random, sizeof random, 0) != sizeof random) return false;
  const size_t at = pattern.size() - sizeof random;
  for (size_t i = 0; i < sizeof random; ++i) {
    pattern[at + i] = kLetters[random[i] % (sizeof kLetters - 1)];
  }
  return true;
}

/// The permissions a new file gets from open(): 0666 less the umask.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

/// The name under which the process reaches the file open on `fd`, whether or
/// not it has a name of its own.
std::string ProcessLink(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

/// Gives the replacement the mode, owner and group of the file it replaces.
void TakeOwnerAndMode(int fd, const struct stat& replaced) {
  mode_t mode = replaced.st_mode & 07777;
  // The owner first: giving a file away clears its set-ID bits, which the mode
  // then sets again. A process that may not give it away keeps the file and
  // perhaps the group, without those bits, which would make the file run as it.
  if (fchown(fd, replaced.st_uid, replaced.st_gid) != 0) {
    mode &= ~mode_t{S_ISUID | S_ISGID};
    if (fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) != 0) {
      // The group stays the process's; the file is written all the same.
    }
  }
  fchmod(fd, mode);
}

}  // namespace

AtomicFile::AtomicFile(std::string path, const struct stat* replaced) : path_(std::move(path)) {
  Create();
  if (replaced != nullptr) TakeOwnerAndMode(fd_, *replaced);
}

void AtomicFile::Create() {
  fd_ = open(Folder(path_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  // The file without a name is put in place through the process's link to it.
  if (fd_ >= 0 && access(ProcessLink(fd_).c_str(), F_OK) == 0) {
    unnamed_ = true;
    return;
  }
  if (fd_ >= 0) {
    close(std::exchange(fd_, -1));
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    // EISDIR and EINVAL: a kernel or file system that knows no such file.
    throw FileError(help::kCannotCreate, path_, errno);
  }
  temporary_ = HiddenPattern(path_);
  fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    const int error = errno;
    temporary_.clear();
    throw FileError(help::kCannotCreate, path_, error);
  }
  fchmod(fd_, NewFileMode());
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) close(fd_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

void AtomicFile::Commit() {
  if (unnamed_) {
    // A link cannot replace a name that exists: the file first gets a fresh
    // hidden name, which is then renamed over the named one in one step.
    const std::string link = ProcessLink(fd_);
    for (int attempt = 0; temporary_.empty(); ++attempt) {
      std::string name = HiddenPattern(path_);
      if (DrawHiddenName(name) &&
          linkat(AT_FDCWD, link.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temporary_ = std::move(name);
      } else if (errno != EEXIST || attempt + 1 == kNameAttempts) {
        throw FileError(help::kCannotWriteFile, path_, errno);
      }
    }
  }
  if (close(std::exchange(fd_, -1)) != 0 || rename(temporary_.c_str(), path_.c_str()) != 0) {
    throw FileError(help::kCannotWriteFile, path_, errno);
  }
  temporary_.clear();
}

}  // namespace cnid::cli
