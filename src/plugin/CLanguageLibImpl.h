// CLanguageLibImpl: the language library object the host framework reaches
// through ILanguageLib; it hands every call to the registered CQelMSGInfo.
#pragma once

#include "ILanguageLib.h"

#include <cstdint>

class CLanguageLibImpl final : public qel::link::ILanguageLib {
public:
    CLanguageLibImpl() = default;
    ~CLanguageLibImpl() override;

    // CQelMSGInfo::Instance()->Invoke(nParam1, nParam2), unchanged; 0 when no
    // message-info object is registered.
    std::int32_t Invoke(std::int32_t nParam1, std::int32_t nParam2) override;
};
