// Fault injection through the library's system-call table: while a
// CSystemCallFaults lives, every call the library makes is counted by name,
// and the call of a chosen number fails with a chosen errno instead of
// reaching the system. Single-threaded tests only, as the table is.
#pragma once

#include "SystemCalls.h"

#include <cerrno>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

namespace faults {

struct State {
    std::vector<const char*> calls;  // names, in the order made
    std::size_t failAt = std::numeric_limits<std::size_t>::max();
    int error = 0;
};

inline State* g_pState = nullptr;

// Linux releases a descriptor even when close reports an error, and the C
// library a folder handle: a failed release still releases.
template <auto Entry>
constexpr bool kReleases = false;
template <>
inline constexpr bool kReleases<&SystemCallTable::close> = true;
template <>
inline constexpr bool kReleases<&SystemCallTable::closedir> = true;

template <auto Entry>
struct Hook;

// One hook per table entry: counts the call, then fails it or passes it on.
template <class Result, class... Args, Result (*SystemCallTable::*Entry)(Args...)>
struct Hook<Entry> {
    static inline const char* name = "";

    static Result Call(Args... args) {
        State& state = *g_pState;
        std::size_t number = state.calls.size();
        state.calls.push_back(name);
        if (number != state.failAt) return (g_defaultSystemCalls.*Entry)(args...);
        if constexpr (kReleases<Entry>) (g_defaultSystemCalls.*Entry)(args...);
        errno = state.error;
        if constexpr (std::is_pointer_v<Result>) return nullptr;
        else return Result(-1);
    }

    static void Install(const char* callName) {
        name = callName;
        g_systemCalls.*Entry = &Call;
    }
};

}  // namespace faults

class CSystemCallFaults {
public:
    CSystemCallFaults() {
        faults::g_pState = &m_state;
        std::size_t hooked = 0;
        auto install = [&hooked]<auto Entry>(const char* name) {
            faults::Hook<Entry>::Install(name);
            ++hooked;
        };
        install.operator()<&SystemCallTable::open>("open");
        install.operator()<&SystemCallTable::close>("close");
        install.operator()<&SystemCallTable::read>("read");
        install.operator()<&SystemCallTable::write>("write");
        install.operator()<&SystemCallTable::lseek>("lseek");
        install.operator()<&SystemCallTable::copy_file_range>("copy_file_range");
        install.operator()<&SystemCallTable::ftruncate>("ftruncate");
        install.operator()<&SystemCallTable::fdatasync>("fdatasync");
        install.operator()<&SystemCallTable::fcntl>("fcntl");
        install.operator()<&SystemCallTable::fstat>("fstat");
        install.operator()<&SystemCallTable::fchown>("fchown");
        install.operator()<&SystemCallTable::fchmod>("fchmod");
        install.operator()<&SystemCallTable::faccessat>("faccessat");
        install.operator()<&SystemCallTable::stat>("stat");
        install.operator()<&SystemCallTable::lstat>("lstat");
        install.operator()<&SystemCallTable::statx>("statx");
        install.operator()<&SystemCallTable::realpath>("realpath");
        install.operator()<&SystemCallTable::getcwd>("getcwd");
        install.operator()<&SystemCallTable::linkat>("linkat");
        install.operator()<&SystemCallTable::rename>("rename");
        install.operator()<&SystemCallTable::unlink>("unlink");
        install.operator()<&SystemCallTable::mkdir>("mkdir");
        install.operator()<&SystemCallTable::opendir>("opendir");
        install.operator()<&SystemCallTable::readdir>("readdir");
        install.operator()<&SystemCallTable::closedir>("closedir");
        install.operator()<&SystemCallTable::llistxattr>("llistxattr");
        install.operator()<&SystemCallTable::lgetxattr>("lgetxattr");
        install.operator()<&SystemCallTable::fsetxattr>("fsetxattr");
        install.operator()<&SystemCallTable::getrandom>("getrandom");
        install.operator()<&SystemCallTable::madvise>("madvise");
        // A call added to the table without a hook here would go uncounted.
        m_complete = hooked * sizeof(void (*)()) == sizeof(SystemCallTable);
    }
    CSystemCallFaults(const CSystemCallFaults&) = delete;
    CSystemCallFaults& operator=(const CSystemCallFaults&) = delete;
    ~CSystemCallFaults() {
        g_systemCalls = g_defaultSystemCalls;
        faults::g_pState = nullptr;
    }

    // Whether every entry of the table is hooked.
    bool IsComplete() const { return m_complete; }
    // Counts afresh; the call numbered failAt (from 0) will fail with error.
    void Arm(std::size_t failAt, int error) {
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
