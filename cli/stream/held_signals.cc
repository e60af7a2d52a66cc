#include "cli/stream/held_signals.h"

namespace cnid::cli {

namespace {

constexpr int kHeldSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

HeldSignals::HeldSignals() {
  // A signal that the process ignores (SIGHUP under nohup) is not held: it must
  // not stop the work either.
  sigemptyset(&held_);
  for (const int signal_number : kHeldSignals) {
    struct sigaction action = {};
    sigaction(signal_number, nullptr, &action);
    if (action.sa_handler != SIG_IGN) sigaddset(&held_, signal_number);
  }
  sigprocmask(SIG_BLOCK, &held_, &previous_mask_);
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous_size_action_);
}

HeldSignals::~HeldSignals() {
  sigaction(SIGXFSZ, &previous_size_action_, nullptr);
  // A signal held until now is delivered here and ends the process.
  sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
}

bool HeldSignals::Interrupted() const {
  sigset_t pending;
  sigpending(&pending);
  for (const int signal_number : kHeldSignals) {
    if (sigismember(&held_, signal_number) == 1 && sigismember(&pending, signal_number) == 1) {
      return true;
    }
  }
  return false;
}

}  // namespace cnid::cli
