// Processors other than x86-64: the portable kernel is the only one.

#include "engine/core/eighteen_lines_kernels.h"

namespace cnid::eighteen_lines {

Kernel Ssse3() { return nullptr; }

}  // namespace cnid::eighteen_lines
