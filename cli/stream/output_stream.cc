#include "cli/stream/output_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/i18n/help_text.h"
#include "cli/stream/command_error.h"
#include "engine/base/retry_on_interrupt.h"

namespace cnid::cli {

void OutputStream::Write(std::string_view bytes) {
  buffer_ += bytes;
  if (buffer_.size() >= kBlockBytes) Flush();
}

void OutputStream::WriteNow(std::string_view bytes) {
  Flush();
  WriteAll(bytes);
}

void OutputStream::Flush() {
  if (buffer_.empty()) return;
  WriteAll(buffer_);
  buffer_.clear();
}

void OutputStream::WriteAll(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t written =
        RetryOnInterrupt([&] { return write(fd_, bytes.data(), bytes.size()); });
    if (written < 0) throw CommandError(FillIn(Tr(help::kCannotWrite), {std::strerror(errno)}));
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace cnid::cli
