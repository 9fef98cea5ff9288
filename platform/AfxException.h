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
