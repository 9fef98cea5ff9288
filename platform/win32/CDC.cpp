// CDC over a GDI device context.
#include "CDC.h"

#include <cstdlib>

// Holds one borrowed context at a time: a second Attach fails until Detach has let the first go,
// and LPtoDP leaves the size unchanged when none is attached.
bool CDC::Attach(HDC hdc) {
    if (hdc == nullptr || m_hDC != nullptr) return false;
    m_hDC = hdc;
    m_hAttribDC = hdc;
    return true;
}

HDC CDC::Detach() {
    HDC hdc = m_hDC;
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    return hdc;
}

void CDC::LPtoDP(SIZE* size) const {
    SIZE window{1, 1};
    SIZE viewport{1, 1};
    if (m_hAttribDC == nullptr || !::GetWindowExtEx(m_hAttribDC, &window) ||
        !::GetViewportExtEx(m_hAttribDC, &viewport) || window.cx == 0 || window.cy == 0) {
        return;
    }
    size->cx = ::MulDiv(size->cx, std::abs(viewport.cx), std::abs(window.cx));
    size->cy = ::MulDiv(size->cy, std::abs(viewport.cy), std::abs(window.cy));
}
