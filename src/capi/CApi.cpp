// CApi: the guard's statuses, texts out, the version and ilang_free.
#include "CApi.h"

#include "AfxException.h"

#include <algorithm>
#include <new>

namespace capi {

namespace {

constexpr ilang_status kNoMemory = ERROR_NOT_ENOUGH_MEMORY;
constexpr ilang_status kBadArgument = ERROR_INVALID_PARAMETER;

// An HRESULT of the Win32 facility carries a Win32 code; any other is a
// failure of the device or system the call used.
ilang_status statusOfOle(HRESULT sc) noexcept {
    auto bits = static_cast<std::uint32_t>(sc);
    constexpr std::uint32_t kFacilityWin32 = 7;
    if ((bits >> 16 & 0x1FFF) == kFacilityWin32) return bits & 0xFFFF;
    return ERROR_GEN_FAILURE;
}

}  // namespace

ilang_status StatusOfCurrentException() noexcept {
    try {
        throw;
    } catch (const Failure& failure) {
        return failure.status;
    } catch (const CMemoryException&) {
        return kNoMemory;
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    } catch (const CInvalidArgException&) {
        return kBadArgument;
    } catch (const COleException& ole) {
        return statusOfOle(ole.m_sc);
    } catch (...) {
        return kInternalError;
    }
}

ilang_status LastFailure(ilang_status fallback) noexcept {
    DWORD code = GetLastError();
    return code != 0 ? code : fallback;
}

ilang_status PutText(std::u16string_view text, ilang_char* buf, std::size_t cap, std::size_t* len) noexcept {
    if (len == nullptr || (buf == nullptr && cap != 0)) return kBadArgument;
    *len = text.size();
    if (cap <= text.size()) {
        if (cap > 0) buf[0] = 0;
        return ERROR_INSUFFICIENT_BUFFER;
    }
    std::copy(text.begin(), text.end(), AsUnits(buf));
    buf[text.size()] = 0;
    return 0;
}

ilang_char* OwnedCopy(std::u16string_view text) {
    auto* copy = new ilang_char[text.size() + 1];
    std::copy(text.begin(), text.end(), AsUnits(copy));
    copy[text.size()] = 0;
    return copy;
}

}  // namespace capi

extern "C" {

uint32_t ilang_version(void) {
    return std::uint32_t{ILANGUAGE_VERSION_MAJOR} << 16 | std::uint32_t{ILANGUAGE_VERSION_MINOR} << 8 |
           std::uint32_t{ILANGUAGE_VERSION_PATCH};
}

void ilang_free(ilang_char* text) { delete[] text; }

}  // extern "C"
