// The calling thread's code page for a scope of a test: on POSIX its locale
// (the library converts in the locale's codeset), on Windows its thread
// locale (CP_THREAD_ACP is that locale's ANSI code page).
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include "ThreadLocale.h"
#endif

#include <gtest/gtest.h>

namespace testsupport {

// A code page as each system names it: the POSIX locale, and the Windows
// locale whose ANSI code page it is (0 where Windows has none).
struct CodePageName {
    const char* posixLocale;
    unsigned long windowsLocale;
};
// No Windows locale has UTF-8 as its ANSI code page.
inline constexpr CodePageName kUtf8CodePage{"C.UTF-8", 0};
// Code page 949 on Windows, which holds all of EUC-KR.
inline constexpr CodePageName kKoreanCodePage{"ko_KR.EUC-KR", 0x0412};
// ASCII on POSIX, code page 1252 on Windows: the same for what the tests convert.
inline constexpr CodePageName kAsciiCodePage{"C", 0x0409};

class ThreadCodePage {
public:
    explicit ThreadCodePage(const CodePageName& name)
#ifdef _WIN32
        : m_exists(name.windowsLocale != 0) {
        if (m_exists) m_ok = SetThreadLocale(name.windowsLocale) != FALSE;
    }
    ~ThreadCodePage() {
        if (m_ok) SetThreadLocale(m_previous);
    }
    bool ok() const { return m_ok; }
#else
        : m_locale(name.posixLocale) {
    }
    bool ok() const { return m_locale.ok(); }
#endif
    ThreadCodePage(const ThreadCodePage&) = delete;
    ThreadCodePage& operator=(const ThreadCodePage&) = delete;
    // Whether this system has such a code page at all.
    bool Exists() const { return m_exists; }

private:
    bool m_exists = true;
#ifdef _WIN32
    LCID m_previous = GetThreadLocale();
    bool m_ok = false;
#else
    ThreadLocale m_locale;
#endif
};

}  // namespace testsupport

// A code page this system has and the machine lacks (a locale not generated).
#define ASSERT_CODE_PAGE(scope) \
    ASSERT_TRUE((scope).ok()) << "code page missing: run scripts/install-deps to generate its locale"
