// CpuFeatures on Linux: asked of the C library, which also honours the
// features an administrator masks (GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2),
// so that one setting moves the library's code and the C library's own to
// the same path.
#include "CpuFeatures.h"

namespace qelsys {

#if defined(__x86_64__)
// The header names C's _Bool, which clang does not take in C++.
#if defined(__clang__)
#define _Bool bool
#endif
#include <sys/platform/x86.h>
#if defined(__clang__)
#undef _Bool
#endif
#endif

bool CpuHasAvx2() noexcept {
#if defined(__x86_64__)
    return CPU_FEATURE_ACTIVE(AVX2);
#else
    return false;
#endif
}

}  // namespace qelsys
