#ifndef CNID_BASE_STANDARD_STREAMS_H_
#define CNID_BASE_STANDARD_STREAMS_H_

namespace cnid {

/// Which of the standard streams the process was started without.
struct ClosedStreams {
  bool input = false;
  bool output = false;
  bool error = false;
};

/// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, and says
/// which they were. Call it first thing in main(): a file created while one of
/// them is closed would take its number, and the screen's text would land in the
/// file.
ClosedStreams OpenClosedStandardStreams();

}  // namespace cnid

#endif  // CNID_BASE_STANDARD_STREAMS_H_
