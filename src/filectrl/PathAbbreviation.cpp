// Shortening the held path for display: the folders after the root part give
// way to "..." one more at a time until the text fits.
#include "CDC.h"
#include "CQelMSGFileCtrl.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace {

constexpr std::u16string_view kMarker = u"...";
// Candidates the pixel overload measures one by one before it halves.
constexpr int kMeasuredInOrder = 32;

// The shortened forms of one path. Candidate k (1 <= k < n, n backslashes in
// the folder part) is the root part, "...", the folder part from its
// (k+1)-th backslash on, and the name: each drops one folder more than the
// one before, so it is shorter, and never wider in a font whose widths add
// up unit by unit.
class Candidates {
public:
    Candidates(const CString& folder, const CString& name) : m_folder(folder.View()), m_name(name.View()) {
        for (int at = folder.Find(u'\\'); at >= 0; at = folder.Find(u'\\', at + 1)) m_separators.Add(at);
    }

    // The last k, 0 when there is no candidate.
    int Last() const { return m_separators.GetSize() < 2 ? 0 : m_separators.GetSize() - 1; }

    std::size_t Length(int k) const {
        return RootLength() + kMarker.size() + (m_folder.size() - Separator(k)) + m_name.size();
    }

    CString Build(int k) const {
        std::u16string_view parts[] = {m_folder.substr(0, RootLength()), kMarker, m_folder.substr(Separator(k)),
                                       m_name};
        int length = static_cast<int>(Length(k));
        CString text;
        WCHAR* out = text.GetBuffer(length);
        for (std::u16string_view part : parts) out = std::copy(part.begin(), part.end(), out);
        text.ReleaseBuffer(length);
        return text;
    }

private:
    std::size_t Separator(int k) const { return static_cast<std::size_t>(m_separators[k]); }
    std::size_t RootLength() const { return Separator(0) + 1; }

    std::u16string_view m_folder;
    std::u16string_view m_name;
    CArray<int, int> m_separators;
};

// Width in device units; nothing when the measurement failed.
std::optional<LONG> deviceWidth(CDC* dc, const CString& text) {
    SIZE size{};
    if (!GetTextExtentPoint32W(dc->m_hAttribDC, text, text.GetLength(), &size)) return std::nullopt;
    dc->LPtoDP(&size);
    return size.cx;
}

}  // namespace

CString CQelMSGFileCtrl::GetAbbPathNameExt(int maxLength) {
    CString full = GetFilePathNameExt();
    if (full.GetLength() <= maxLength) return full;
    CString name = GetFileNameExt();
    if (maxLength < 0) return name;
    // The lengths are known without building the texts: only the one
    // returned is built, so a deep path costs its length, not its depth times.
    Candidates candidates(m_strFilePath, name);
    for (int k = 1; k <= candidates.Last(); ++k) {
        if (candidates.Length(k) <= static_cast<std::size_t>(maxLength)) return candidates.Build(k);
    }
    return name;
}

CString CQelMSGFileCtrl::GetAbbPathNameExt(CDC* pDC, RECT* rect) {
    CString name = GetFileNameExt();
    // Without a device context nothing can be measured, and a text that
    // could not be measured never fits.
    if (pDC == nullptr) return name;
    RECT area{};
    CopyRect(&area, rect);
    std::int64_t available = static_cast<std::int64_t>(area.right) - area.left;
    auto fits = [pDC, available](const CString& text) {
        std::optional<LONG> width = deviceWidth(pDC, text);
        return width.has_value() && *width <= available;
    };
    CString full = GetFilePathNameExt();
    if (fits(full)) return full;
    Candidates candidates(m_strFilePath, name);
    // Each candidate in order, as long as a path is as deep as real ones get;
    // past that, the first that fits is found by halving (a later candidate
    // is never wider), so a deep path is measured a logarithmic number of
    // times instead of once per folder.
    int sequentialLast = std::min(candidates.Last(), kMeasuredInOrder);
    for (int k = 1; k <= sequentialLast; ++k) {
        CString candidate = candidates.Build(k);
        if (fits(candidate)) return candidate;
    }
    int low = sequentialLast + 1;
    int high = candidates.Last() + 1;  // past the last: none fits
    CString found;
    while (low < high) {
        int middle = low + (high - low) / 2;
        CString candidate = candidates.Build(middle);
        if (fits(candidate)) {
            found = candidate;
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low <= candidates.Last() ? found : name;
}
