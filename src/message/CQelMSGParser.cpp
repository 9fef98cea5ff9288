// CQelMSGParser: the file list, loading message files line by line into the
// table, and lookups.
#include "CQelMSGParser.h"

#include "CQelMSGFileCtrl.h"
#include "CQelMSGTable.h"

#include <algorithm>

namespace {

constexpr std::u16string_view kUnregistered = u" : 미등록 문자열";
constexpr std::u16string_view kMarker = u"/**/";

std::u16string_view trimmed(std::u16string_view text) noexcept {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && CString::IsWhiteSpace(text[begin])) ++begin;
    while (end > begin && CString::IsWhiteSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool isBlankOrComment(std::u16string_view line) noexcept {
    return line.empty() || line[0] == u';' || (line.size() >= 2 && line[0] == u'/' && line[1] == u'/');
}

// One left-to-right pass: \\ \n \t \r and "" are the escapes; any other
// backslash or quote stays. Returns text itself when it holds none.
std::u16string_view unescaped(std::u16string_view text, std::u16string& scratch) {
    std::size_t first = text.find_first_of(u"\\\"");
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

// key followed by " : 미등록 문자열", built in one allocation.
CString markedKey(std::u16string_view key) {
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
    for (const CString& known : m_vecFilePath) {
        if (known.Compare(candidate) == 0) return;
    }
    m_vecFilePath.push_back(candidate);
}

void CQelMSGParser::Clear() {
    m_mapMessage->Clear();
    m_vecFilePath.clear();
}

bool CQelMSGParser::Load() {
    m_arrDupString.RemoveAll();
    std::size_t count = m_vecFilePath.size();
    for (std::size_t i = 0; i < count; ++i) {
        CString path = m_vecFilePath[i];
        // A file that fails in any way is left where it failed; the next is read.
        try {
            LoadFile(path);
        } catch (...) {
        }
    }
    return true;
}

void CQelMSGParser::LoadFile(const CString& path) {
    if (!CQelMSGFileCtrl::FileExists(path)) return;
    CQelMSGTextStream stream;
    if (!stream.Open(path)) return;
    std::u16string scratch;
    std::u16string_view line;
    std::u16string_view key;
    std::u16string_view value;
    while (stream.ReadLine(line)) {
        line = trimmed(line);
        if (isBlankOrComment(line)) continue;
        DivideOrGetString(line, key, value, scratch);
        m_mapMessage->Insert(key, CQelMSGTable::Hash(key), value);
    }
}

void CQelMSGParser::DivideOrGetString(std::u16string_view line, std::u16string_view& key,
                                      std::u16string_view& value, std::u16string& scratch) {
    std::size_t equals = line.find(u'=');
    std::u16string_view keyPart = equals == std::u16string_view::npos ? std::u16string_view() : line.substr(0, equals);
    std::size_t marker = keyPart.find(kMarker);
    key = trimmed(marker == std::u16string_view::npos ? keyPart : keyPart.substr(marker + kMarker.size()));

    // The value part starts one past the key's length, counted from the
    // start of the line, whatever stood there.
    std::u16string_view valuePart = line.substr(std::min(key.size() + 1, line.size()));
    std::size_t quote = valuePart.find(u'"');
    if (quote != std::u16string_view::npos) {
        // Between the first quote and the last unit, which is dropped whatever it is.
        std::u16string_view text;
        if (valuePart.size() >= quote + 2) text = valuePart.substr(quote + 1, valuePart.size() - quote - 2);
        value = unescaped(text, scratch);
        return;
    }
    std::size_t reference = valuePart.find(u'=');
    std::u16string_view name =
        trimmed(reference == std::u16string_view::npos ? valuePart : valuePart.substr(reference + 1));
    if (m_mapMessage->Find(name, CQelMSGTable::Hash(name), value)) return;
    scratch.assign(name);
    scratch.append(kUnregistered);
    value = scratch;
}

CQelMSGTextStream& CQelMSGParser::GetLine(CQelMSGTextStream& stream, CString& line) {
    std::u16string_view units;
    stream.ReadLine(units);
    line = CString(units);
    return stream;
}

CString CQelMSGParser::GetValue(const CString& key) { return LookUp(key.View()); }

CString CQelMSGParser::LookUp(std::u16string_view key) {
    std::u16string_view text;
    if (m_mapMessage->Find(key, CQelMSGTable::Hash(key), text)) {
        return CString(text.data(), static_cast<int>(text.size()));
    }
    return markedKey(key);
}

bool CQelMSGParser::IsEmptyMap() { return m_mapMessage->GetCount() == 0; }

void CQelMSGParser::GetKeys(CStringArray& keys) {
    for (std::u16string_view key : m_mapMessage->SortedKeys()) keys.Add(CString(key));
}
