// CpuFeatures on Windows: the processor's own answer, which the compiler's
// runtime reads once.
#include "CpuFeatures.h"

namespace qelsys {

bool CpuHasAvx2() noexcept {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

}  // namespace qelsys
