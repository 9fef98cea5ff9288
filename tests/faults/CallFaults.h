// What the fault hooks of both system backends share: every call through
// the backend's table counted by name, and the call of a chosen number made
// to fail with a chosen error (errno on POSIX, the last error on Windows).
// Single-threaded tests only, as the tables are.
#pragma once

#include <cstddef>
#include <limits>
#include <vector>

namespace faults {

template <class Error>
struct State {
    std::vector<const char*> calls;  // names, in the order made
    std::size_t failAt = std::numeric_limits<std::size_t>::max();
    Error error = 0;
};

// The state of the faults object alive now, which the hooks read.
template <class Error>
inline State<Error>* g_pState = nullptr;

template <class Error>
class CCallFaults {
public:
    CCallFaults(const CCallFaults&) = delete;
    CCallFaults& operator=(const CCallFaults&) = delete;

    // Whether every entry of the table is hooked.
    bool IsComplete() const { return m_complete; }
    // Counts afresh; the call numbered failAt (from 0) will fail with error.
    void Arm(std::size_t failAt, Error error) {
        m_state.calls.clear();
        m_state.failAt = failAt;
        m_state.error = error;
    }
    // Counts afresh, failing nothing.
    void Disarm() { Arm(std::numeric_limits<std::size_t>::max(), 0); }
    const std::vector<const char*>& Calls() const { return m_state.calls; }

protected:
    CCallFaults() { g_pState<Error> = &m_state; }
    ~CCallFaults() { g_pState<Error> = nullptr; }
    // A table entry without a hook would go uncounted: hooked entries times
    // a pointer must be the table's whole size.
    void SetHooked(std::size_t hooked, std::size_t tableSize) { m_complete = hooked * sizeof(void (*)()) == tableSize; }

private:
    State<Error> m_state;
    bool m_complete = false;
};

}  // namespace faults
