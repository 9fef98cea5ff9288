// The command's files on Windows: the user's temporary folder, Win32 handles,
// and the C runtime's streams in binary mode, so that the bytes written are
// the ones printed on Linux.
#include "SystemFiles.h"

#include "CString.h"

#include <windows.h>

#include <cstdlib>
#include <fcntl.h>
#include <io.h>

namespace ilanguage {

static UINT g_consoleCodePage = 0;

static void restoreConsoleCodePage() { ::SetConsoleOutputCP(g_consoleCodePage); }

static bool isConsole(DWORD stream) {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(stream), &mode) != FALSE;
}

// A console shows the command's UTF-8 as UTF-8 while it runs.
static void showUtf8OnConsole() {
    if (!isConsole(STD_OUTPUT_HANDLE) && !isConsole(STD_ERROR_HANDLE)) return;
    g_consoleCodePage = ::GetConsoleOutputCP();
    if (g_consoleCodePage == CP_UTF8 || ::SetConsoleOutputCP(CP_UTF8) == FALSE) return;
    std::atexit(restoreConsoleCodePage);
}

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

// A new, empty file of its own in the user's temporary folder.
static bool makeTemporaryFile(wchar_t (&name)[MAX_PATH]) {
    wchar_t folder[MAX_PATH + 1];
    DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    return length > 0 && length <= MAX_PATH && ::GetTempFileNameW(folder, L"ilg", 0, name) != 0;
}

static bool copyInto(HANDLE to, HANDLE from) {
    char block[65536];
    for (;;) {
        DWORD got = 0;
        if (::ReadFile(from, block, sizeof block, &got, nullptr) == FALSE) return ::GetLastError() == ERROR_BROKEN_PIPE;
        if (got == 0) return true;
        DWORD put = 0;
        if (::WriteFile(to, block, got, &put, nullptr) == FALSE || put != got) return false;
    }
}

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

}  // namespace ilanguage
