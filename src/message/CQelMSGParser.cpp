// CQelMSGParser: the file list, loading message files line by line into the
// table, and lookups.
#include "CQelMSGParser.h"

#include "AfxException.h"
#include "CQelMSGFileCtrl.h"
#include "CQelMSGTable.h"
#include "CodePage.h"
#include "LoadEvents.h"
#include "Scans.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::u16string_view kMarker = u"/**/";

// Position of the first unit equal to a or b, or npos.
std::size_t positionOf(std::u16string_view text, char16_t a, char16_t b) noexcept {
    const char16_t* end = text.data() + text.size();
    const char16_t* hit = FindUnit(text.data(), end, a, b);
    return hit == end ? std::u16string_view::npos : static_cast<std::size_t>(hit - text.data());
}

std::size_t positionOf(std::u16string_view text, char16_t a) noexcept { return positionOf(text, a, a); }

bool isBlankOrComment(std::u16string_view line) noexcept {
    return line.empty() || line[0] == u';' || (line.size() >= 2 && line[0] == u'/' && line[1] == u'/');
}

// One left-to-right pass: \\ \n \t \r and "" are the escapes; any other
// backslash or quote stays. Returns text itself when it holds none.
std::u16string_view unescaped(std::u16string_view text, std::u16string& scratch) {
    std::size_t first = positionOf(text, u'\\', u'"');
    if (first == std::u16string_view::npos) return text;
    scratch.assign(text.substr(0, first));
    for (std::size_t i = first; i < text.size(); ++i) {
        char16_t c = text[i];
        char16_t next = i + 1 < text.size() ? text[i + 1] : 0;
        if (c == u'\\' && (next == u'\\' || next == u'n' || next == u't' || next == u'r')) {
            scratch.push_back(next == u'n' ? u'\n' : next == u't' ? u'\t' : next == u'r' ? u'\r' : u'\\');
            ++i;
        } else if (c == u'"' && next == u'"') {
            scratch.push_back(u'"');
            ++i;
        } else {
            scratch.push_back(c);
        }
    }
    return scratch;
}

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

void CQelMSGParser::AddPath(const WCHAR* path) {
    CString candidate(path);
    if (!m_setFilePath.insert(candidate).second) return;
    try {
        m_vecFilePath.push_back(candidate);
    } catch (...) {
        m_setFilePath.erase(candidate);
        throw;
    }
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

bool CQelMSGParser::Load() {
    Unobserved events(*m_mapMessage);
    return LoadAll(events);
}

bool CQelMSGParser::Load(CQelMSGLoadListener& listener) {
    Observed events(*m_mapMessage, listener);
    return LoadAll(events);
}

template <class Events>
bool CQelMSGParser::LoadAll(Events& events) {
    m_arrDupString.RemoveAll();
    // The files registered when Load began: a listener may Clear or register
    // more while it is told, and the list it changes is not walked.
    const std::vector<CString> paths = m_vecFilePath;
    for (const CString& path : paths) {
        // A file that fails in any way is left where it failed; the next is read.
        try {
            LoadFile(path, events);
        } catch (...) {
        }
    }
    return true;
}

template <class Events>
void CQelMSGParser::LoadFile(const CString& path, Events& events) {
    CQelMSGTextStream stream;
    if (!stream.Open(path)) return events.Skipped(path, GetLastError());
    if constexpr (Events::kListening) stream.Observe(&events.facts);
    events.Started(path);
    std::u16string scratch;  // for unescaped texts
    std::u16string_view line;
    ParsedEntry entry;
    try {
        while (stream.ReadLine(line)) {
            events.Line();
            line = CString::TrimmedView(line);
            if (isBlankOrComment(line)) continue;
            entry.reference = DivideOrGetString(line, entry.key, entry.value, entry.written, scratch);
            entry.hash = m_mapMessage->Hash(entry.key);
            entry.referenceHash = entry.reference ? m_mapMessage->Hash(entry.value) : 0;
            events.Entry(entry);
        }
        events.Ended();
    } catch (...) {
        // What was read before the failure stays in the table.
        events.Flush();
        throw;
    }
    events.Flush();
}

bool CQelMSGParser::DivideOrGetString(std::u16string_view line, std::u16string_view& key,
                                      std::u16string_view& value, std::u16string_view& written,
                                      std::u16string& scratch) {
    std::size_t equals = positionOf(line, u'=');
    std::u16string_view keyPart = equals == std::u16string_view::npos ? std::u16string_view() : line.substr(0, equals);
    std::size_t marker = positionOf(keyPart, u'/') == std::u16string_view::npos ? std::u16string_view::npos : keyPart.find(kMarker);
    key = CString::TrimmedView(marker == std::u16string_view::npos ? keyPart : keyPart.substr(marker + kMarker.size()));

    // The value part starts one past the key's length, counted from the
    // start of the line, whatever stood there.
    std::u16string_view valuePart = line.substr(std::min(key.size() + 1, line.size()));
    std::size_t quote = positionOf(valuePart, u'"');
    if (quote != std::u16string_view::npos) {
        // Between the first quote and the last unit, which is dropped whatever it is.
        std::u16string_view text = valuePart.substr(quote + 1, 0);
        if (valuePart.size() >= quote + 2) text = valuePart.substr(quote + 1, valuePart.size() - quote - 2);
        written = text;
        value = unescaped(text, scratch);
        return false;
    }
    std::size_t reference = positionOf(valuePart, u'=');
    value = CString::TrimmedView(reference == std::u16string_view::npos ? valuePart : valuePart.substr(reference + 1));
    written = value;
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
    std::u16string_view text;
    if (m_mapMessage->Find(key, m_mapMessage->Hash(key), text)) {
        return CString(text.data(), static_cast<int>(text.size()));
    }
    return markedKey(key);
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
