// CQelMSGInfo: registration of the process-wide message-info object.
#include "CQelMSGInfo.h"

// The first object default-constructed while none is registered becomes the one Instance gives;
// destroying it clears the pointer, and Instance gives null until another is default-constructed.
CQelMSGInfo* CQelMSGInfo::m_pInstance = nullptr;

CQelMSGInfo::CQelMSGInfo() : m_nValue1(0), m_nValue2(0) {
    if (m_pInstance == nullptr) m_pInstance = this;
}

// A copy does not register itself, even when no object is registered.
CQelMSGInfo::CQelMSGInfo(const CQelMSGInfo& other)
    : m_vecString(other.m_vecString), m_nValue1(other.m_nValue1), m_nValue2(other.m_nValue2) {}

CQelMSGInfo::~CQelMSGInfo() {
    if (m_pInstance == this) m_pInstance = nullptr;
}

CQelMSGInfo& CQelMSGInfo::operator=(const CQelMSGInfo& other) {
    if (this != &other) {
        m_vecString = other.m_vecString;
        m_nValue1 = other.m_nValue1;
        m_nValue2 = other.m_nValue2;
    }
    return *this;
}

CQelMSGInfo* CQelMSGInfo::Instance() { return m_pInstance; }
