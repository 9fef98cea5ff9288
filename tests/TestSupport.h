// Shared test helpers: a temporary folder fixture, file writers and UTF-16
// assertions that print readable text.
#pragma once

#include "CString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace testsupport {

// U+XXXX for everything outside printable ASCII, so failures are legible.
inline std::string Printable(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[16];
            std::snprintf(buf, sizeof buf, "<U+%04X>", static_cast<unsigned>(c));
            out += buf;
        }
    }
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
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "ilanguage-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(m_dir, ignored);
    }

    // Native path of name inside the folder.
    std::string Native(const std::string& name) const { return (m_dir / name).string(); }
    // The same path as the library sees it (UTF-16; '/' is fine, the OS mapping keeps it).
    CString Path(const std::string& name) const { return CString::FromUtf8(Native(name)); }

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
