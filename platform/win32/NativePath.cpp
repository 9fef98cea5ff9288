// Library paths to kernel32's wide paths.
#include "NativePath.h"

#include "SystemCalls.h"

namespace qelsys {

namespace {

// MAX_PATH less the room a folder keeps for an 8.3 name, so a folder path
// takes the long form as soon as a file path would need it.
constexpr std::size_t kPlainLimit = MAX_PATH - 12;

}  // namespace

std::wstring FullNativePath(const std::wstring& path) {
    DWORD size = g_systemCalls.GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    DWORD got = g_systemCalls.GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (got == 0 || got >= size) return path;
    full.resize(got);
    return full;
}

std::wstring ToNativePath(const WCHAR* path) {
    if (path == nullptr) return {};
    std::wstring native(path);
    for (wchar_t& c : native) {
        if (c == L'/') c = L'\\';
    }
    if (native.size() < kPlainLimit || native.starts_with(L"\\\\?\\")) return native;
    native = FullNativePath(native);
    // A device path (\\.\) is in the same namespace as \\?\ already: only
    // the prefix changes, so that it is taken as it stands, past MAX_PATH.
    if (native.starts_with(L"\\\\.\\")) return L"\\\\?\\" + native.substr(4);
    if (native.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + native.substr(2);
    return L"\\\\?\\" + native;
}

}  // namespace qelsys
