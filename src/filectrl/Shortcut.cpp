// CreateShortcut: a shell link (.lnk) or an Internet shortcut (.url) written
// through the shell's shortcut objects.
#include "CQelMSGFileCtrl.h"

#include "Com.h"
#include "Fail.h"
#include "FileApi.h"
#include "ShellLink.h"
#include "WinBool.h"

namespace {

// One interface pointer, released when the holder goes out of scope.
template <class Interface>
class Held {
public:
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (m_p != nullptr) m_p->Release();
    }
    void** Out() { return reinterpret_cast<void**>(&m_p); }
    Interface* operator->() const { return m_p; }

private:
    Interface* m_p = nullptr;
};

// A shell object or interface that could not be had: the system's code
// where the result carries one, else "not implemented on this system", so
// that the last error never tells of an older failure.
bool failWith(HRESULT result) {
    constexpr unsigned long kFacilityWin32 = 7;
    auto bits = static_cast<unsigned long>(result);
    return qelsys::Fail((bits >> 16 & 0x1FFF) == kFacilityWin32 ? bits & 0xFFFF : ERROR_CALL_NOT_IMPLEMENTED);
}

struct ShortcutSettings {
    const WCHAR* target;
    const WCHAR* shortcutPath;
    const WCHAR* description;
    const WCHAR* arguments;
    const WCHAR* iconPath;
    int iconIndex;
    unsigned short hotKey;
    int showCommand;
};

// Nothing is saved when the shortcut cannot hold one of the settings, so a
// file without its target is never reported as made.
bool applyAndSave(IShellLinkW* link, IPersistFile* file, const ShortcutSettings& s, const CString& workingDirectory) {
    // A target the file cannot hold, or a relative one whose current folder
    // could not be had (the last error then says why).
    HRESULT path = link->SetPath(s.target);
    if (path == E_INVALIDARG) return qelsys::Fail(ERROR_BAD_PATHNAME);
    if (FAILED(path)) return false;
    bool set =
        (s.description == nullptr || SUCCEEDED(link->SetDescription(s.description))) &&
        (s.arguments == nullptr || SUCCEEDED(link->SetArguments(s.arguments))) &&
        (s.iconPath == nullptr || s.iconIndex < 0 || SUCCEEDED(link->SetIconLocation(s.iconPath, s.iconIndex))) &&
        (s.hotKey == 0 || SUCCEEDED(link->SetHotkey(s.hotKey))) &&
        SUCCEEDED(link->SetWorkingDirectory(workingDirectory)) && SUCCEEDED(link->SetShowCmd(s.showCommand));
    if (!set) return qelsys::Fail(ERROR_INVALID_PARAMETER);  // a text longer than the file can hold
    return file->Save(s.shortcutPath, TRUE) == S_OK;         // the last error says why not
}

bool saveShellLink(const ShortcutSettings& s, const CString& workingDirectory) {
    Held<IShellLinkW> link;
    HRESULT created = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.Out());
    if (created != S_OK) return failWith(created);
    Held<IPersistFile> file;
    HRESULT persist = link->QueryInterface(IID_IPersistFile, file.Out());
    if (persist != S_OK) return failWith(persist);
    return applyAndSave(link.operator->(), file.operator->(), s, workingDirectory);
}

// C0 and DEL: what would break or add a line of a .url file.
bool isControl(WCHAR unit) { return unit < 0x20 || unit == 0x7F; }

bool hasControlCharacter(const WCHAR* text) {
    for (; text != nullptr && *text != 0; ++text) {
        if (isControl(*text)) return true;
    }
    return false;
}

// The URL with each control character as %XX, as a URL may carry it.
CString withControlsEscaped(const WCHAR* url) {
    CString escaped;
    for (; url != nullptr && *url != 0; ++url) {
        if (isControl(*url)) {
            CString code;
            code.Format(u"%%%02X", static_cast<unsigned>(*url));
            escaped += code;
        } else {
            escaped += *url;
        }
    }
    return escaped;
}

// A .url file is lines of key=value, so a line break in a field would make
// a line of its own: whichever system writes the file, control characters
// are escaped in the URL and refused in the fields that are written as they are.
bool saveInternetShortcut(ShortcutSettings s, const CString& workingDirectory) {
    if (hasControlCharacter(s.iconPath) || hasControlCharacter(workingDirectory))
        return qelsys::Fail(ERROR_INVALID_DATA);
    CString url = withControlsEscaped(s.target);
    if (s.target != nullptr) s.target = url;
    Held<IUniformResourceLocatorW> locator;
    HRESULT created = CoCreateInstance(CLSID_InternetShortcut, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IUniformResourceLocatorW, locator.Out());
    if (created != S_OK) return failWith(created);
    Held<IShellLinkW> link;
    HRESULT linked = locator->QueryInterface(IID_IShellLinkW, link.Out());
    if (linked != S_OK) return failWith(linked);
    Held<IPersistFile> file;
    HRESULT persist = locator->QueryInterface(IID_IPersistFile, file.Out());
    if (persist != S_OK) return failWith(persist);
    return applyAndSave(link.operator->(), file.operator->(), s, workingDirectory);
}

bool saveShortcut(const ShortcutSettings& s) {
    WCHAR drive[_MAX_DRIVE];
    WCHAR dir[_MAX_DIR];
    WCHAR ext[_MAX_EXT];
    if (s.shortcutPath == nullptr) return qelsys::Fail(ERROR_INVALID_PARAMETER);
    if (_wsplitpath_s(s.shortcutPath, drive, _MAX_DRIVE, dir, _MAX_DIR, nullptr, 0, ext, _MAX_EXT) != 0)
        return qelsys::Fail(ERROR_FILENAME_EXCED_RANGE);
    CString workingDirectory;
    workingDirectory.Format(u"%s%s", drive, dir);
    CString extension(ext);
    if (extension.CollateNoCase(u".lnk") == 0) return saveShellLink(s, workingDirectory);
    if (extension.CollateNoCase(u".url") == 0) return saveInternetShortcut(s, workingDirectory);
    return qelsys::Fail(ERROR_NOT_SUPPORTED);
}

}  // namespace

bool CQelMSGFileCtrl::CreateShortcut(const WCHAR* target, const WCHAR* shortcutPath, const WCHAR* description,
                                     const WCHAR* arguments, const WCHAR* iconPath, int iconIndex,
                                     unsigned short hotKey, int showCommand) {
    HRESULT initialised = CoInitialize(nullptr);
    bool saved = saveShortcut({target, shortcutPath, description, arguments, iconPath, iconIndex, hotKey, showCommand});
    // A thread initialised in the other model keeps its own initialisation.
    if (initialised == S_OK || initialised == S_FALSE) CoUninitialize();
    return saved;
}
