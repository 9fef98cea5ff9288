// The command's files on Windows: the user's temporary folder, Win32 handles,
// and the C runtime's streams in binary mode, so that the bytes written are
// the ones printed on Linux.
#include "SystemFiles.h"

#include "CQelMSGFileCtrl.h"
#include "CString.h"

#include <windows.h>

#include <cstdlib>
#include <fcntl.h>
#include <io.h>

namespace ilanguage {

namespace {

UINT g_consoleCodePage = 0;

void restoreConsoleCodePage() { ::SetConsoleOutputCP(g_consoleCodePage); }

bool isConsole(DWORD stream) {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(stream), &mode) != FALSE;
}

// A console shows the command's UTF-8 as UTF-8 while it runs.
void showUtf8OnConsole() {
    if (!isConsole(STD_OUTPUT_HANDLE) && !isConsole(STD_ERROR_HANDLE)) return;
    g_consoleCodePage = ::GetConsoleOutputCP();
    if (g_consoleCodePage == CP_UTF8 || ::SetConsoleOutputCP(CP_UTF8) == FALSE) return;
    std::atexit(restoreConsoleCodePage);
}

}  // namespace

bool PrepareStandardOutput() {
    _setmode(_fileno(stderr), _O_BINARY);
    showUtf8OnConsole();
    if (_get_osfhandle(1) >= 0) {
        _setmode(1, _O_BINARY);
        return true;
    }
    int placeholder = _wopen(L"NUL", _O_WRONLY | _O_BINARY);
    if (placeholder >= 0 && placeholder != 1) {
        _dup2(placeholder, 1);
        _close(placeholder);
    }
    return false;
}

namespace {

// A new, empty file of its own in the user's temporary folder.
bool makeTemporaryFile(wchar_t (&name)[MAX_PATH]) {
    wchar_t folder[MAX_PATH + 1];
    DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    return length > 0 && length <= MAX_PATH && ::GetTempFileNameW(folder, L"ilg", 0, name) != 0;
}

bool copyInto(HANDLE to, HANDLE from) {
    char block[65536];
    for (;;) {
        DWORD got = 0;
        if (::ReadFile(from, block, sizeof block, &got, nullptr) == FALSE) return ::GetLastError() == ERROR_BROKEN_PIPE;
        if (got == 0) return true;
        DWORD put = 0;
        if (::WriteFile(to, block, got, &put, nullptr) == FALSE || put != got) return false;
    }
}

}  // namespace

std::string CopyStandardInput() {
    wchar_t name[MAX_PATH];
    if (!makeTemporaryFile(name)) return "";
    HANDLE file = ::CreateFileW(name, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    bool copied = file != INVALID_HANDLE_VALUE && copyInto(file, ::GetStdHandle(STD_INPUT_HANDLE));
    if (file != INVALID_HANDLE_VALUE && ::CloseHandle(file) == FALSE) copied = false;
    std::string native = CString(name).ToNativeName();
    if (copied) return native;
    RemoveStandardInputCopy(native);
    return "";
}

void RemoveStandardInputCopy(const std::string& name) { ::DeleteFileW(CString::FromNativeName(name)); }

// D: removed when closed; T: kept in memory where it can be; N: not
// inherited by a program the command starts.
std::FILE* OpenScratchFile() {
    wchar_t name[MAX_PATH];
    if (!makeTemporaryFile(name)) return nullptr;
    std::FILE* file = _wfopen(name, L"w+bDTN");
    if (file == nullptr) ::DeleteFileW(name);
    return file;
}

namespace {

bool isAscii(const std::wstring& name) {
    for (wchar_t c : name) {
        if (c == 0 || c > 0x7E) return false;
    }
    return true;
}

// The temporary folder by a plain ASCII name: its short form where the long
// one is not.
std::wstring asciiTemporaryFolder() {
    wchar_t folder[MAX_PATH + 1];
    DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return {};
    std::wstring name(folder, length);
    if (isAscii(name)) return name;
    wchar_t shortName[MAX_PATH + 1];
    DWORD shortLength = ::GetShortPathNameW(name.c_str(), shortName, MAX_PATH + 1);
    if (shortLength == 0 || shortLength > MAX_PATH) return {};
    std::wstring found(shortName, shortLength);
    return isAscii(found) ? found : std::wstring();
}

}  // namespace

NamedScratchFile::NamedScratchFile() {
    std::wstring base = asciiTemporaryFolder();
    if (base.empty()) return;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::wstring folder = base + L"ilanguage-po-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(::GetTickCount64() % 1000000) + L"-" + std::to_wstring(attempt);
        if (::CreateDirectoryW(folder.c_str(), nullptr) != FALSE) {
            m_folder = CString(folder.c_str()).ToNativeName();
            m_name = m_folder + "\\file";
            return;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS) return;
    }
}

NamedScratchFile::~NamedScratchFile() {
    if (m_folder.empty()) return;
    ::DeleteFileW(CString::FromNativeName(m_name));
    ::RemoveDirectoryW(CString::FromNativeName(m_folder));
}

bool IsRegularOrMissing(const std::string& native) {
    CString name = CString::FromNativeName(native);
    HANDLE file = ::CreateFileW(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return true;  // nothing there, or the library's to report
    BY_HANDLE_FILE_INFORMATION info{};
    bool regular = ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) != FALSE &&
                   (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    ::CloseHandle(file);
    return regular;
}

std::int64_t LastChangeTime(const std::string& native) {
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (::GetFileAttributesExW(CString::FromNativeName(native), GetFileExInfoStandard, &info) == FALSE) return 0;
    // 100 ns steps since 1601, to seconds since 1970.
    std::uint64_t steps =
        static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime;
    return static_cast<std::int64_t>(steps / 10000000) - 11644473600LL;
}

std::string NameForFopen(const std::string& native, NamedScratchFile& scratch) {
    CString name = CString::FromNativeName(native);
    if (isAscii(std::wstring(static_cast<const wchar_t*>(name)))) return native;
    if (scratch.Name().empty()) return {};
    if (!CQelMSGFileCtrl::CopyFileW(name, CString::FromNativeName(scratch.Name()))) return {};
    return scratch.Name();
}

}  // namespace ilanguage
