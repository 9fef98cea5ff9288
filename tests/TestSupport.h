// Shared test helpers: a temporary folder fixture, file writers and UTF-16
// assertions that print readable text.
#pragma once

#include "CString.h"
#include "Printable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <random>
#include <system_error>

// A literal of WCHAR units on either system: u"..." where WCHAR is
// char16_t, L"..." where it is wchar_t (Windows).
#ifdef _WIN32
#define WSTR(text) L##text
#else
#define WSTR(text) u##text
#endif

namespace testsupport {

// For the cases where Windows answers otherwise than the Linux stand-ins.
#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

// Wine stands in for Windows in the Windows tests; its shell path functions
// part from Windows' documented answers in a few cases, which are marked.
inline bool RunsUnderWine() {
#ifdef _WIN32
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// Each byte as two hex digits and a blank, for comparing narrow texts legibly.
inline std::string Hex(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

// unit written count times, for long paths and lines.
inline std::u16string Repeat(std::u16string_view unit, int count) {
    std::u16string out;
    for (int i = 0; i < count; ++i) out += unit;
    return out;
}

inline ::testing::AssertionResult SameText(std::u16string_view expected, const CString& actual) {
    if (actual.View() == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected \"" << Printable(expected) << "\"\n  actual \""
                                         << Printable(actual.View()) << "\"";
}

// A unique folder under the system's temporary folder, removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    // Made by a name nobody holds and kept to its owner, as mkdtemp makes one.
    void SetUp() override {
        std::random_device random;
        std::filesystem::path temporary = std::filesystem::temp_directory_path();
        for (int tries = 0; tries < 100 && m_dir.empty(); ++tries) {
            std::filesystem::path candidate = temporary / ("ilanguage-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) m_dir = candidate;
        }
        ASSERT_FALSE(m_dir.empty());
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all);
    }
    // A file a test made read-only is made writable first: Windows removes
    // no read-only file, and would leave the folder behind.
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        for (auto it = std::filesystem::recursive_directory_iterator(m_dir, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (!it->is_symlink(ignored)) {
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
            }
        }
        std::filesystem::remove_all(m_dir, ignored);
    }

    // Native path of name inside the folder.
    std::string Native(const std::string& name) const { return (m_dir / name).string(); }
    // The same path as the library sees it (UTF-16; '/' is fine, the OS mapping keeps it).
    CString Path(const std::string& name) const { return CString(std::u16string_view((m_dir / name).u16string())); }
    // The path in the library's own form, with backslashes; the folder itself for "".
    CString Backslashed(const std::string& name = "") const {
        CString path(std::u16string_view((name.empty() ? m_dir : m_dir / name).u16string()));
        path.Replace(u'/', u'\\');
        return path;
    }

    void WriteBytes(const std::string& name, std::string_view bytes) const {
        std::ofstream out(Native(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good());
    }
    // UTF-16 LE with the FF FE mark.
    void WriteUtf16(const std::string& name, std::u16string_view text, bool withMark = true) const {
        std::string bytes;
        if (withMark) bytes = "\xFF\xFE";
        for (char16_t c : text) {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
        WriteBytes(name, bytes);
    }
    std::string ReadBytes(const std::string& name) const {
        std::ifstream in(Native(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path m_dir;
};

}  // namespace testsupport

#include <chrono>
#include <future>
#include <thread>

namespace testsupport {

// Runs call on its own thread and says whether it returned in time, so a
// call that blocks (on a FIFO, say) fails the test instead of hanging it.
template <class Call>
::testing::AssertionResult FinishesWithin(std::chrono::seconds limit, Call call) {
    auto task = std::make_shared<std::packaged_task<void()>>(call);
    std::future<void> done = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    if (done.wait_for(limit) == std::future_status::ready) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "still running after " << limit.count() << " s";
}

}  // namespace testsupport
