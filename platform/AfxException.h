// The class library's exceptions, raised by the platform layer and passed
// through to the caller.
#pragma once

#include "QelExport.h"
#include "WinTypes.h"

#include <exception>

class QEL_MSG_API CException : public std::exception {
public:
    const char* what() const noexcept override;
};

class QEL_MSG_API CMemoryException : public CException {
public:
    const char* what() const noexcept override;
};

class QEL_MSG_API CInvalidArgException : public CException {
public:
    const char* what() const noexcept override;
};

class QEL_MSG_API COleException : public CException {
public:
    explicit COleException(HRESULT sc) noexcept : m_sc(sc) {}
    const char* what() const noexcept override;

    HRESULT m_sc;  // the failure as an HRESULT
};

[[noreturn]] QEL_MSG_API void AfxThrowMemoryException();
[[noreturn]] QEL_MSG_API void AfxThrowInvalidArgException();
[[noreturn]] QEL_MSG_API void AfxThrowOleException(HRESULT sc);

// The standard rule for a Win32 error code: a positive code becomes its low
// 16 bits with 0x80070000; zero and negative values stay as they are.
constexpr HRESULT HRESULT_FROM_WIN32(long error) {
    return error <= 0 ? static_cast<HRESULT>(error)
                      : static_cast<HRESULT>((static_cast<unsigned long>(error) & 0x0000FFFFu) | 0x80070000u);
}
