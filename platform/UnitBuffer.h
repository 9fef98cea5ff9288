// Large buffers of UTF-16 units that live until their owner lets them go:
// aligned to the system's large pages and marked for them, so that filling
// a large one costs a page fault every 2 MB instead of every 4 kB.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

struct CUnitBufferFree {
    void operator()(char16_t* units) const noexcept { std::free(units); }
};
using CUnitBuffer = std::unique_ptr<char16_t[], CUnitBufferFree>;

// Room for count units (at least one); throws CMemoryException when there is none.
CUnitBuffer AllocateUnitBuffer(std::size_t count);
