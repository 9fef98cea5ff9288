// The shell's shortcut objects: the shell link (.lnk) and the Internet
// shortcut (.url), reached through CoCreateInstance and these interfaces.
#pragma once

#include "Com.h"
#include "ShellGuids.h"

// Texts are copied; a null text is taken as an empty one. A text longer than
// 65535 units (the file format's limit) is refused with E_INVALIDARG.
struct IShellLinkW : IUnknown {
    // A shell link takes a file path: a drive path (C:\dir\file), a rooted
    // one (\dir\file or /dir/file) or one relative to the current folder;
    // a network path is refused. An Internet shortcut takes its URL.
    virtual HRESULT SetPath(const WCHAR* file) = 0;
    virtual HRESULT SetDescription(const WCHAR* name) = 0;
    virtual HRESULT SetArguments(const WCHAR* args) = 0;
    virtual HRESULT SetIconLocation(const WCHAR* iconPath, int icon) = 0;
    // Virtual-key code in the low byte, modifier flags in the high byte.
    virtual HRESULT SetHotkey(WORD hotkey) = 0;
    virtual HRESULT SetWorkingDirectory(const WCHAR* dir) = 0;
    virtual HRESULT SetShowCmd(int showCmd) = 0;
    virtual HRESULT SetRelativePath(const WCHAR* pathRel, DWORD reserved) = 0;

protected:
    ~IShellLinkW() = default;
};

struct IPersistFile : IUnknown {
    // Writes the object to fileName (a library path); S_OK once the file is
    // complete on disk, E_FAIL when it could not be written.
    virtual HRESULT Save(LPCOLESTR fileName, BOOL remember) = 0;

protected:
    ~IPersistFile() = default;
};

struct IUniformResourceLocatorW : IUnknown {
    virtual HRESULT SetURL(const WCHAR* url, DWORD inFlags) = 0;

protected:
    ~IUniformResourceLocatorW() = default;
};

// The class factories CoCreateInstance uses; each returns a new object
// holding one reference, or null when memory runs out.
IUnknown* CreateShellLinkObject();
IUnknown* CreateInternetShortcutObject();
