// UnitBuffer: operator new, large buffers aligned to large pages and
// advised through the call table.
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
    std::size_t alignment = bytes < kLargeBuffer ? 0 : kLargePage;
    void* block = alignment == 0 ? ::operator new(bytes, std::nothrow)
                                 : ::operator new(bytes, std::align_val_t{alignment}, std::nothrow);
    if (!block) AfxThrowMemoryException();
    // Only advice: where large pages are off, the buffer still works.
    if (alignment != 0) g_systemCalls.madvise(block, bytes, MADV_HUGEPAGE);
    return CUnitBuffer(static_cast<char16_t*>(block), CUnitBufferFree{alignment});
}
