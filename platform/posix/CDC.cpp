// The device context stand-in: a selected font behind an attribute handle,
// and a rational logical-to-device scale.
#include "CDC.h"

#include "SaturatedLong.h"
#include "WinBool.h"

#include <cstdint>

// The object behind the handle holds only the font. The scale stays in CDC, so
// GetTextExtentPoint32W, which sees just the handle, gives logical units until LPtoDP is applied.
struct HDC__ {
    CTextFont* font = nullptr;
};

CTextFont::~CTextFont() = default;

CFixedAdvanceFont::CFixedAdvanceFont(LONG advance, LONG height) : m_nAdvance(advance), m_nHeight(height) {}

bool CFixedAdvanceFont::MeasureText(const WCHAR*, int count, SIZE& size) {
    // Widened before multiplying, since count times advance can exceed 32 bits.
    size.cx = qelsys::SaturatedLong(static_cast<std::int64_t>(count) * m_nAdvance);
    size.cy = m_nHeight;
    return true;
}

CDC::CDC() : m_hAttribDC(new HDC__) {}

CDC::~CDC() { delete m_hAttribDC; }

CTextFont* CDC::SelectObject(CTextFont* font) {
    CTextFont* previous = m_hAttribDC->font;
    m_hAttribDC->font = font;
    return previous;
}

bool CDC::SetScale(LONG deviceUnits, LONG logicalUnits) {
    // Both values can become the divisor or factor in scaled, which relies on a divisor above
    // zero.
    if (deviceUnits <= 0 || logicalUnits <= 0) return false;
    m_nDeviceUnits = deviceUnits;
    m_nLogicalUnits = logicalUnits;
    return true;
}

namespace {

// Half the denominator is added away from zero because integer division truncates: 5 at 3/2 gives
// (15 + 1) / 2 = 8, and -5 gives (-15 - 1) / 2 = -8. The 64-bit product holds any two LONG
// factors.
LONG scaled(LONG value, LONG numerator, LONG denominator) {
    std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    std::int64_t half = denominator / 2;
    std::int64_t rounded = product >= 0 ? (product + half) / denominator : (product - half) / denominator;
    return qelsys::SaturatedLong(rounded);
}

}  // namespace

void CDC::LPtoDP(SIZE* size) const {
    size->cx = scaled(size->cx, m_nDeviceUnits, m_nLogicalUnits);
    size->cy = scaled(size->cy, m_nDeviceUnits, m_nLogicalUnits);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size) {
    if (hdc == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
    if (hdc->font == nullptr) return FALSE;
    return hdc->font->MeasureText(text, count, *size) ? TRUE : FALSE;
}
