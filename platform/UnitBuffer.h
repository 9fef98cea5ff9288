// Large buffers of UTF-16 units that live until their owner lets them go:
// aligned to the system's large pages and marked for them, so that filling
// a large one costs a page fault every 2 MB instead of every 4 kB.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

// Buffers come from operator new, as every allocation of the library does,
// so that a host's (or a test's) replacement of it sees them all.
struct CUnitBufferFree {
    std::size_t alignment = 0;  // what the buffer was asked with; 0: the default
    void operator()(char16_t* units) const noexcept {
        if (alignment == 0) {
            ::operator delete(units);
        } else {
            ::operator delete(units, std::align_val_t{alignment});
        }
    }
};
using CUnitBuffer = std::unique_ptr<char16_t[], CUnitBufferFree>;

// Room for count units (at least one); throws CMemoryException when there is none.
CUnitBuffer AllocateUnitBuffer(std::size_t count);
