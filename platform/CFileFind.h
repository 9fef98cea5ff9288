// CFileFind: the entries of one folder whose names match a wildcard pattern.
//
// The platform's rule: '*' matches any run of characters and '?' exactly
// one; "*.*" matches every name, and a trailing ".*" also matches names
// without a dot ("re*.*" matches "readme" and "read.me"). Letters match
// regardless of case (simple case mapping of each unit), as the platform's
// file system compares names. "." and ".." come first, as the platform
// yields them for a folder; the other names follow sorted without regard to
// case, then by their units.
#pragma once

#include "CArray.h"
#include "CString.h"
#include "QelExport.h"
#include "WinTypes.h"

class QEL_MSG_API CFileFind {
public:
    CFileFind() = default;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;
    ~CFileFind() = default;

    // Searches the folder part of pattern (up to its last '\' or '/'; the
    // current folder when there is none) for names matching the rest; a null
    // pattern is "*.*". True when something matched; call FindNextFileW to
    // reach the first entry.
    BOOL FindFile(const WCHAR* pattern = nullptr);
    // Moves to the next entry; false when the entry it moved to is the last
    // one (which is still valid), or when there is none.
    BOOL FindNextFileW();
    // The current entry: the folder part of the pattern as it was given,
    // followed by the name.
    CString GetFilePath() const;
    void Close();

    // The wildcard rule on its own, for one name.
    static bool MatchesPattern(const CString& name, const CString& pattern);

private:
    CString m_strRoot;
    CStringArray m_names;
    int m_nCurrent = -1;
};
