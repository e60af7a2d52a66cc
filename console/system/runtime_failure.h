#ifndef CNID_CONSOLE_RUNTIME_FAILURE_H_
#define CNID_CONSOLE_RUNTIME_FAILURE_H_

#include <string>

#include "console/console.h"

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

/// Every call site that can stop the program, one stable code each. The high half
/// names the screen or file, the low half the step; TextFile adds 1 for a write
/// and 2 for the close to the code of its creation.
namespace fail_site {
inline constexpr FailSite kProgramBody{0x00000000};     // the outermost call level
inline constexpr FailSite kOpenBatCreate{0x00130100};   // exit screen, "Open.bat"
inline constexpr FailSite kErrorTxtCreate{0x00230100};  // error report, "Error.Txt"
inline constexpr FailSite kErrorBatCreate{0x00230200};  // error report, "open.bat"
inline constexpr FailSite kSidsCreate{0x00330100};      // generator, "SIDS.Txt"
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

#endif  // CNID_CONSOLE_RUNTIME_FAILURE_H_
