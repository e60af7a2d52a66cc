#include "cli/chunk_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "base/retry_on_interrupt.h"
#include "cli/command_error.h"
#include "cli/help_text.h"

namespace cnid::cli {

namespace {

constexpr std::string_view kStandardInput = "-";

[[noreturn]] void Fail(const char* format, const std::string& name, int error) {
  throw CommandError(FillIn(Tr(format), {name, std::strerror(error)}));
}

}  // namespace

size_t RecordEnd(std::string_view data, size_t from, bool quoted) {
  if (!quoted) return data.find('\n', from);
  bool in_quotes = false;
  for (size_t at = from; at < data.size(); ++at) {
    if (data[at] == '"') {
      in_quotes = !in_quotes;  // a doubled quote inside a field toggles twice
    } else if (data[at] == '\n' && !in_quotes) {
      return at;
    }
  }
  return std::string_view::npos;
}

ChunkReader::ChunkReader(const std::vector<std::string>& files, int stdin_fd, bool quoted)
    : quoted_(quoted) {
  std::vector<std::string> names = files;
  if (names.empty()) names.emplace_back(kStandardInput);
  bool sizes_known = true;
  for (const std::string& name : names) {
    Source source{name, stdin_fd, false};
    if (name != kStandardInput) {
      source.fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
      if (source.fd < 0) Fail(help::kCannotOpen, name, errno);
      source.owned = true;
    }
    sources_.push_back(source);
    struct stat status = {};
    if (fstat(source.fd, &status) == 0 && S_ISDIR(status.st_mode)) {
      // A directory opens, but reading it fails: a named one is refused as it is
      // opened, standard input (open already) as it would be read.
      Fail(source.owned ? help::kCannotOpen : help::kCannotRead, name, EISDIR);
    }
    if (fstat(source.fd, &status) == 0 && S_ISREG(status.st_mode)) {
      total_bytes_ += static_cast<uint64_t>(status.st_size);
    } else {
      sizes_known = false;
    }
  }
  if (!sizes_known) total_bytes_ = 0;
  pending_.reserve(2 * kChunkBytes);
}

ChunkReader::~ChunkReader() {
  for (const Source& source : sources_) {
    if (source.owned) close(source.fd);
  }
}

bool ChunkReader::ReadBlock() {
  const Source& source = sources_[current_];
  const size_t old_size = pending_.size();
  pending_.resize(old_size + kChunkBytes);
  const ssize_t count =
      RetryOnInterrupt([&] { return read(source.fd, pending_.data() + old_size, kChunkBytes); });
  if (count < 0) {
    const int error = errno;
    pending_.resize(old_size);
    Fail(help::kCannotRead, source.name == kStandardInput ? "-" : source.name, error);
  }
  pending_.resize(old_size + static_cast<size_t>(count));
  bytes_read_ += static_cast<uint64_t>(count);
  return count > 0;
}

void ChunkReader::Scan() {
  if (!quoted_) {
    // Only the bytes new since the last scan: a long line is looked through once.
    const size_t last = std::string_view(pending_).substr(scanned_).rfind('\n');
    if (last != std::string_view::npos) records_end_ = scanned_ + last + 1;
    scanned_ = pending_.size();
    return;
  }
  for (; scanned_ < pending_.size(); ++scanned_) {
    const char ch = pending_[scanned_];
    if (ch == '"') {
      in_quotes_ = !in_quotes_;
    } else if (ch == '\n' && !in_quotes_) {
      records_end_ = scanned_ + 1;
    }
  }
}

void ChunkReader::Emit(size_t length, Chunk& chunk) {
  chunk.bytes.assign(pending_, 0, length);
  chunk.file = sources_[current_].name;
  chunk.file_index = current_;
  chunk.starts_file = !std::exchange(file_started_, true);
  chunk.bytes_read = bytes_read_;
  pending_.erase(0, length);
  scanned_ -= std::min(scanned_, length);
  records_end_ = 0;
}

bool ChunkReader::Next(Chunk& chunk) {
  while (current_ < sources_.size()) {
    if (ReadBlock()) {
      Scan();
      if (records_end_ > 0) {
        Emit(records_end_, chunk);
        // Whatever follows the last record end was scanned already: its quotes
        // carry over through in_quotes_, its line ends cannot be there.
        return true;
      }
      continue;
    }
    // The end of the file: what is left is its last record, without a line end.
    const bool any = !pending_.empty();
    if (any) Emit(pending_.size(), chunk);
    ++current_;
    file_started_ = false;
    in_quotes_ = false;
    scanned_ = 0;
    if (any) return true;
  }
  return false;
}

}  // namespace cnid::cli
