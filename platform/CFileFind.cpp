// The file finder, with the platform's wildcard rule, over the folder listing.
#include "CFileFind.h"

#include "NativeFolder.h"
#include "WinBool.h"
#include "WindowsPath.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// Cuts a pattern into a folder part and a name part, reads the folder's names, keeps those that
// match and sorts them, so the whole result is fixed when FindFile returns. FindNextFileW then
// only moves an index that starts at -1, before the first entry, and GetFilePath joins the folder
// part to the name at that index. Close resets this state and runs at the start of each search.
bool sameUnitNoCase(WCHAR a, WCHAR b) { return a == b || CString::FoldCase(a) == CString::FoldCase(b); }

bool matchFrom(std::u16string_view name, std::u16string_view pattern) {
    // Greedy matching with one remembered star: linear in practice.
    std::size_t n = 0, p = 0;
    std::size_t starAt = std::u16string_view::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || sameUnitNoCase(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::u16string_view::npos) {
            // On a mismatch the last star takes one more unit and the pattern after it is tried
            // again: for "aab" and "*ab", 'b' fails on the second 'a', so the star takes the first
            // one.
            p = starAt + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

bool isDots(const CString& name) { return name == u"." || name == u".."; }

// "." and ".." first, then the names without regard to case.
bool yieldsBefore(const CString& a, const CString& b) {
    if (isDots(a) != isDots(b)) return isDots(a);
    int byCase = a.CompareNoCase(b);
    // Names that differ only in case, such as "A" and "a", fall back to unit order, so their order
    // does not depend on the folder listing.
    return byCase != 0 ? byCase < 0 : a < b;
}

}  // namespace

bool CFileFind::MatchesPattern(const CString& name, const CString& pattern) {
    std::u16string_view text = pattern.View();
    if (matchFrom(name.View(), text)) return true;
    return text.size() >= 2 && text.substr(text.size() - 2) == u".*" &&
           matchFrom(name.View(), text.substr(0, text.size() - 2));
}

BOOL CFileFind::FindFile(const WCHAR* pattern) {
    Close();
    CString full = pattern == nullptr ? CString(u"*.*") : CString(pattern);
    int cut = static_cast<int>(qelsys::LastComponentStart(full.View(), true));
    CString namePattern = full.Mid(cut);
    if (namePattern.IsEmpty()) return FALSE;
    m_strRoot = full.Left(cut);

    // A folder that cannot be read to its end yields nothing, rather than a
    // list that silently lacks some of its names.
    std::vector<CString> names;
    qelsys::ReadFolderNames(m_strRoot, names);
    std::vector<CString> found;
    for (const CString& name : names) {
        if (MatchesPattern(name, namePattern)) found.push_back(name);
    }
    std::sort(found.begin(), found.end(), yieldsBefore);
    for (const CString& name : found) m_names.Add(name);
    return m_names.IsEmpty() ? FALSE : TRUE;
}

BOOL CFileFind::FindNextFileW() {
    if (m_nCurrent + 1 >= m_names.GetSize()) return FALSE;
    ++m_nCurrent;
    // With two matches the first call gives TRUE, the second FALSE with its entry still readable;
    // further calls leave the index alone.
    return m_nCurrent + 1 < m_names.GetSize() ? TRUE : FALSE;
}

CString CFileFind::GetFilePath() const {
    if (m_nCurrent < 0) return CString();
    return m_strRoot + m_names[m_nCurrent];
}

void CFileFind::Close() {
    m_strRoot.Empty();
    m_names.RemoveAll();
    m_nCurrent = -1;
}
