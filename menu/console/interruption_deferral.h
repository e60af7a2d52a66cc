#ifndef CNID_CONSOLE_INTERRUPTION_DEFERRAL_H_
#define CNID_CONSOLE_INTERRUPTION_DEFERRAL_H_

#include "menu/console/console.h"

namespace cnid {

/// Holds the console's interruptions for the life of the object
/// (Console::DeferInterruptions), so that work which writes a file stops between
/// two of its steps with the file whole and closed:
///
///   InterruptionDeferral deferral(console);  // first: it outlives the file
///   TextFile file(console, name, site);
///   for (...) {
///     if (deferral.pending()) break;
///     ...
///   }
///   file.Close();
///   deferral.End();  // an interruption that came ends the process here
///
/// End() is the way out that returns. The destructor covers the ways out by an
/// exception (a run-time failure stop, the end of input), after the file's own
/// destructor has closed it: it stops holding too, and an interruption that came
/// ends the process then, by its signal. Not copyable.
class InterruptionDeferral {
 public:
  explicit InterruptionDeferral(Console& console);
  ~InterruptionDeferral();
  InterruptionDeferral(const InterruptionDeferral&) = delete;
  InterruptionDeferral& operator=(const InterruptionDeferral&) = delete;

  /// True once an interruption has come: time to put the file in order and End().
  bool pending() const { return console_.InterruptionPending(); }
  /// Stops holding; an interruption that came ends the process here.
  void End();

 private:
  Console& console_;
  bool ended_ = false;
};

}  // namespace cnid

#endif  // CNID_CONSOLE_INTERRUPTION_DEFERRAL_H_
