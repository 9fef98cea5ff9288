// A device context that measures text: CDC over the host's own context.
// The host selects its font into the context; the library measures with
// GDI's GetTextExtentPoint32W on m_hAttribDC and scales by its mapping mode.
#pragma once

#include "QelExport.h"
#include "WinTypes.h"

class QEL_MSG_API CDC {
public:
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    // A context attached is the host's: it is let go, never deleted.
    ~CDC() = default;

    // Takes hdc as both the output and the attribute context; false, and
    // nothing changed, when hdc is null or one is attached already.
    bool Attach(HDC hdc);
    // Lets the context go and returns it.
    HDC Detach();

    // Scales an extent from logical to device units by the attribute
    // context's window and viewport extents.
    void LPtoDP(SIZE* size) const;

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
};
