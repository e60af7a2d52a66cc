#include "cli/stream/chunk_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "cli/i18n/help_text.h"
#include "cli/stream/command_error.h"
#include "cli/stream/line_ends.h"
#include "engine/base/retry_on_interrupt.h"

namespace cnid::cli {

namespace {

constexpr std::string_view kStandardInput = "-";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

ChunkReader::ChunkReader(const std::vector<std::string>& files, int stdin_fd,
                         std::optional<char> csv_delimiter, bool utf8)
    : names_(files), stdin_fd_(stdin_fd), utf8_(utf8) {
  if (csv_delimiter) csv_.emplace(*csv_delimiter);
  if (names_.empty()) names_.emplace_back(kStandardInput);
  bool sizes_known = true;
  for (const std::string& name : names_) {
    struct stat status = {};
    bool known = false;
    if (name == kStandardInput) {
      known = fstat(stdin_fd_, &status) == 0;
    } else {
      const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) throw FileError(help::kCannotOpen, name, errno);
      known = fstat(fd, &status) == 0;
      close(fd);
    }
    if (known && S_ISDIR(status.st_mode)) {
      // A directory opens, but reading it fails: a named one is refused as it is
      // opened, standard input (open already) as it would be read.
      throw FileError(name == kStandardInput ? help::kCannotRead : help::kCannotOpen, name, EISDIR);
    }
    if (known && S_ISREG(status.st_mode)) {
      total_bytes_ += static_cast<uint64_t>(status.st_size);
    } else {
      sizes_known = false;
    }
  }
  if (!sizes_known) total_bytes_ = 0;
  pending_.reserve(kMaxRowBytes + 2 * kMaxReadBytes);
}

ChunkReader::~ChunkReader() { CloseCurrent(); }

void ChunkReader::OpenCurrent() {
  if (fd_ >= 0) return;
  const std::string& name = names_[current_];
  if (name == kStandardInput) {
    fd_ = stdin_fd_;
    return;
  }
  fd_ = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw FileError(help::kCannotOpen, name, errno);
  owned_ = true;
}

void ChunkReader::CloseCurrent() {
  if (owned_) close(fd_);
  fd_ = -1;
  owned_ = false;
}

bool ChunkReader::ReadBlock() {
  OpenCurrent();
  const size_t old_size = pending_.size();
  pending_.resize(old_size + read_bytes_);
  const ssize_t count =
      RetryOnInterrupt([&] { return read(fd_, pending_.data() + old_size, read_bytes_); });
  if (count < 0) {
    const int error = errno;
    pending_.resize(old_size);
    throw FileError(help::kCannotRead, names_[current_], error);
  }
  pending_.resize(old_size + static_cast<size_t>(count));
  bytes_read_ += static_cast<uint64_t>(count);
  return count > 0;
}

bool ChunkReader::AwaitingByteOrderMark() {
  if (!utf8_ || byte_order_mark_checked_) return false;
  if (pending_.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(pending_)) return true;
  byte_order_mark_ = pending_.starts_with(kByteOrderMark);
  if (byte_order_mark_) pending_.erase(0, kByteOrderMark.size());
  byte_order_mark_checked_ = true;
  return false;
}

std::string_view ChunkReader::Scannable() const {
  std::string_view data = pending_;
  if (data.ends_with('\r')) data.remove_suffix(1);
  return data;
}

size_t ChunkReader::RowEnd(std::string_view data, size_t from) {
  return csv_ ? csv_->FindRowEnd(data, from) : LineEndFinder(data).Find(from);
}

void ChunkReader::Scan() {
  const std::string_view data = Scannable();
  if (!csv_) {
    // Only the bytes new since the last scan: a long line is looked through once.
    const size_t after = AfterLastLineEnd(data.substr(scanned_));
    if (after > 0) rows_end_ = scanned_ + after;
  } else {
    for (size_t end = csv_->FindRowEnd(data, scanned_); end != std::string_view::npos;
         end = csv_->FindRowEnd(data, rows_end_)) {
      rows_end_ = end + LineEndLength(data, end);
    }
  }
  scanned_ = data.size();
}

bool ChunkReader::DropOverlongRow() {
  const std::string_view data = Scannable();
  const size_t end = RowEnd(data, 0);
  const size_t dropped = end == std::string_view::npos ? data.size() : end;
  dropped_lines_ += CountLineEnds(data.substr(0, dropped));
  if (end == std::string_view::npos) {
    pending_.erase(0, dropped);
    return false;
  }
  pending_.erase(0, end + LineEndLength(data, end));
  dropping_ = false;
  return true;
}

void ChunkReader::Emit(size_t length, Chunk& chunk) {
  // The chunk takes the buffer the bytes were read into, and gives its own (a
  // chunk's before, written out) for the next reads: only the bytes after its
  // rows are copied, into that buffer, which every chunk's turn has made large.
  chunk.bytes.swap(pending_);
  pending_.assign(chunk.bytes, length);
  chunk.bytes.resize(length);
  pending_.reserve(kMaxRowBytes + 2 * kMaxReadBytes);
  chunk.file = names_[current_];
  chunk.file_index = current_;
  chunk.starts_file = !std::exchange(file_started_, true);
  chunk.byte_order_mark = chunk.starts_file && byte_order_mark_;
  chunk.bytes_read = bytes_read_;
  chunk.overlong = false;
  chunk.lines_before = std::exchange(dropped_lines_, 0);
  scanned_ -= std::min(scanned_, length);
  rows_end_ = 0;
}

void ChunkReader::EmitOverlong(Chunk& chunk) {
  // A CR LF inside a quoted field stays whole on the kept side, to be counted once.
  size_t kept = kMaxRowBytes;
  if (pending_[kept - 1] == '\r' && pending_[kept] == '\n') ++kept;
  Emit(kept, chunk);
  chunk.overlong = true;
  dropped_lines_ += CountLineEnds(std::string_view(pending_).substr(0, scanned_));
  pending_.erase(0, scanned_);
  scanned_ = 0;
  dropping_ = true;
}

bool ChunkReader::FinishFile(Chunk& chunk) {
  // While dropping, what is left is the overlong row's end.
  if (dropping_) pending_.clear();
  const bool any = !pending_.empty();
  if (any) Emit(pending_.size(), chunk);
  CloseCurrent();
  ++current_;
  file_started_ = false;
  byte_order_mark_checked_ = false;
  byte_order_mark_ = false;
  dropping_ = false;
  dropped_lines_ = 0;
  scanned_ = 0;
  rows_end_ = 0;
  if (csv_) csv_->Restart();
  return any;
}

bool ChunkReader::Next(Chunk& chunk) {
  while (current_ < names_.size()) {
    if (!ReadBlock()) {
      if (FinishFile(chunk)) return true;
      continue;
    }
    if (AwaitingByteOrderMark()) continue;
    if (dropping_ && !DropOverlongRow()) {
      Emit(0, chunk);
      return true;
    }
    Scan();
    if (rows_end_ > 0) {
      Emit(rows_end_, chunk);
      // Whatever follows the last row end was scanned already: the scanner keeps
      // its state, and no row end can be there.
      return true;
    }
    if (scanned_ > kMaxRowBytes) {
      EmitOverlong(chunk);
      return true;
    }
  }
  return false;
}

}  // namespace cnid::cli
