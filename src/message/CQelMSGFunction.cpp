// CQelMSGFunction: forwards to g_MSGParser; quote removal; code-page conversions.
#include "CQelMSGFunction.h"

#include "CodePage.h"
#include "Globals.h"
#include "ThreadCodePage.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Longest text, in bytes or units with its NUL, that the conversions accept.
constexpr std::size_t kMaxConvertLength = CString::kMaxLength;

thread_local std::vector<WCHAR> t_wideBuffer;
thread_local std::string t_narrowBuffer;

}  // namespace

CQelMSGFunction::CQelMSGFunction() = default;

CQelMSGFunction::CQelMSGFunction(const CQelMSGFunction&) {}

CQelMSGFunction::~CQelMSGFunction() = default;

CQelMSGFunction& CQelMSGFunction::operator=(const CQelMSGFunction&) { return *this; }

void CQelMSGFunction::AddFile(const WCHAR* path) { g_MSGParser.AddPath(path); }

bool CQelMSGFunction::LoadFile() { return g_MSGParser.Load(); }

CString CQelMSGFunction::GetValue(const WCHAR* key) {
    return g_MSGParser.LookUp(key != nullptr ? std::u16string_view(AsUnits(key)) : std::u16string_view());
}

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
    try {
        // A byte never gives more than one unit, so n units always fit.
        t_wideBuffer.assign(n, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    int room = static_cast<int>(n);
    return MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, t_wideBuffer.data(), room) == 0 ? nullptr
                                                                                           : t_wideBuffer.data();
}

const char* CQelMSGFunction::ConvertW2A(const WCHAR* text) {
    if (text == nullptr) return nullptr;
    std::size_t n = std::char_traits<WCHAR>::length(text) + 1;
    if (n > kMaxConvertLength) return nullptr;
    // A unit can take more than two bytes (three for Korean in UTF-8), so
    // the buffer is sized to the converted text.
    return qelsys::ToThreadCodePage(text, -1, t_narrowBuffer) ? t_narrowBuffer.data() : nullptr;
}
