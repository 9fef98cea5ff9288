// Code-page conversions as the kernel offers them: UTF-16 to and from the
// narrow encoding of the calling thread, failing with the thread's last
// error. Internal to the library: a host has its own.
#pragma once

#include "LastError.h"
#include "WinTypes.h"

// The calling thread's code page: the codeset of the thread's locale
// (uselocale), or of the global locale when the thread has none of its own.
constexpr UINT CP_THREAD_ACP = 3;

constexpr DWORD ERROR_ARITHMETIC_OVERFLOW = 534;
constexpr DWORD ERROR_INVALID_FLAGS = 1004;

// Converts cbMultiByte bytes of text (-1: up to and including its NUL) into
// wide, which has room for cchWideChar units; cchWideChar 0 asks only for
// the count. A byte that starts no valid character becomes U+FFFD.
// Returns the units written (or needed); 0 on failure, with GetLastError
// giving ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_FLAGS (flags not 0),
// ERROR_INVALID_PARAMETER (null or empty text, a code page other than
// CP_THREAD_ACP, a codeset the converter does not know) or ERROR_OUTOFMEMORY.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int cbMultiByte, WCHAR* wide,
                        int cchWideChar) noexcept;

// Converts cchWideChar units of text (-1: up to and including its NUL) into
// narrow, which has room for cbMultiByte bytes; cbMultiByte 0 asks only for
// the count. A character the codeset cannot represent (a lone surrogate
// included) becomes *defaultChar, or '?' when defaultChar is null;
// *usedDefaultChar, when given, tells whether that happened. Returns the
// bytes written (or needed); 0 on failure, as for MultiByteToWideChar.
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* text, int cchWideChar, char* narrow, int cbMultiByte,
                        const char* defaultChar, BOOL* usedDefaultChar) noexcept;
