// The shell link and Internet shortcut objects: they hold what the setters
// were given and write their file on Save.
#include "ShellLink.h"

#include "AfxException.h"
#include "FileReplace.h"
#include "LastError.h"
#include "LinkFile.h"
#include "NativeStatus.h"
#include "SystemError.h"
#include "WindowsPath.h"

#include <atomic>
#include <initializer_list>
#include <new>

namespace {

constexpr int kMaxStringData = 0xFFFF;

// The length is checked before the assignment, so a refused text leaves the earlier value in
// place. 65535 units are accepted, 65536 give E_INVALIDARG.
HRESULT keepText(const WCHAR* text, CString& into) {
    CString value(text);
    if (value.GetLength() > kMaxStringData) return E_INVALIDARG;
    into = value;
    return S_OK;
}

// One interface an object hands out, as the pointer the caller gets.
struct Offered {
    const IID* iid;
    // Converted from the interface named by iid, because each interface base has its own vtable
    // and the caller uses the pointer as exactly that interface.
    IUnknown* as;
};

// Looks riid up in the object's list. A match is counted before it is handed out, so the caller
// owns one reference and must release it; without a match the caller's pointer is set to null.
HRESULT offer(REFIID riid, void** ppvObject, std::initializer_list<Offered> offered) {
    if (ppvObject == nullptr) return E_POINTER;
    for (const Offered& o : offered) {
        if (*o.iid == riid) {
            o.as->AddRef();
            *ppvObject = o.as;
            return S_OK;
        }
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

// Reference counting shared by both objects; the object deletes itself
// when the last reference goes.
template <class Self>
class Counted {
public:
    ULONG addRef() { return ++m_refs; }
    ULONG release() {
        // The count is taken from the decrement itself. Reading m_refs again could let two threads
        // both see zero, or touch an object already deleted.
        ULONG left = --m_refs;
        // Counted has no virtual destructor, so the cast to Self is what makes the whole object
        // go.
        if (left == 0) delete static_cast<Self*>(this);
        return left;
    }

private:
    // Starts at 1, the reference the creating function hands to its caller.
    std::atomic<ULONG> m_refs{1};
};

// The target in the form the file keeps: a drive path, or a rooted path;
// a relative path is taken from the current folder. E_INVALIDARG when the
// file cannot hold it; the current folder's own error when it could not be had.
HRESULT linkTargetOf(const WCHAR* file, CString& target) {
    CString path(file);
    path.Replace(u'/', u'\\');
    if (path.IsEmpty() || path.GetLength() >= MAX_PATH) return E_INVALIDARG;
    bool driveRelative = qelsys::StartsWithDrive(path.View()) && !qelsys::StartsWithDriveRoot(path.View());
    if (qelsys::StartsWithShare(path.View()) || driveRelative) return E_INVALIDARG;
    if (path.GetAt(0) == qelsys::kPathSeparator || qelsys::StartsWithDriveRoot(path.View())) {
        target = path;
        return S_OK;
    }
    CString folder;
    if (!qelsys::GetCurrentFolder(folder)) return HRESULT_FROM_WIN32(GetLastError());
    CString rooted = folder + u"\\" + path;
    if (rooted.GetLength() >= MAX_PATH) return E_INVALIDARG;
    target = rooted;
    return S_OK;
}

class ShellLinkObject final : public IShellLinkW, public IPersistFile, public Counted<ShellLinkObject> {
public:
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
        IShellLinkW* link = this;
        return offer(
            riid, ppvObject,
            {{&IID_IUnknown, link}, {&IID_IShellLinkW, link}, {&IID_IPersistFile, static_cast<IPersistFile*>(this)}});
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }

    HRESULT SetPath(const WCHAR* file) override {
        CString target;
        if (HRESULT hr = linkTargetOf(file, target); FAILED(hr)) return hr;
        m_link.strTarget = target;
        m_link.facts = target.GetAt(0) == u'\\' ? qelsys::GetLinkTargetFacts(target) : qelsys::LinkTargetFacts();
        return S_OK;
    }
    HRESULT SetDescription(const WCHAR* name) override { return keepText(name, m_link.strDescription); }
    HRESULT SetArguments(const WCHAR* args) override { return keepText(args, m_link.strArguments); }
    HRESULT SetIconLocation(const WCHAR* iconPath, int icon) override {
        HRESULT hr = keepText(iconPath, m_link.strIconLocation);
        if (SUCCEEDED(hr)) m_link.iconIndex = icon;
        return hr;
    }
    HRESULT SetHotkey(WORD hotkey) override {
        m_link.hotKey = hotkey;
        return S_OK;
    }
    HRESULT SetWorkingDirectory(const WCHAR* dir) override { return keepText(dir, m_link.strWorkingDirectory); }
    HRESULT SetShowCmd(int showCmd) override {
        m_link.showCommand = showCmd;
        return S_OK;
    }
    HRESULT SetRelativePath(const WCHAR* pathRel, DWORD) override { return keepText(pathRel, m_link.strRelativePath); }

    HRESULT Save(LPCOLESTR fileName, BOOL) override {
        if (fileName == nullptr) return E_INVALIDARG;
        std::optional<std::string> bytes = qelsys::ShellLinkBytes(m_link);
        if (!bytes) {
            qelsys::Fail(ERROR_INVALID_DATA);  // a text the file cannot hold
            return E_FAIL;
        }
        return qelsys::WriteWholeFile(fileName, *bytes) ? S_OK : E_FAIL;
    }

private:
    qelsys::ShellLinkFields m_link;
};

class InternetShortcutObject final : public IUniformResourceLocatorW,
                                     public IShellLinkW,
                                     public IPersistFile,
                                     public Counted<InternetShortcutObject> {
public:
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
        IUniformResourceLocatorW* locator = this;
        return offer(riid, ppvObject,
                     {{&IID_IUnknown, locator},
                      {&IID_IUniformResourceLocatorW, locator},
                      {&IID_IShellLinkW, static_cast<IShellLinkW*>(this)},
                      {&IID_IPersistFile, static_cast<IPersistFile*>(this)}});
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }

    HRESULT SetURL(const WCHAR* url, DWORD) override { return keepUrl(url); }

    // The text is kept as given: the slash conversion and the MAX_PATH limit of the shell link's
    // SetPath do not apply to a URL.
    HRESULT SetPath(const WCHAR* file) override { return keepUrl(file); }
    // An Internet shortcut has no place for these three; they are accepted and not kept.
    HRESULT SetDescription(const WCHAR* name) override { return checkedOnly(name); }
    HRESULT SetArguments(const WCHAR* args) override { return checkedOnly(args); }
    HRESULT SetRelativePath(const WCHAR* pathRel, DWORD) override { return checkedOnly(pathRel); }
    HRESULT SetIconLocation(const WCHAR* iconPath, int icon) override {
        HRESULT hr = keepText(iconPath, m_shortcut.strIconFile);
        if (SUCCEEDED(hr)) m_shortcut.iconIndex = icon;
        return hr;
    }
    HRESULT SetHotkey(WORD hotkey) override {
        m_shortcut.hotKey = hotkey;
        return S_OK;
    }
    HRESULT SetWorkingDirectory(const WCHAR* dir) override { return keepText(dir, m_shortcut.strWorkingDirectory); }
    HRESULT SetShowCmd(int showCmd) override {
        m_shortcut.showCommand = showCmd;
        return S_OK;
    }

    HRESULT Save(LPCOLESTR fileName, BOOL) override {
        if (fileName == nullptr) return E_INVALIDARG;
        std::optional<std::string> bytes = qelsys::InternetShortcutBytes(m_shortcut);
        if (!bytes) {
            qelsys::Fail(ERROR_INVALID_DATA);  // a text the file cannot hold
            return E_FAIL;
        }
        return qelsys::WriteWholeFile(fileName, *bytes) ? S_OK : E_FAIL;
    }

private:
    // A shortcut that leads nowhere is refused.
    HRESULT keepUrl(const WCHAR* url) {
        // keepText would accept null as an empty text, so both cases are stopped here, and an
        // earlier URL stays.
        if (url == nullptr || *url == 0) return E_INVALIDARG;
        return keepText(url, m_shortcut.strUrl);
    }
    // Runs the length check on a throwaway string, so an overlong text fails here just as it does
    // on a shell link.
    static HRESULT checkedOnly(const WCHAR* text) {
        CString ignored;
        return keepText(text, ignored);
    }

    qelsys::InternetShortcutFields m_shortcut;
};

}  // namespace

IUnknown* CreateShellLinkObject() { return static_cast<IShellLinkW*>(new (std::nothrow) ShellLinkObject); }

IUnknown* CreateInternetShortcutObject() {
    // IShellLinkW is not the first base, so the cast moves the pointer; a null from the failed
    // allocation stays null.
    return static_cast<IShellLinkW*>(new (std::nothrow) InternetShortcutObject);
}
