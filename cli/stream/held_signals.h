#ifndef CNID_CLI_STREAM_HELD_SIGNALS_H_
#define CNID_CLI_STREAM_HELD_SIGNALS_H_

#include <signal.h>

namespace cnid::cli {

/// Holds SIGINT, SIGTERM and SIGHUP (those not ignored) for the life of the
/// object, so that work which builds a file stops between two of its steps and
/// takes the file away before the process ends: the writer asks Interrupted()
/// as it goes. Past the file size limit a write fails with EFBIG meanwhile,
/// instead of ending the process, so that it too can be cleaned up. The
/// destructor puts both back; a signal held until then ends the process there,
/// as if it had come then. Declare it before the file it protects, so that it
/// outlives it. Not copyable.
///
/// The interactive program holds its interruptions otherwise, through its console
/// (InterruptionDeferral): there the terminal's own handlers, which must restore
/// the terminal on any ending signal, note the signal and raise it again later.
/// The command line installs no handlers, so it blocks the signals instead.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  /// True once one of the held signals has come: time to stop writing.
  bool Interrupted() const;

 private:
  sigset_t held_;
  sigset_t previous_mask_;
  struct sigaction previous_size_action_ = {};
};

}  // namespace cnid::cli

#endif  // CNID_CLI_STREAM_HELD_SIGNALS_H_
