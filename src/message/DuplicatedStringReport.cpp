// CQelMSGParser's duplicated-string list: adding records and writing the
// report file "\DupStr_QelEngine.txt" into the user's documents folder.
#include "CQelMSGParser.h"

#include "AfxException.h"
#include "CodePage.h"
#include "FileWrite.h"
#include "KnownFolder.h"
#include "WindowsPath.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <string>
#include <string_view>

namespace {

constexpr const char16_t* kReportName = u"\\DupStr_QelEngine.txt";
constexpr const char16_t* kSeparator = u", ";

[[noreturn]] void RaiseConversionError() {
    HRESULT hr = HRESULT_FROM_WIN32(static_cast<HRESULT>(GetLastError()));
    if (hr == E_OUTOFMEMORY) AfxThrowMemoryException();
    AfxThrowOleException(hr);
}

// One text, up to its first NUL, in the thread's code page. Short texts
// convert in the object's own buffer, so most lines need no heap memory.
class CNarrowText {
public:
    explicit CNarrowText(const WCHAR* text) {
        std::size_t units = std::char_traits<WCHAR>::length(text) + 1;
        int count = static_cast<int>(units);
        int written = Convert(text, count, Room(std::min<std::size_t>(4 * units, INT_MAX)));
        if (written == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
            int needed = WideCharToMultiByte(CP_THREAD_ACP, 0, text, count, nullptr, 0, nullptr, nullptr);
            if (needed > 0) written = Convert(text, count, Room(static_cast<std::size_t>(needed)));
        }
        if (written == 0) RaiseConversionError();
        m_text = m_pBuffer;
    }
    CNarrowText(const CNarrowText&) = delete;
    CNarrowText& operator=(const CNarrowText&) = delete;

    std::string_view View() const { return m_text; }

private:
    // A buffer of size bytes, inside the object when it fits there.
    int Room(std::size_t size) {
        if (size <= sizeof m_inline) {
            m_pBuffer = m_inline;
        } else {
            m_heap.reset(new (std::nothrow) char[size]);
            if (!m_heap) AfxThrowMemoryException();
            m_pBuffer = m_heap.get();
        }
        return static_cast<int>(size);
    }
    int Convert(const WCHAR* text, int count, int room) {
        return WideCharToMultiByte(CP_THREAD_ACP, 0, text, count, m_pBuffer, room, nullptr, nullptr);
    }

    char m_inline[128];
    std::unique_ptr<char[]> m_heap;
    char* m_pBuffer = m_inline;
    std::string_view m_text;
};

// The report is a text file in the platform's text mode: every line feed
// written, those inside the texts too, goes out as CR LF.
void appendTextMode(std::string& report, std::string_view bytes) {
    for (std::size_t lf = bytes.find('\n'); lf != std::string_view::npos; lf = bytes.find('\n')) {
        report.append(bytes.data(), lf).append("\r\n");
        bytes.remove_prefix(lf + 1);
    }
    report.append(bytes);
}

// The part of path after its last backslash, the backslash looked for only
// up to the first NUL: C:\msg\common.txt => common.txt, C:\msg\ => "".
CString fileNamePart(const CString& path) {
    std::u16string_view beforeNul(AsUnits(path.GetString()));
    return CString(beforeNul.substr(qelsys::LastComponentStart(beforeNul)));
}

}  // namespace

void CQelMSGParser::AddDuplicatedString(const CString& path, const CString& text1, const CString& text2) {
    DUP_STRING record;
    record.strPath = path;
    record.strText1 = text1;
    record.strText2 = text2;
    m_arrDupString.Add(record);
}

void CQelMSGParser::WriteDuplicatedString() {
    int count = m_arrDupString.GetSize();
    WCHAR folder[MAX_PATH];
    // With no documents folder known there is no place for the report.
    if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) return;
    // Every text is converted before anything is written, so a text that
    // cannot be converted leaves the old report as it was; and the new one
    // replaces it only once complete. A link or a special file planted at
    // the name is refused, not written through.
    std::string report;
    for (int i = 0; i < count; ++i) {
        const DUP_STRING& record = m_arrDupString[i];
        CNarrowText text2(record.strText2);
        CNarrowText separator2(AsWide(kSeparator));
        CNarrowText text1(record.strText1);
        CNarrowText separator1(AsWide(kSeparator));
        CNarrowText name(fileNamePart(record.strPath));
        appendTextMode(report, name.View());
        appendTextMode(report, separator1.View());
        appendTextMode(report, text1.View());
        appendTextMode(report, separator2.View());
        appendTextMode(report, text2.View());
        appendTextMode(report, "\n");
    }
    // A report that cannot be written is not told of: the caller has no
    // result to read.
    qelsys::WriteWholeFile(CString(folder) + kReportName, report, qelsys::Destination::kRegularFileOnly);
}
