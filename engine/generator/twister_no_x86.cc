// Processors other than x86-64: the portable kernel is the only one.

#include "engine/generator/twister_kernels.h"

namespace cnid::twister {

const Kernel* Sse2() { return nullptr; }
const Kernel* Avx2() { return nullptr; }
const Kernel* Avx512() { return nullptr; }

}  // namespace cnid::twister
