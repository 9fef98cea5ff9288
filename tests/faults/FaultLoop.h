// One fault loop for both systems: an operation run once unhurt to learn the
// calls it makes through the system backend's table (POSIX's or kernel32's),
// then once for every call and error, that call failing, its promise checked
// each time and no descriptor or handle left open.
#pragma once

#include "TestSupport.h"

#if defined(_WIN32)
#include "Win32CallFaults.h"
#else
#include "SystemCallFaults.h"
#include <cerrno>
#endif

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace faults {

#if defined(_WIN32)
using SystemCallFaults = CWin32CallFaults;
using SystemError = DWORD;
inline constexpr SystemError kErrors[] = {ERROR_DISK_FULL, ERROR_ACCESS_DENIED, ERROR_WRITE_FAULT};
#else
using SystemCallFaults = CSystemCallFaults;
using SystemError = int;
inline constexpr SystemError kErrors[] = {ENOSPC, EIO, EACCES, EINTR, ENOMEM};
#endif

struct Fault {
    std::size_t number;
    const char* call;
    SystemError error;

    // A read or write cut short by a signal is made again (POSIX), so the
    // operation must end as if nothing had happened.
    bool IsRetried() const {
#if defined(_WIN32)
        return false;
#else
        return error == EINTR && (std::strcmp(call, "read") == 0 || std::strcmp(call, "write") == 0);
#endif
    }
    bool Is(const char* name) const { return std::strcmp(call, name) == 0; }
};

inline std::string Describe(const Fault& fault) {
#if defined(_WIN32)
    std::string reason = std::to_string(fault.error);
#else
    std::string reason = std::strerror(fault.error);
#endif
    return "call " + std::to_string(fault.number) + " (" + fault.call + ") fails with " + reason;
}

// The process's open descriptors or handles.
inline std::size_t OpenHandles() {
#if defined(_WIN32)
    DWORD count = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &count);
    return count;
#else
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
#endif
}

// Runs the operation unhurt to learn its calls, then once for every call
// and error with that call failing; prepare puts the files back each time.
template <class Outcome>
void ForEachFault(const std::function<void()>& prepare, const std::function<Outcome()>& run,
                  const std::function<void(const Outcome&, const Fault&)>& check) {
    SystemCallFaults faults;
    ASSERT_TRUE(faults.IsComplete()) << "a system call without a hook";
    prepare();
    faults.Disarm();
    run();
    const std::vector<const char*> calls = faults.Calls();
    ASSERT_FALSE(calls.empty());
    for (std::size_t number = 0; number < calls.size(); ++number) {
        for (SystemError error : kErrors) {
            Fault fault{number, calls[number], error};
            SCOPED_TRACE(Describe(fault));
            prepare();
            std::size_t handles = OpenHandles();
            faults.Arm(number, error);
            Outcome outcome = run();
            faults.Disarm();
            check(outcome, fault);
            EXPECT_EQ(OpenHandles(), handles) << "a descriptor or handle was left open";
            if (::testing::Test::HasFailure()) return;  // one fault's report is enough
        }
    }
}

inline std::set<std::string> NamesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class FaultsTest : public testsupport::TempDirTest {
protected:
    void ResetFolder(const std::string& name) const {
        std::filesystem::remove_all(m_dir / name);
        std::filesystem::create_directory(m_dir / name);
    }
};

}  // namespace faults
