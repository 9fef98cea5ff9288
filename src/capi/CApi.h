// What every entry point of the C interface shares: each runs its body under
// a guard that turns whatever it throws into a status, sets a failure as the
// last error, and leaves the last error alone on success; texts go out into
// the caller's buffer or as copies only ilang_free releases.
#pragma once

#include "ilang.h"

#include "CString.h"
#include "LastError.h"
#include "WideUnits.h"

#include <string_view>

namespace capi {

// An exception of the C++ API that the C interface names by its code.
struct Failure {
    ilang_status status;
};

// ERROR_INTERNAL_ERROR: what no other code names.
constexpr ilang_status kInternalError = 1359;

// The status of the exception being handled.
ilang_status StatusOfCurrentException() noexcept;

// Runs body, which returns a status; 0 leaves the last error as it was, any
// other is set as the last error.
template <class Body>
ilang_status Guarded(Body body) noexcept {
    ilang_status status;
    try {
        status = body();
    } catch (...) {
        status = StatusOfCurrentException();
    }
    if (status != 0) SetLastError(status);
    return status;
}

// Runs body, which answers yes or no; what it throws is a no, and its
// status the last error.
template <class Body>
int Answered(Body body) noexcept {
    try {
        return body() ? 1 : 0;
    } catch (...) {
        SetLastError(StatusOfCurrentException());
        return 0;
    }
}

// A failure of a call of the C++ API that reports it by the last error:
// that error, or fallback when the call left none.
ilang_status LastFailure(ilang_status fallback) noexcept;

// Whether a struct the caller sized holds member, which ends at end bytes.
inline bool Holds(std::size_t size, std::size_t end) noexcept { return size >= end; }

inline std::u16string_view Units(const ilang_char* text) noexcept {
    return text == nullptr ? std::u16string_view() : std::u16string_view(AsUnits(text));
}

// text into buf of cap units with its NUL, its length in *len.
ilang_status PutText(std::u16string_view text, ilang_char* buf, std::size_t cap, std::size_t* len) noexcept;
inline ilang_status PutText(const CString& text, ilang_char* buf, std::size_t cap, std::size_t* len) noexcept {
    return PutText(text.View(), buf, cap, len);
}
// A copy of text that ilang_free releases.
ilang_char* OwnedCopy(std::u16string_view text);

}  // namespace capi
