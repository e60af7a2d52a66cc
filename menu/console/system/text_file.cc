#include "menu/console/system/text_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/base/decimal_text.h"
#include "engine/base/retry_on_interrupt.h"
#include "menu/console/system/current_directory.h"
#include "menu/console/system/runtime_failure.h"

namespace cnid {

namespace {

/// Bytes gathered before they go to the file; a larger write goes straight through.
constexpr size_t kBufferSize = size_t{64} * 1024;

/// Writes `bytes` to `fd` completely. Returns 0, or the errno of the failure.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = RetryOnInterrupt([&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (n < 0) return errno;
    // A regular file that takes nothing is as full as a disk that says so.
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace

TextFile::TextFile(Console& console, std::string_view name, FailSite site)
    : console_(&console), site_(site) {
  // One name means one file, letter case aside: an existing spelling is the file.
  const std::string path = ResolveIgnoringCase(name).value_or(std::string(name));
  // No O_TRUNC: the file may belong to another process that holds it locked, and
  // must stay whole until the lock is ours. No link is followed: what it leads to
  // is not this folder's file. O_NONBLOCK: a FIFO without a reader must not hang
  // the open; it is refused below like any name that is not a regular file.
  int fd = RetryOnInterrupt([&] {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                  0666);
  });
  if (fd < 0) console_->Fail(FailureNumberForCreate(errno), site_);
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    console_->Fail(failure::kAccessDenied, site_);
  }
  if (!Lock(fd) || (info.st_nlink > 1 ? !ReplaceLinked(path, &fd) : !Truncate(fd))) {
    const int err = errno;
    ::close(fd);
    console_->Fail(FailureNumberForCreate(err), site_);
  }
  fd_ = fd;
  pending_.reserve(kBufferSize);
}

bool TextFile::Lock(int fd) {
  return RetryOnInterrupt([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0;
}

bool TextFile::Truncate(int fd) {
  // A file that is empty already is not cut: on ext4 a cut marks the file, and
  // its close then starts writing all that was written since to the disk, half a
  // second for ten million numbers. Its length is read under the lock, which no
  // other careful writer holds meanwhile.
  struct stat info;
  return ::fstat(fd, &info) == 0 &&
         (info.st_size == 0 || RetryOnInterrupt([&] { return ::ftruncate(fd, 0); }) == 0) &&
         ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
}

bool TextFile::ReplaceLinked(const std::string& path, int* fd) {
  // The content seen through the file's other names stays as it is: this name gets
  // a new file of its own. Exclusive: a link planted in between is refused.
  if (::unlink(path.c_str()) != 0) return false;
  const int fresh = RetryOnInterrupt([&] {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                  0666);
  });
  if (fresh < 0) return false;
  if (!Lock(fresh)) {
    const int err = errno;
    ::close(fresh);
    errno = err;
    return false;
  }
  ::close(std::exchange(*fd, fresh));
  return true;
}

TextFile::~TextFile() { CloseQuietly(); }

TextFile::TextFile(TextFile&& other) noexcept
    : console_(other.console_),
      site_(other.site_),
      fd_(std::exchange(other.fd_, -1)),
      pending_(std::move(other.pending_)) {
  other.pending_.clear();
}

void TextFile::Write(std::string_view bytes) {
  if (fd_ < 0) console_->Fail(failure::kFileNotOpen, FailSite{site_.code + kWriteStep});
  if (pending_.size() + bytes.size() > kBufferSize) Flush(kWriteStep);
  if (bytes.size() >= kBufferSize) {
    WriteOut(bytes, kWriteStep);
  } else {
    pending_.append(bytes);
  }
}

void TextFile::WriteInt(int32_t value) {
  char digits[kMaxDecimalBytes];
  Write(std::string_view(digits, static_cast<size_t>(AppendDecimal(digits, value) - digits)));
}

void TextFile::EndLine() { Write("\r\n"); }

void TextFile::Close() {
  if (fd_ < 0) return;
  Flush(kCloseStep);
  // close() is not retried: Linux releases the descriptor even when it reports EINTR.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && errno != EINTR) {
    console_->Fail(FailureNumberForWrite(errno), FailSite{site_.code + kCloseStep});
  }
}

void TextFile::Flush(uint32_t step) {
  if (pending_.empty()) return;
  WriteOut(pending_, step);
  pending_.clear();
}

void TextFile::WriteOut(std::string_view bytes, uint32_t step) {
  if (const int err = WriteAll(fd_, bytes); err != 0) FailWrite(err, step);
}

void TextFile::FailWrite(int err, uint32_t step) {
  // What did not get out is lost with the failure; writing it again on the way out
  // would only repeat the part that did.
  pending_.clear();
  CloseQuietly();
  console_->Fail(FailureNumberForWrite(err), FailSite{site_.code + step});
  std::abort();  // a console whose failure stop returned has broken its promise
}

void TextFile::CloseQuietly() noexcept {
  if (fd_ < 0) return;
  WriteAll(fd_, pending_);
  pending_.clear();
  ::close(std::exchange(fd_, -1));
}

}  // namespace cnid
