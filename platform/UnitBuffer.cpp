// UnitBuffer: operator new, for both systems.
#include "UnitBuffer.h"

#include "AfxException.h"

#include <cstdint>
#include <new>

namespace qelsys {

CUnitBuffer AllocateUnitBuffer(std::size_t count) {
    if (count == 0) count = 1;
    if (count > SIZE_MAX / sizeof(char16_t)) AfxThrowMemoryException();
    // new[] of char16_t is operator new[] on the bytes: no count stored.
    auto* units = new (std::nothrow) char16_t[count];
    if (units == nullptr) AfxThrowMemoryException();
    return CUnitBuffer(units);
}

}  // namespace qelsys
