// TableApi: message tables for C hosts: the process-wide one (NULL) or one
// of their own, each a CQelMSGParser.
#include "CApi.h"

#include "CQelMSGParser.h"
#include "Globals.h"

#include <string>

struct ilang_table {
    CQelMSGParser parser;

    static CQelMSGParser& Of(ilang_table* table) noexcept { return table == nullptr ? g_MSGParser : table->parser; }
    static bool Register(ilang_table* table, const WCHAR* path) { return Of(table).AddPathOnce(path); }
};

namespace {

// A listener's non-zero answer: Load leaves that file, as after any failure in it.
struct StopFile {};

// The C listener told what Load meets, with NUL-terminated copies of the
// texts (the table's own views are not).
class CListener final : public CQelMSGLoadListener {
public:
    explicit CListener(const ilang_load_listener& listener) : m_listener(listener) {}

    void OnFileSkipped(const CString& path, DWORD code) override {
        if (!capi::Holds(m_listener.size,
                         offsetof(ilang_load_listener, file_skipped) + sizeof m_listener.file_skipped) ||
            m_listener.file_skipped == nullptr)
            return;
        m_listener.file_skipped(m_listener.ctx, path.GetString(), code);
    }
    void OnEntry(const CQelMSGLineFacts& line, const CQelMSGEntryFacts& entry) override {
        if (!capi::Holds(m_listener.size, offsetof(ilang_load_listener, entry) + sizeof m_listener.entry) ||
            m_listener.entry == nullptr)
            return;
        m_key.assign(entry.key);
        m_text.assign(entry.text);
        if (m_listener.entry(m_listener.ctx, AsWide(m_key.c_str()), AsWide(m_text.c_str()), line.number,
                             entry.added ? 1 : 0) != 0)
            throw StopFile{};
    }

private:
    const ilang_load_listener& m_listener;
    std::u16string m_key;
    std::u16string m_text;
};

constexpr ilang_status kBadArgument = ERROR_INVALID_PARAMETER;

}  // namespace

extern "C" {

ilang_status ilang_table_new(ilang_table** table) {
    return capi::Guarded([&]() -> ilang_status {
        if (table == nullptr) return kBadArgument;
        *table = new ilang_table;
        return 0;
    });
}

void ilang_table_delete(ilang_table* table) { delete table; }

ilang_status ilang_table_add_file(ilang_table* table, const ilang_char* path) {
    return capi::Guarded([&]() -> ilang_status {
        if (path == nullptr) return kBadArgument;
        return ilang_table::Register(table, path) ? 0 : ERROR_ALREADY_EXISTS;
    });
}

ilang_status ilang_table_load(ilang_table* table, const ilang_load_listener* listener) {
    return capi::Guarded([&]() -> ilang_status {
        if (listener == nullptr) {
            ilang_table::Of(table).Load();
            return 0;
        }
        if (listener->size < offsetof(ilang_load_listener, ctx) + sizeof listener->ctx) return kBadArgument;
        CListener told(*listener);
        ilang_table::Of(table).Load(told);
        return 0;
    });
}

ilang_status ilang_table_get(ilang_table* table, const ilang_char* key, ilang_char* buf, size_t cap, size_t* len) {
    return capi::Guarded([&]() -> ilang_status {
        if (key == nullptr) return kBadArgument;
        return capi::PutText(ilang_table::Of(table).GetValue(CString(key)), buf, cap, len);
    });
}

ilang_status ilang_table_get_owned(ilang_table* table, const ilang_char* key, ilang_char** text) {
    return capi::Guarded([&]() -> ilang_status {
        if (key == nullptr || text == nullptr) return kBadArgument;
        *text = capi::OwnedCopy(ilang_table::Of(table).GetValue(CString(key)).View());
        return 0;
    });
}

int ilang_table_is_empty(ilang_table* table) { return ilang_table::Of(table).IsEmptyMap() ? 1 : 0; }

ilang_status ilang_table_reset(ilang_table* table) {
    return capi::Guarded([&]() -> ilang_status {
        ilang_table::Of(table).Clear();
        return 0;
    });
}

}  // extern "C"
