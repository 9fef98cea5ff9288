// UTF-16 into the thread's code page, over either backend's WideCharToMultiByte.
#include "ThreadCodePage.h"

#include "CodePage.h"

#include <new>

namespace qelsys {

// Measures first, then converts straight into narrow's own storage; with count -1 the NUL is
// counted too, so "ab" gives a size of 3.
bool ToThreadCodePage(const WCHAR* text, int count, std::string& narrow) noexcept {
    int needed = WideCharToMultiByte(CP_THREAD_ACP, 0, text, count, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return false;
    try {
        narrow.assign(static_cast<std::size_t>(needed), '\0');
    } catch (const std::bad_alloc&) {
        // An exception leaving this noexcept function would end the program.
        SetLastError(ERROR_OUTOFMEMORY);
        return false;
    }
    // On failure here narrow has already lost its old contents.
    return WideCharToMultiByte(CP_THREAD_ACP, 0, text, count, narrow.data(), needed, nullptr, nullptr) == needed;
}

}  // namespace qelsys
