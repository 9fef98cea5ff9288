// UnitBuffer: posix_memalign, and madvise through the call table.
#include "UnitBuffer.h"

#include "AfxException.h"
#include "SystemCalls.h"

#include <sys/mman.h>

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Below this, the alignment would cost more memory than large pages save time.
constexpr std::size_t kLargeBuffer = std::size_t{64} << 20;

}  // namespace

CUnitBuffer AllocateUnitBuffer(std::size_t count) {
    if (count == 0) count = 1;
    if (count > SIZE_MAX / sizeof(char16_t) - kLargePage) AfxThrowMemoryException();
    std::size_t bytes = count * sizeof(char16_t);
    void* block = nullptr;
    if (bytes < kLargeBuffer) {
        block = std::malloc(bytes);
    } else {
        if (::posix_memalign(&block, kLargePage, bytes) != 0) block = nullptr;
        // Only advice: where large pages are off, the buffer still works.
        if (block) g_systemCalls.madvise(block, bytes, MADV_HUGEPAGE);
    }
    if (!block) AfxThrowMemoryException();
    return CUnitBuffer(static_cast<char16_t*>(block));
}
