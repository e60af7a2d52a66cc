#include "lib/capi/api_error.h"

#include <string>

#include "cnid/cnid.h"

namespace cnid::lib {

namespace {

// Each thread has its own, so that concurrent calls on one table never see each
// other's failures.
thread_local std::string last_error;

}  // namespace

int Misuse(std::string_view why) {
  last_error = why;
  return CNID_MISUSE;
}

const char* LastError() { return last_error.c_str(); }

}  // namespace cnid::lib
