// WCHAR and char16_t are both one UTF-16 unit: one type on Linux, two names
// for the same 16 bits on Windows, where the SDK's WCHAR is wchar_t. The
// library works on char16_t views inside and takes and gives WCHAR; a host
// that builds for both can write u"..." and pass AsWide(u"...").
#pragma once

// The first of the public headers' C++20 (a concept below): a host built to
// an older standard is told so here, in one line.
#if __cplusplus < 202002L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 202002L)
#error "ILanguage's headers need C++20: compile with -std=c++20 (or newer)"
#endif

#include "WinTypes.h"

#include <type_traits>

static_assert(sizeof(WCHAR) == sizeof(char16_t), "WCHAR is one UTF-16 unit");

inline const char16_t* AsUnits(const WCHAR* text) noexcept { return reinterpret_cast<const char16_t*>(text); }
inline char16_t* AsUnits(WCHAR* text) noexcept { return reinterpret_cast<char16_t*>(text); }
inline const WCHAR* AsWide(const char16_t* units) noexcept { return reinterpret_cast<const WCHAR*>(units); }
inline WCHAR* AsWide(char16_t* units) noexcept { return reinterpret_cast<WCHAR*>(units); }

// char16_t where it is not WCHAR (on Windows): the classes that take WCHAR
// texts take u"..." texts too through it.
template <typename Unit>
concept OtherUtf16Unit = std::is_same_v<Unit, char16_t> && !std::is_same_v<Unit, WCHAR>;
