/*
 * Holds OutputStream's slower paths. Spill takes bytes that do not fit the block's remaining room.
 * Flush sends what the block holds. WriteAll repeats write until every byte is out.
 */
#include "cli/stream/output_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/i18n/help_text.h"
#include "cli/stream/command_error.h"
#include "engine/base/retry_on_interrupt.h"

namespace cnid::cli {

void OutputStream::Spill(std::string_view bytes) {
  // Before the first Write, block_ is null and room_ is 0, so Write's inline path sends even the
  // smallest bytes here; once the block exists, bytes that fit take the ordinary path.
  if (!block_) {
    block_ = std::make_unique_for_overwrite<char[]>(kBlockBytes);
    room_ = kBlockBytes;
    if (bytes.size() < room_) {
      Write(bytes);
      return;
    }
  }
  const size_t topping = std::min(room_, bytes.size());
  std::memcpy(block_.get() + (kBlockBytes - room_), bytes.data(), topping);
  room_ -= topping;
  bytes.remove_prefix(topping);
  Flush();
  // With 100 bytes of room and 200000 bytes, 100 top up the block, it is flushed, and the
  // remaining 199900 go straight out; a remainder of 300 would be kept instead.
  if (bytes.size() >= kBlockBytes) {
    WriteAll(bytes);
  } else {
    Write(bytes);
  }
}

void OutputStream::WriteNow(std::string_view bytes) {
  Flush();
  WriteAll(bytes);
}

void OutputStream::Flush() {
  if (!block_ || room_ == kBlockBytes) return;
  WriteAll({block_.get(), kBlockBytes - room_});
  room_ = kBlockBytes;
}

void OutputStream::WriteAll(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t written =
        RetryOnInterrupt([&] { return write(fd_, bytes.data(), bytes.size()); });
    if (written < 0) throw CommandError(FillIn(Tr(help::kCannotWrite), {std::strerror(errno)}));
    // A short write returns a count below the size; the loop resumes after those bytes.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace cnid::cli
