// Fault injection through the Windows backend's call table: while a
// CWin32CallFaults lives, every kernel32 call the library makes for files
// and folders is counted by name, and the call of a chosen number fails
// with a chosen last error instead of reaching the system. Single-threaded
// tests only, as the table is.
#pragma once

#include "SystemCalls.h"

#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

namespace faults {

struct State {
    std::vector<const char*> calls;  // names, in the order made
    std::size_t failAt = std::numeric_limits<std::size_t>::max();
    DWORD error = 0;
};

inline State* g_pState = nullptr;

// A handle is let go even when closing it reports an error.
template <auto Entry>
constexpr bool kReleases = false;
template <>
inline constexpr bool kReleases<&SystemCallTable::CloseHandle> = true;
template <>
inline constexpr bool kReleases<&SystemCallTable::FindClose> = true;

template <auto Entry>
struct Hook;

// One hook per table entry: counts the call, then fails it as kernel32
// fails (a handle's calls with INVALID_HANDLE_VALUE, the others with 0) or
// passes it on.
template <class Result, class... Args, Result(WINAPI* SystemCallTable::*Entry)(Args...)>
struct Hook<Entry> {
    static inline const char* name = "";

    static Result WINAPI Call(Args... args) {
        State& state = *g_pState;
        std::size_t number = state.calls.size();
        state.calls.push_back(name);
        if (number != state.failAt) return (g_defaultSystemCalls.*Entry)(args...);
        if constexpr (kReleases<Entry>) (g_defaultSystemCalls.*Entry)(args...);
        ::SetLastError(state.error);
        if constexpr (std::is_same_v<Result, HANDLE>) return INVALID_HANDLE_VALUE;
        else return Result(0);
    }

    static void Install(const char* callName) {
        name = callName;
        g_systemCalls.*Entry = &Call;
    }
};

}  // namespace faults

class CWin32CallFaults {
public:
    CWin32CallFaults() {
        faults::g_pState = &m_state;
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
        install.operator()<&SystemCallTable::GetFileAttributesExW>("GetFileAttributesExW");
        install.operator()<&SystemCallTable::MoveFileExW>("MoveFileExW");
        install.operator()<&SystemCallTable::ReplaceFileW>("ReplaceFileW");
        install.operator()<&SystemCallTable::DeleteFileW>("DeleteFileW");
        install.operator()<&SystemCallTable::FindFirstFileExW>("FindFirstFileExW");
        install.operator()<&SystemCallTable::FindNextFileW>("FindNextFileW");
        install.operator()<&SystemCallTable::FindClose>("FindClose");
        // A call added to the table without a hook here would go uncounted.
        m_complete = hooked * sizeof(void (*)()) == sizeof(SystemCallTable);
    }
    CWin32CallFaults(const CWin32CallFaults&) = delete;
    CWin32CallFaults& operator=(const CWin32CallFaults&) = delete;
    ~CWin32CallFaults() {
        g_systemCalls = g_defaultSystemCalls;
        faults::g_pState = nullptr;
    }

    // Whether every entry of the table is hooked.
    bool IsComplete() const { return m_complete; }
    // Counts afresh; the call numbered failAt (from 0) will fail with error.
    void Arm(std::size_t failAt, DWORD error) {
        m_state.calls.clear();
        m_state.failAt = failAt;
        m_state.error = error;
    }
    // Counts afresh, failing nothing.
    void Disarm() { Arm(std::numeric_limits<std::size_t>::max(), 0); }
    const std::vector<const char*>& Calls() const { return m_state.calls; }

private:
    faults::State m_state;
    bool m_complete = false;
};
