// Folders over opendir(3)/readdir(3), and the attribute and creation stand-ins.
#include "NativeFolder.h"

#include "FileApi.h"
#include "NativePath.h"
#include "SystemCalls.h"
#include "SystemError.h"
#include "WinBool.h"

#include <cerrno>

namespace qelsys {

namespace {

class CFolderHandle {
public:
    explicit CFolderHandle(DIR* folder) noexcept : m_pFolder(folder) {}
    CFolderHandle(const CFolderHandle&) = delete;
    CFolderHandle& operator=(const CFolderHandle&) = delete;
    ~CFolderHandle() {
        if (m_pFolder != nullptr) g_systemCalls.closedir(m_pFolder);
    }
    DIR* Get() const noexcept { return m_pFolder; }

private:
    DIR* m_pFolder;
};

}  // namespace

// A name read as bytes that are not UTF-8 keeps them (CString::FromNativeName),
// so that it names the same file again.
bool ReadFolderNames(const CString& folder, std::vector<CString>& names) {
    names.clear();
    std::string native = ToNativePath(folder);
    CFolderHandle handle(g_systemCalls.opendir(native.empty() ? "." : native.c_str()));
    if (handle.Get() == nullptr) return FailFromErrno();
    for (;;) {
        // readdir gives null both at the end and on an error; only an error sets errno.
        errno = 0;
        dirent* entry = g_systemCalls.readdir(handle.Get());
        if (entry == nullptr) break;
        std::string_view name(entry->d_name);
        // A backslash would split the name in a library path, which would
        // then name another file: such an entry cannot be listed.
        if (name.find('\\') == std::string_view::npos) names.push_back(CString::FromNativeName(name));
    }
    if (errno == 0) return true;
    FailFromErrno();
    names.clear();
    return false;
}

DWORD ReadAttributes(const CString& path) { return GetFileAttributesW(path); }

bool CreateFolder(const CString& path) { return CreateDirectoryW(path, nullptr) != FALSE; }

}  // namespace qelsys
