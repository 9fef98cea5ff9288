// UnitBuffer on Windows: the C runtime's heap. Large pages there need a
// privilege a host seldom holds, so none are asked for.
#include "UnitBuffer.h"

#include "AfxException.h"

#include <cstdint>

CUnitBuffer AllocateUnitBuffer(std::size_t count) {
    if (count == 0) count = 1;
    if (count > SIZE_MAX / sizeof(char16_t)) AfxThrowMemoryException();
    void* block = std::malloc(count * sizeof(char16_t));
    if (!block) AfxThrowMemoryException();
    return CUnitBuffer(static_cast<char16_t*>(block));
}
