// The documents folder from the XDG user directories.
#include "KnownFolder.h"

#include "CString.h"
#include "FileDescriptor.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Finds the user's documents folder and returns it as a backslash-separated path. SHGetFolderPathW
// checks its arguments and calls documentsFolder, which reads HOME once and hands it down to the
// search of user-dirs.dirs. Without a usable entry there, the answer is Documents under HOME, and
// without HOME the call fails. The folder is neither created nor checked for existence.
constexpr std::string_view kDocumentsKey = "XDG_DOCUMENTS_DIR";

// An environment variable that holds an absolute path.
std::optional<std::string> absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // An empty or relative value counts as not set.
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return std::string(value);
}

std::string_view skipBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

// The folder one line of user-dirs.dirs gives for the documents, as in
// XDG_DOCUMENTS_DIR="$HOME/Texts" or ="/data/texts"; nothing for any other line.
std::optional<std::string> documentsFromLine(std::string_view line, const std::optional<std::string>& home) {
    line = skipBlanks(line);
    if (!line.starts_with(kDocumentsKey)) return std::nullopt;
    line = skipBlanks(line.substr(kDocumentsKey.size()));
    // Also turns away longer names that begin with the key, such as XDG_DOCUMENTS_DIRS.
    if (!line.starts_with('=')) return std::nullopt;
    line = skipBlanks(line.substr(1));
    if (!line.starts_with('"')) return std::nullopt;
    line.remove_prefix(1);
    std::string folder;
    if (line.starts_with("$HOME")) {
        if (!home) return std::nullopt;
        folder = *home;
        line.remove_prefix(5);
        // Only the whole name $HOME is expanded: "$HOME/Texts" and "$HOME" pass, "$HOMEDIR/x" does
        // not.
        if (!line.starts_with('/') && !line.starts_with('"')) return std::nullopt;
    } else if (!line.starts_with('/')) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') return folder;
        // A backslash is dropped and the character after it kept as it is, so an escaped quote
        // does not end the value: /a\"b" gives /a"b.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        folder.push_back(line[i]);
    }
    return std::nullopt;  // no closing quote
}

// The whole of a small settings file; empty when it cannot be read.
std::string regularFileText(const std::string& native) {
    std::vector<unsigned char> bytes;
    if (!qelsys::ReadWholeFile(native, bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

std::optional<std::string> documentsFromUserDirs(const std::optional<std::string>& home) {
    std::optional<std::string> config = absoluteFromEnvironment("XDG_CONFIG_HOME");
    // The .config folder under HOME is used only when XDG_CONFIG_HOME gives nothing; the two are
    // not both searched.
    if (!config && home) config = *home + "/.config";
    if (!config) return std::nullopt;
    std::string text = regularFileText(*config + "/user-dirs.dirs");
    std::optional<std::string> found;
    std::string_view rest = text;
    while (!rest.empty()) {
        // Without a newline find gives npos, and the minimum makes the last line end at the end of
        // the text.
        std::size_t end = std::min(rest.find('\n'), rest.size());
        // A later line that does not parse leaves an earlier folder standing.
        if (auto folder = documentsFromLine(rest.substr(0, end), home)) found = folder;  // the last one counts
        // Steps over the newline too, but not past the end, which remove_prefix does not allow.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return found;
}

std::optional<std::string> documentsFolder() {
    std::optional<std::string> home = absoluteFromEnvironment("HOME");
    std::optional<std::string> folder = documentsFromUserDirs(home);
    if (!folder && home) folder = *home + "/Documents";
    // Trailing slashes go, so "$HOME/" gives the same as "$HOME"; a lone "/" stays.
    if (folder) {
        while (folder->size() > 1 && folder->back() == '/') folder->pop_back();
    }
    return folder;
}

}  // namespace

HRESULT SHGetFolderPathW(void* /*hwndOwner*/, int nFolder, void* /*hToken*/, DWORD dwFlags, WCHAR* pszPath) noexcept {
    if (pszPath == nullptr || nFolder != CSIDL_PERSONAL || dwFlags != SHGFP_TYPE_CURRENT) return E_INVALIDARG;
    // From here on a failure leaves an empty string; refused arguments leave the buffer untouched.
    pszPath[0] = 0;
    try {
        std::optional<std::string> folder = documentsFolder();
        if (!folder) return E_FAIL;
        CString path = CString::FromNativeName(*folder);
        path.Replace(u'/', u'\\');
        // The terminating null needs a place as well, so the longest path accepted is MAX_PATH - 1
        // characters and the caller's buffer must hold MAX_PATH.
        if (path.GetLength() >= MAX_PATH) return E_FAIL;
        std::char_traits<WCHAR>::copy(pszPath, path.GetString(), static_cast<std::size_t>(path.GetLength()) + 1);
        return S_OK;
    } catch (...) {
        // The function is noexcept, so an exception that got out would end the program.
        return E_OUTOFMEMORY;
    }
}
