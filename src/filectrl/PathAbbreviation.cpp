// Shortening the held path for display: the folders after the root part give
// way to "..." one more at a time until the text fits.
#include "CDC.h"
#include "CQelMSGFileCtrl.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace {

// head, then folder from index from on, then name, in one allocation: the
// pixel overload builds many candidates per call.
CString joined(const CString& head, const CString& folder, int from, const CString& name) {
    std::u16string_view parts[] = {head.View(), folder.View().substr(static_cast<std::size_t>(from)), name.View()};
    int length = 0;
    for (std::u16string_view part : parts) length += static_cast<int>(part.size());
    CString text;
    WCHAR* out = text.GetBuffer(length);
    for (std::u16string_view part : parts) out = std::copy(part.begin(), part.end(), out);
    text.ReleaseBuffer(length);
    return text;
}

// The first of full path, candidate 1, ..., candidate n - 1 that fits, else
// the name. Candidate k is the root part, "...", the folder part from its
// (k+1)-th backslash on, and the name; fits is asked once per text, in order.
template <class Fits>
CString firstFitting(const CString& full, const CString& folder, const CString& name, Fits fits) {
    CArray<int, int> separators;
    for (int at = folder.Find(u'\\'); at >= 0; at = folder.Find(u'\\', at + 1)) separators.Add(at);

    if (fits(full)) return full;
    if (separators.GetSize() < 2) return name;
    CString rootAndMarker = folder.Left(separators[0] + 1) + u"...";
    for (int k = 1; k < separators.GetSize(); ++k) {
        CString candidate = joined(rootAndMarker, folder, separators[k], name);
        if (fits(candidate)) return candidate;
    }
    return name;
}

// Width in device units; nothing when the measurement failed.
std::optional<LONG> deviceWidth(CDC* dc, const CString& text) {
    SIZE size{};
    if (!GetTextExtentPoint32W(dc->m_hAttribDC, text, text.GetLength(), &size)) return std::nullopt;
    dc->LPtoDP(&size);
    return size.cx;
}

}  // namespace

CString CQelMSGFileCtrl::GetAbbPathNameExt(int maxLength) {
    return firstFitting(GetFilePathNameExt(), m_strFilePath, GetFileNameExt(),
                        [maxLength](const CString& text) { return text.GetLength() <= maxLength; });
}

CString CQelMSGFileCtrl::GetAbbPathNameExt(CDC* pDC, RECT* rect) {
    RECT area{};
    CopyRect(&area, rect);
    std::int64_t available = static_cast<std::int64_t>(area.right) - area.left;
    // A text that could not be measured never fits, so a context without a
    // usable font gives the name alone rather than a text of unknown width.
    return firstFitting(GetFilePathNameExt(), m_strFilePath, GetFileNameExt(), [pDC, available](const CString& text) {
        std::optional<LONG> width = deviceWidth(pDC, text);
        return width.has_value() && *width <= available;
    });
}
