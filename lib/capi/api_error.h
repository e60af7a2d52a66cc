#ifndef CNID_LIBCNID_API_ERROR_H_
#define CNID_LIBCNID_API_ERROR_H_

#include <string_view>

namespace cnid::lib {

/// Records why the current call fails and returns CNID_MISUSE. Only a failure
/// writes the thread's text: a call that succeeds leaves it alone, so that the
/// judging of a number touches no thread-local storage, which a library loaded
/// at run time reaches only through a call.
int Misuse(std::string_view why);

/// The text of cnid_last_error() on this thread.
const char* LastError();

}  // namespace cnid::lib

#endif  // CNID_LIBCNID_API_ERROR_H_
