// The path object: one path kept as folder part, name and extension.
#include "CQelMSGFileCtrl.h"

#include "WindowsPath.h"

// Keeps one path as folder part, name and extension, cut by SetFilePathNameExt and joined again by
// the getters. C:\a.b\c.tar.gz becomes "C:\a.b\", "c.tar" and "gz". The folder part keeps its
// closing backslash, so the joins add none, while the period is stored in neither piece and
// GetFileNameExt puts it back.
CQelMSGFileCtrl::CQelMSGFileCtrl() { SetFilePathNameExt(AsWide(u"")); }

CQelMSGFileCtrl::CQelMSGFileCtrl(const WCHAR* path) { SetFilePathNameExt(path); }

CQelMSGFileCtrl::CQelMSGFileCtrl(const CQelMSGFileCtrl& other)
    : m_strFilePath(other.m_strFilePath), m_strFileName(other.m_strFileName), m_strFileExt(other.m_strFileExt) {}

CQelMSGFileCtrl::~CQelMSGFileCtrl() = default;

CQelMSGFileCtrl& CQelMSGFileCtrl::operator=(const CQelMSGFileCtrl& other) {
    m_strFilePath = other.m_strFilePath;
    m_strFileName = other.m_strFileName;
    m_strFileExt = other.m_strFileExt;
    return *this;
}

void CQelMSGFileCtrl::SetFilePathNameExt(const WCHAR* path) {
    m_strFilePath.Empty();
    m_strFileName.Empty();
    m_strFileExt.Empty();

    CString text(path);
    int nameStart = static_cast<int>(qelsys::LastComponentStart(text.View()));
    m_strFilePath = text.Left(nameStart);
    CString namePart = text.Mid(nameStart);

    // Only the name part is searched, so periods in folder names never count.
    int lastPeriod = namePart.ReverseFind(u'.');
    if (lastPeriod >= 0) {
        m_strFileName = namePart.Left(lastPeriod);
        m_strFileExt = namePart.Mid(lastPeriod + 1);
    } else {
        m_strFileName = namePart;
    }
}

CString CQelMSGFileCtrl::GetFilePath() { return m_strFilePath; }

CString CQelMSGFileCtrl::GetFileName() { return m_strFileName; }

CString CQelMSGFileCtrl::GetFileExt() { return m_strFileExt; }

CString CQelMSGFileCtrl::GetFileNameExt() {
    // No extension means no period, so a path set as "name." comes back as "name".
    if (m_strFileExt.IsEmpty()) return m_strFileName;
    return m_strFileName + u'.' + m_strFileExt;
}

CString CQelMSGFileCtrl::GetFilePathName() { return m_strFilePath + m_strFileName; }

CString CQelMSGFileCtrl::GetFilePathNameExt() { return m_strFilePath + GetFileNameExt(); }

bool CQelMSGFileCtrl::FileExists() {
    // Filled only because GetStatus needs somewhere to write; the answer is whether the call
    // succeeded.
    CFileStatus scratch;
    return GetFileStatus(scratch);
}

bool CQelMSGFileCtrl::GetFileStatus(CFileStatus& status) { return CFile::GetStatus(GetFilePathNameExt(), status); }

CString CQelMSGFileCtrl::GetLastPathItem(const CString& path) {
    CString rest = path;
    // One closing backslash is dropped, so a folder path names its folder.
    if (!rest.IsEmpty() && rest.GetAt(rest.GetLength() - 1) == qelsys::kPathSeparator)
        rest = rest.Left(rest.GetLength() - 1);
    return rest.Mid(static_cast<int>(qelsys::LastComponentStart(rest.View())));
}
