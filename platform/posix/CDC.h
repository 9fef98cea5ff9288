// A device context that measures text: CDC with its attribute handle, the
// logical-to-device scale, GetTextExtentPoint32W and the fonts a host selects.
#pragma once

#include "QelExport.h"
#include "WinTypes.h"

// A font that can be selected into a device context. It measures text in
// logical units; a font is used by one thread at a time.
class QEL_MSG_API CTextFont {
public:
    CTextFont() = default;
    CTextFont(const CTextFont&) = delete;
    CTextFont& operator=(const CTextFont&) = delete;
    virtual ~CTextFont();

    // The extent of count UTF-16 units of text; false when the text cannot
    // be measured, size is then unchanged.
    virtual bool MeasureText(const WCHAR* text, int count, SIZE& size) = 0;
};

// Every UTF-16 unit is advance wide and every text height tall, so widths
// are exact multiples of the advance.
class QEL_MSG_API CFixedAdvanceFont : public CTextFont {
public:
    CFixedAdvanceFont(LONG advance, LONG height);
    bool MeasureText(const WCHAR* text, int count, SIZE& size) override;

private:
    LONG m_nAdvance;
    LONG m_nHeight;
};

// The attribute side of a device context: what a measuring call reads.
struct HDC__;
using HDC = HDC__*;

class QEL_MSG_API CDC {
public:
    CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    ~CDC();

    // Selects font (not owned; it must outlive its selection) and returns
    // the one selected before, null when there was none.
    CTextFont* SelectObject(CTextFont* font);

    // Device units per logical unit as deviceUnits / logicalUnits; 1:1 when
    // the context is made. False, and the scale unchanged, unless both are
    // positive.
    bool SetScale(LONG deviceUnits, LONG logicalUnits);
    // Scales an extent from logical to device units, rounding half away from zero.
    void LPtoDP(SIZE* size) const;

    HDC m_hAttribDC;

private:
    LONG m_nDeviceUnits = 1;
    LONG m_nLogicalUnits = 1;
};

// The extent of count units of text in the font selected into hdc, in
// logical units. FALSE when hdc or size is null, count is negative, text is
// null with a positive count, no font is selected, or the font cannot
// measure the text; size is then unchanged.
QEL_MSG_API BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size);
