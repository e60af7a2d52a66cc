#ifndef CNID_BASE_RETRY_ON_INTERRUPT_H_
#define CNID_BASE_RETRY_ON_INTERRUPT_H_

#include <cerrno>

namespace cnid {

/// Calls `call`, a system call that reports failure as -1, again for as long as a
/// signal interrupts it (EINTR); returns its first other result. The one place
/// that knows EINTR, apart from close(), which is never retried (Linux releases
/// the descriptor even when it reports EINTR).
template <typename Call>
auto RetryOnInterrupt(Call call) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace cnid

#endif  // CNID_BASE_RETRY_ON_INTERRUPT_H_
