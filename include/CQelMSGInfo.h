// CQelMSGInfo: the abstract message-info class a host derives. The first
// object built while none is registered becomes the process-wide one, which
// the language library object hands the framework's calls to.
#pragma once

#include "CString.h"
#include "QelExport.h"

#include <cstdint>
#include <vector>

class QEL_MSG_API CQelMSGInfo {
protected:
    // Unregisters the object if it is the registered one; no other takes its place.
    virtual ~CQelMSGInfo();

public:
    // The four operations the host implements, in this order (Invoke second).
    // The library calls only Invoke: the framework's Invoke arrives here,
    // arguments and result unchanged.
    // What each of the four means is the host's own affair.
    virtual bool Load() = 0;
    virtual std::int32_t Invoke(std::int32_t nParam1, std::int32_t nParam2) = 0;
    virtual CString GetText(const CString& key) = 0;
    virtual void Reset() = 0;

    // Copies the texts and the two values; a copy is never registered.
    CQelMSGInfo(const CQelMSGInfo& other);
    // Copies the texts and the two values; registration stays as it was.
    CQelMSGInfo& operator=(const CQelMSGInfo& other);

    // The registered object, or null.
    static CQelMSGInfo* Instance();

protected:
    // Registers the object when none is registered. The two values start at 0.
    CQelMSGInfo();

    std::vector<CString> m_vecString;  // the derived class's texts
    std::int32_t m_nValue1;            // the derived class's values
    std::int32_t m_nValue2;

private:
    static CQelMSGInfo* m_pInstance;
};
