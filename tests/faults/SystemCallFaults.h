// Fault injection through the library's system-call table: while a
// CSystemCallFaults lives, every call the library makes is counted by name,
// and the call of a chosen number fails with a chosen errno instead of
// reaching the system. Single-threaded tests only, as the table is.
#pragma once

#include "CallFaults.h"
#include "SystemCalls.h"

#include <cerrno>
#include <cstddef>
#include <type_traits>

namespace faults {

// Linux releases a descriptor even when close reports an error, and the C
// library a folder handle: a failed release still releases.
template <auto Entry>
constexpr bool kReleases = false;
template <>
inline constexpr bool kReleases<& SystemCallTable::close> = true;
template <>
inline constexpr bool kReleases<& SystemCallTable::closedir> = true;

template <auto Entry>
struct Hook;

// One hook per table entry: counts the call, then fails it or passes it on.
template <class Result, class... Args, Result (*SystemCallTable::*Entry)(Args...)>
struct Hook<Entry> {
    static inline const char* name = "";

    static Result Call(Args... args) {
        State<int>& state = *g_pState<int>;
        std::size_t number = state.calls.size();
        state.calls.push_back(name);
        if (number != state.failAt) return (g_defaultSystemCalls.*Entry)(args...);
        if constexpr (kReleases<Entry>) (g_defaultSystemCalls.*Entry)(args...);
        errno = state.error;
        if constexpr (std::is_pointer_v<Result>)
            return nullptr;
        else
            return Result(-1);
    }

    static void Install(const char* callName) {
        name = callName;
        g_systemCalls.*Entry = &Call;
    }
};

}  // namespace faults

class CSystemCallFaults : public faults::CCallFaults<int> {
public:
    CSystemCallFaults() {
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
        SetHooked(hooked, sizeof(SystemCallTable));
    }
    ~CSystemCallFaults() { g_systemCalls = g_defaultSystemCalls; }
};
