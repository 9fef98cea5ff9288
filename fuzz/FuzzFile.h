// A scratch file of the fuzz target's own, rewritten for every input, so that
// inputs go through the same file reading as real message files.
#pragma once

#include "CString.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzzsupport {

class ScratchFile {
public:
    explicit ScratchFile(const char* name) {
        const char* shm = "/dev/shm";
        // The memory-backed folder spares the disk a write per input; where it is missing,
        // is_directory gives false and the system's temporary folder serves.
        std::filesystem::path base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        // The process id keeps fuzzing processes that run at once from overwriting each other's
        // file.
        m_path = base / ("ilanguage-fuzz-" + std::to_string(::getpid()) + "-" + name);
        m_libraryPath = CString::FromUtf8(m_path.string());
    }
    ~ScratchFile() { std::remove(m_path.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    void Write(std::string_view bytes) const {
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        if (file == nullptr) std::abort();
        // fclose is checked too, since buffered bytes may fail to reach the file only then; a
        // short file would test a different input.
        if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) std::abort();
    }
    const CString& Path() const { return m_libraryPath; }

private:
    std::filesystem::path m_path;
    CString m_libraryPath;
};

// The low byte goes first whatever the host's byte order: U+AC00 gives 00 AC.
inline std::string Utf16le(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

}  // namespace fuzzsupport
