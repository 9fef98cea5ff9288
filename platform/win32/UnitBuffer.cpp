// UnitBuffer on Windows: operator new. Large pages there need a privilege
// a host seldom holds, so none are asked for.
#include "UnitBuffer.h"

#include "AfxException.h"

#include <cstdint>

CUnitBuffer AllocateUnitBuffer(std::size_t count) {
    if (count == 0) count = 1;
    if (count > SIZE_MAX / sizeof(char16_t)) AfxThrowMemoryException();
    void* block = ::operator new(count * sizeof(char16_t), std::nothrow);
    if (!block) AfxThrowMemoryException();
    return CUnitBuffer(static_cast<char16_t*>(block));
}
