// UnitBuffer: posix_memalign, and madvise through the call table.
#include "UnitBuffer.h"

#include "AfxException.h"
#include "SystemCalls.h"

#include <sys/mman.h>

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

}  // namespace

CUnitBuffer AllocateUnitBuffer(std::size_t count) {
    if (count == 0) count = 1;
    if (count > SIZE_MAX / sizeof(char16_t) - kLargePage) AfxThrowMemoryException();
    std::size_t bytes = count * sizeof(char16_t);
    void* block = nullptr;
    if (bytes < kLargePage) {
        block = std::malloc(bytes);
    } else {
        // A whole number of large pages, so that none is shared with other memory.
        bytes = (bytes + kLargePage - 1) & ~(kLargePage - 1);
        if (::posix_memalign(&block, kLargePage, bytes) != 0) block = nullptr;
        // Only advice: where large pages are off, the buffer still works.
        if (block) g_systemCalls.madvise(block, bytes, MADV_HUGEPAGE);
    }
    if (!block) AfxThrowMemoryException();
    return CUnitBuffer(static_cast<char16_t*>(block));
}
