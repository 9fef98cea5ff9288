// CLanguageLibImpl: forwards the framework's Invoke to the registered message-info object.
#include "CLanguageLibImpl.h"

#include "CQelMSGInfo.h"

CLanguageLibImpl::~CLanguageLibImpl() = default;

std::int32_t CLanguageLibImpl::Invoke(std::int32_t nParam1, std::int32_t nParam2) {
    CQelMSGInfo* info = CQelMSGInfo::Instance();
    return info == nullptr ? 0 : info->Invoke(nParam1, nParam2);
}
