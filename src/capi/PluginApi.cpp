// PluginApi: a C host's message-info object, registered as CQelMSGInfo's
// process-wide instance, and the framework's Invoke that reaches it.
#include "CApi.h"

#include "CQelMSGInfo.h"
#include "ILanguageLib.h"

#include <algorithm>
#include <cstring>

namespace {

// The host's operations behind the C++ interface the language object calls.
class CHostInfo final : public CQelMSGInfo {
public:
    // Only the bytes the host's struct has are read: one of an older
    // interface is shorter.
    explicit CHostInfo(const ilang_info_ops& ops) : m_ops() {
        std::memcpy(&m_ops, &ops, std::min(ops.size, sizeof m_ops));
    }
    ~CHostInfo() override = default;

    bool Load() override { return Has(m_ops.load, kLoadEnd) && m_ops.load(m_ops.ctx) != 0; }
    std::int32_t Invoke(std::int32_t nParam1, std::int32_t nParam2) override {
        return Has(m_ops.invoke, kInvokeEnd) ? m_ops.invoke(m_ops.ctx, nParam1, nParam2) : 0;
    }
    // The C interface has no texts of the host's to ask for.
    CString GetText(const CString&) override { return CString(); }
    void Reset() override {
        if (Has(m_ops.reset, kResetEnd)) m_ops.reset(m_ops.ctx);
    }

private:
    // Where each operation ends: a host that sized the struct before it was
    // added has none.
    static constexpr std::size_t kLoadEnd = offsetof(ilang_info_ops, load) + sizeof(ilang_info_ops::load);
    static constexpr std::size_t kInvokeEnd = offsetof(ilang_info_ops, invoke) + sizeof(ilang_info_ops::invoke);
    static constexpr std::size_t kResetEnd = offsetof(ilang_info_ops, reset) + sizeof(ilang_info_ops::reset);
    template <class Operation>
    bool Has(Operation operation, std::size_t end) const noexcept {
        return capi::Holds(m_ops.size, end) && operation != nullptr;
    }

    ilang_info_ops m_ops;
};

// The object registered through ilang_info_register, if it still is.
CHostInfo* g_pHostInfo = nullptr;

}  // namespace

extern "C" {

ilang_status ilang_info_register(const ilang_info_ops* ops) {
    return capi::Guarded([&]() -> ilang_status {
        if (ops == nullptr || !capi::Holds(ops->size, offsetof(ilang_info_ops, ctx) + sizeof ops->ctx)) {
            return ERROR_INVALID_PARAMETER;
        }
        if (CQelMSGInfo::Instance() != nullptr) return ERROR_ALREADY_EXISTS;
        auto* info = new CHostInfo(*ops);
        // Built while none was registered, it registered itself.
        g_pHostInfo = info;
        return 0;
    });
}

void ilang_info_unregister(void) {
    delete g_pHostInfo;
    g_pHostInfo = nullptr;
}

int32_t ilang_language_invoke(int32_t param1, int32_t param2) {
    try {
        qel::link::ILanguageLib* language = qel::link::GetLanguageLib();
        return language == nullptr ? 0 : language->Invoke(param1, param2);
    } catch (...) {
        SetLastError(capi::StatusOfCurrentException());
        return 0;
    }
}

}  // extern "C"
