#ifndef CNID_LIBCNID_API_ERROR_H_
#define CNID_LIBCNID_API_ERROR_H_

#include <string_view>

namespace cnid::lib {

/// Forgets the last call's failure on this thread: every entry point that can
/// fail starts with it, so that cnid_last_error() speaks of the last call.
void ForgetLastError();

/// Records why the current call fails and returns CNID_MISUSE.
int Misuse(std::string_view why);

/// The text of cnid_last_error() on this thread.
const char* LastError();

}  // namespace cnid::lib

#endif  // CNID_LIBCNID_API_ERROR_H_
