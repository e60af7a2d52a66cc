#include "engine/base/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace cnid {

namespace {

/// Opens /dev/null on `fd` when it is closed; true when it was.
bool OpenWhenClosed(int fd) {
  if (::fcntl(fd, F_GETFD) != -1) return false;
  // open() takes the lowest free number, which is this one: the ones below are open.
  const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  if (opened != fd && opened >= 0) ::close(opened);
  return true;
}

}  // namespace

ClosedStreams OpenClosedStandardStreams() {
  // In this order: each call relies on the lower numbers being open.
  ClosedStreams closed;
  closed.input = OpenWhenClosed(STDIN_FILENO);
  closed.output = OpenWhenClosed(STDOUT_FILENO);
  closed.error = OpenWhenClosed(STDERR_FILENO);
  return closed;
}

}  // namespace cnid
