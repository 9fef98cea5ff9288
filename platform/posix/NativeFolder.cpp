// Folder listing over opendir(3)/readdir(3), folder creation over mkdir(2).
#include "NativeFolder.h"

#include "SystemCalls.h"
#include "SystemError.h"

#include <cerrno>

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

bool ReadFolderNames(const std::string& native, std::vector<std::string>& names) {
    names.clear();
    CFolderHandle folder(g_systemCalls.opendir(native.empty() ? "." : native.c_str()));
    if (folder.Get() == nullptr) return FailFromErrno();
    for (;;) {
        // readdir gives null both at the end and on an error; only an error sets errno.
        errno = 0;
        dirent* entry = g_systemCalls.readdir(folder.Get());
        if (entry == nullptr) break;
        names.emplace_back(entry->d_name);
    }
    if (errno == 0) return true;
    FailFromErrno();
    names.clear();
    return false;
}

bool MakeFolder(const std::string& native) noexcept {
    return g_systemCalls.mkdir(native.c_str(), 0777) == 0 || FailCreating();
}
