#ifndef CNID_CONSOLE_SYSTEM_RUNTIME_FAILURE_H_
#define CNID_CONSOLE_SYSTEM_RUNTIME_FAILURE_H_

#include <string>

#include "menu/console/console.h"

namespace cnid {

/// The numbers that the run-time failure stop reports, and its exit status.
namespace failure {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;      // a file locked by another process too
inline constexpr int kWriteFailed = 101;     // a write that did not complete, a full disk included
inline constexpr int kFileNotOpen = 103;     // a write to a file that is already closed
inline constexpr int kWriteProtected = 150;  // read-only file system: system error 19 + 131
inline constexpr int kDeviceFailure = 162;   // the device failed (EIO): system error 31 + 131
}  // namespace failure

namespace fail_site {
/// The outermost call level, the last line of every stop.
inline constexpr FailSite kProgramBody{0x00000000};
}  // namespace fail_site

/// The number for a file that could not be created, from the system's errno.
int FailureNumberForCreate(int err);
/// The number for a write or close that did not complete, from the system's errno.
int FailureNumberForWrite(int err);

/// The lines of the run-time failure stop, each ended by "\n":
/// "Runtime error N at $XXXXXXXX", "  $XXXXXXXX" (the failing step), "  $00000000"
/// (the program body, kProgramBody), then an empty line. Hexadecimal in upper case.
std::string FormatRuntimeFailure(int number, FailSite site);

}  // namespace cnid

#endif  // CNID_CONSOLE_SYSTEM_RUNTIME_FAILURE_H_
