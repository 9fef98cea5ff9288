// CQelMSGFunction: forwards to g_MSGParser; quote removal; code-page conversions.
#include "CQelMSGFunction.h"

#include "CodePage.h"
#include "Globals.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Longest text, in bytes or units with its NUL, that the conversions accept.
constexpr std::size_t kMaxConvertLength = 0x3FFFFFFF;

thread_local std::vector<WCHAR> t_wideBuffer;
thread_local std::vector<char> t_narrowBuffer;

// Converts text (NUL included) into buffer, first with room for firstRoom
// units and, when that is too small, with the room the text needs.
template <class Unit, class Convert>
const Unit* ConvertIntoThreadBuffer(std::vector<Unit>& buffer, std::size_t firstRoom, Convert convert) {
    try {
        buffer.assign(firstRoom, Unit{0});
        int written = convert(buffer.data(), static_cast<int>(buffer.size()));
        if (written == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
            int needed = convert(nullptr, 0);
            if (needed == 0) return nullptr;
            buffer.assign(static_cast<std::size_t>(needed), Unit{0});
            written = convert(buffer.data(), needed);
        }
        return written == 0 ? nullptr : buffer.data();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

CQelMSGFunction::CQelMSGFunction() = default;

CQelMSGFunction::CQelMSGFunction(const CQelMSGFunction&) {}

CQelMSGFunction::~CQelMSGFunction() = default;

CQelMSGFunction& CQelMSGFunction::operator=(const CQelMSGFunction&) { return *this; }

void CQelMSGFunction::AddFile(const WCHAR* path) { g_MSGParser.AddPath(path); }

bool CQelMSGFunction::LoadFile() { return g_MSGParser.Load(); }

CString CQelMSGFunction::GetValue(const WCHAR* key) { return g_MSGParser.GetValue(CString(key)); }

bool CQelMSGFunction::IsEmptyMap() { return g_MSGParser.IsEmptyMap(); }

void CQelMSGFunction::Reset() { g_MSGParser.Clear(); }

bool CQelMSGFunction::IsQuote(const CString& text) {
    return text.GetLength() == 1 && (text.GetAt(0) == u'\'' || text.GetAt(0) == u'"');
}

CString CQelMSGFunction::RemoveQuote(const WCHAR* text) {
    CString whole(text);
    int length = whole.GetLength();
    if (length < 2) return whole;
    if (IsQuote(whole.Left(1)) && IsQuote(whole.Right(1))) return whole.Mid(1, length - 2);
    return whole;
}

const WCHAR* CQelMSGFunction::ConvertA2W(const char* text) {
    if (text == nullptr) return nullptr;
    std::size_t n = std::strlen(text) + 1;
    if (n > kMaxConvertLength) return nullptr;
    // One unit per byte is enough for every codeset in use; the retry covers any other.
    return ConvertIntoThreadBuffer(t_wideBuffer, n, [text](WCHAR* wide, int room) {
        return MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, wide, room);
    });
}

const char* CQelMSGFunction::ConvertW2A(const WCHAR* text) {
    if (text == nullptr) return nullptr;
    std::size_t n = std::char_traits<WCHAR>::length(text) + 1;
    if (n > kMaxConvertLength) return nullptr;
    // Two bytes a unit fit most texts; Korean in UTF-8 takes three, so the
    // retry sizes the buffer to the text.
    return ConvertIntoThreadBuffer(t_narrowBuffer, 2 * n, [text](char* narrow, int room) {
        return WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, narrow, room, nullptr, nullptr);
    });
}
