// CpuFeatures on Linux: asked of the C library, which also honours the
// features an administrator masks (GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2),
// so that one setting moves the library's code and the C library's own to
// the same path.
#include "CpuFeatures.h"

#if defined(__x86_64__)
#  include <sys/platform/x86.h>
#endif

bool CpuHasAvx2() noexcept {
#if defined(__x86_64__)
    return CPU_FEATURE_ACTIVE(AVX2);
#else
    return false;
#endif
}
