// What the processor offers the library's vector code beyond the build's
// baseline, as the system reports it.
#pragma once

namespace qelsys {

// Whether AVX2 may be used: the processor has it, the system saves its
// registers, and the system has not been told to leave it alone.
bool CpuHasAvx2() noexcept;

}  // namespace qelsys
