#ifndef CNID_SERVICES_ERROR_REPORT_H_
#define CNID_SERVICES_ERROR_REPORT_H_

#include "engine/core/error_list.h"
#include "menu/console/console.h"

namespace cnid {

/// Where the error report can stop the program (console/console.h, FailSite).
namespace fail_site {
inline constexpr FailSite kErrorTxtCreate{0x00230100};  // "Error.Txt"
inline constexpr FailSite kErrorBatCreate{0x00230200};  // "open.bat"
}  // namespace fail_site

/// The old program's OERR.
/// The error report: writes every finding of `errors` into "Error.Txt" in the
/// current directory (line k: "Error", tab, k, full-width colon, two tabs, the
/// message, CR LF), then writes "open.bat", which has the desktop open the report
/// and deletes itself, and runs it. Does not wait for the report window. A file
/// that cannot be written ends the program through the run-time failure stop.
void WriteErrorReport(Console& console, const ErrorList& errors);

}  // namespace cnid

#endif  // CNID_SERVICES_ERROR_REPORT_H_
