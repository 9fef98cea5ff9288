// Large buffers of UTF-16 units that live until their owner lets them go.
// They come from operator new, as every allocation of the library does, so
// that a host's (or a test's) replacement of it sees them all. No large
// pages are asked for: in a fresh process the kernel's first large pages
// made the first Load 2 to 3 times slower than plain ones (docs/performance.md),
// and on Windows they need a privilege a host seldom holds.
#pragma once

#include <cstddef>
#include <memory>

namespace qelsys {

using CUnitBuffer = std::unique_ptr<char16_t[]>;

// Room for count units (at least one); throws CMemoryException when there is none.
CUnitBuffer AllocateUnitBuffer(std::size_t count);

}  // namespace qelsys
