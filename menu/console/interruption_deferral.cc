#include "menu/console/interruption_deferral.h"

namespace cnid {

InterruptionDeferral::InterruptionDeferral(Console& console) : console_(console) {
  console_.DeferInterruptions();
}

InterruptionDeferral::~InterruptionDeferral() {
  if (ended_) return;
  try {
    console_.AllowInterruptions();
  } catch (const ProcessEnd&) {
    // A console that ends the process by throwing (a test's) cannot do so while
    // another end already unwinds the stack; that end stands.
  }
}

void InterruptionDeferral::End() {
  ended_ = true;
  console_.AllowInterruptions();
}

}  // namespace cnid
