// Fault injection through the Windows backend's call table: while a
// CWin32CallFaults lives, every kernel32 call the library makes for files
// and folders is counted by name, and the call of a chosen number fails
// with a chosen last error instead of reaching the system. Single-threaded
// tests only, as the table is.
#pragma once

#include "CallFaults.h"
#include "SystemCalls.h"

#include <cstddef>
#include <type_traits>

namespace faults {

// A handle is let go even when closing it reports an error.
template <auto Entry>
constexpr bool kReleases = false;
template <>
inline constexpr bool kReleases<& SystemCallTable::CloseHandle> = true;
template <>
inline constexpr bool kReleases<& SystemCallTable::FindClose> = true;

template <auto Entry>
struct Hook;

// One hook per table entry: counts the call, then fails it as kernel32
// fails (a handle's calls with INVALID_HANDLE_VALUE, the others with 0) or
// passes it on.
template <class Result, class... Args, Result (WINAPI* SystemCallTable::*Entry)(Args...)>
struct Hook<Entry> {
    static inline const char* name = "";

    static Result WINAPI Call(Args... args) {
        State<DWORD>& state = *g_pState<DWORD>;
        std::size_t number = state.calls.size();
        state.calls.push_back(name);
        if (number != state.failAt) return (g_defaultSystemCalls.*Entry)(args...);
        if constexpr (kReleases<Entry>) (g_defaultSystemCalls.*Entry)(args...);
        ::SetLastError(state.error);
        if constexpr (std::is_same_v<Result, HANDLE>)
            return INVALID_HANDLE_VALUE;
        else
            return Result(0);
    }

    static void Install(const char* callName) {
        name = callName;
        g_systemCalls.*Entry = &Call;
    }
};

}  // namespace faults

class CWin32CallFaults : public faults::CCallFaults<DWORD> {
public:
    CWin32CallFaults() {
        std::size_t hooked = 0;
        auto install = [&hooked]<auto Entry>(const char* name) {
            faults::Hook<Entry>::Install(name);
            ++hooked;
        };
        install.operator()<&SystemCallTable::CreateFileW>("CreateFileW");
        install.operator()<&SystemCallTable::CloseHandle>("CloseHandle");
        install.operator()<&SystemCallTable::ReadFile>("ReadFile");
        install.operator()<&SystemCallTable::WriteFile>("WriteFile");
        install.operator()<&SystemCallTable::FlushFileBuffers>("FlushFileBuffers");
        install.operator()<&SystemCallTable::GetFileInformationByHandle>("GetFileInformationByHandle");
        install.operator()<&SystemCallTable::GetFileType>("GetFileType");
        install.operator()<&SystemCallTable::GetFinalPathNameByHandleW>("GetFinalPathNameByHandleW");
        install.operator()<&SystemCallTable::GetFullPathNameW>("GetFullPathNameW");
        install.operator()<&SystemCallTable::GetFileAttributesExW>("GetFileAttributesExW");
        install.operator()<&SystemCallTable::MoveFileExW>("MoveFileExW");
        install.operator()<&SystemCallTable::ReplaceFileW>("ReplaceFileW");
        install.operator()<&SystemCallTable::DeleteFileW>("DeleteFileW");
        install.operator()<&SystemCallTable::CreateDirectoryW>("CreateDirectoryW");
        install.operator()<&SystemCallTable::FindFirstFileExW>("FindFirstFileExW");
        install.operator()<&SystemCallTable::FindNextFileW>("FindNextFileW");
        install.operator()<&SystemCallTable::FindClose>("FindClose");
        SetHooked(hooked, sizeof(SystemCallTable));
    }
    ~CWin32CallFaults() { g_systemCalls = g_defaultSystemCalls; }
};
