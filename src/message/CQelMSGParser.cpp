// CQelMSGParser: the file list, loading message files line by line into the
// table, and lookups.
#include "CQelMSGParser.h"

#include "AfxException.h"
#include "CQelMSGFileCtrl.h"
#include "CQelMSGTable.h"
#include "MessageLoad.h"
#include "MessageSyntax.h"

#include <algorithm>
#include <cstdint>

namespace {

using qelmsg::kUnregistered;

// key followed by " : 미등록 문자열", built in one allocation; a key too
// long for that is refused as any too long CString is.
CString markedKey(std::u16string_view key) {
    if (key.size() > CString::kMaxLength - kUnregistered.size()) AfxThrowMemoryException();
    CString out;
    int length = static_cast<int>(key.size() + kUnregistered.size());
    WCHAR* buffer = out.GetBuffer(length);
    std::copy(key.begin(), key.end(), buffer);
    std::copy(kUnregistered.begin(), kUnregistered.end(), buffer + key.size());
    out.ReleaseBuffer(length);
    return out;
}

}  // namespace

CQelMSGParser::CQelMSGParser() : m_mapMessage(std::make_unique<CQelMSGTable>()) {}

CQelMSGParser::~CQelMSGParser() { Clear(); }

void CQelMSGParser::AddPath(const WCHAR* path) { AddPathOnce(path); }

bool CQelMSGParser::AddPathOnce(const WCHAR* path) {
    CString candidate(path);
    if (!m_setFilePath.insert(candidate).second) return false;
    try {
        m_vecFilePath.push_back(candidate);
    } catch (...) {
        m_setFilePath.erase(candidate);
        throw;
    }
    return true;
}

void CQelMSGParser::Clear() {
    m_mapMessage->Clear();
    m_vecFilePath.clear();
    m_setFilePath.clear();
}

CQelMSGLoadListener::~CQelMSGLoadListener() = default;
void CQelMSGLoadListener::OnFileSkipped(const CString&, DWORD) {}
void CQelMSGLoadListener::OnFileStarted(const CString&) {}
void CQelMSGLoadListener::OnLine(const CQelMSGLineFacts&) {}
void CQelMSGLoadListener::OnEntry(const CQelMSGLineFacts&, const CQelMSGEntryFacts&) {}

bool CQelMSGParser::Load() { return LoadAll(nullptr); }

bool CQelMSGParser::Load(CQelMSGLoadListener& listener) { return LoadAll(&listener); }

bool CQelMSGParser::LoadAll(CQelMSGLoadListener* listener) {
    m_arrDupString.RemoveAll();
    // The files registered when Load began: a listener may Clear or register
    // more while it is told, so it walks a copy. Without one, or without
    // the memory for the copy, the list itself is walked, as far as it went
    // when Load began.
    std::vector<CString> copy;
    const std::vector<CString>* paths = &m_vecFilePath;
    if (listener) {
        try {
            copy = m_vecFilePath;
            paths = &copy;
        } catch (...) {
        }
    }
    const std::size_t count = paths->size();
    for (std::size_t i = 0; i < count && i < paths->size(); ++i) {
        // A file that fails in any way is left where it failed; the next is read.
        try {
            CString path = (*paths)[i];  // the list may change under a listener
            qelmsg::LoadMessageFile(*m_mapMessage, path, listener);
        } catch (...) {
        }
    }
    m_mapMessage->DropSpares();
    return true;
}

CQelMSGTextStream& CQelMSGParser::GetLine(CQelMSGTextStream& stream, CString& line) {
    std::u16string_view units;
    stream.ReadLine(units);
    line = CString(units);
    return stream;
}

CString CQelMSGParser::GetValue(const CString& key) { return LookUp(key.View()); }

CString CQelMSGParser::LookUp(std::u16string_view key) {
    // The table holds no key longer than a CString, so such a key is not
    // looked for: its marked text could not be made either.
    if (key.size() > static_cast<std::size_t>(CString::kMaxLength)) AfxThrowMemoryException();
    CQelMSGTable::Text text;
    if (!m_mapMessage->Find(key, m_mapMessage->Hash(key), text)) return markedKey(key);
    // A reference to a key nothing defined holds that key.
    if (text.marked) return markedKey(text.units);
    return CString(text.units.data(), static_cast<int>(text.units.size()));
}

bool CQelMSGParser::IsEmptyMap() { return m_mapMessage->GetCount() == 0; }

void CQelMSGParser::GetKeys(CStringArray& keys) {
    std::vector<std::u16string_view> sorted = m_mapMessage->SortedKeys();
    // Sized once: the array's own growth moves every element again each
    // 1024 more, which is quadratic in a table of a million keys.
    int start = keys.GetSize();
    keys.SetSize(start + static_cast<int>(sorted.size()));
    for (std::size_t i = 0; i < sorted.size(); ++i) keys[start + static_cast<int>(i)] = CString(sorted[i]);
}
