// ilang.hpp: a C++ face over ilang.h, compiled by the host's own compiler,
// so that classes, memory and exceptions are the host's: texts come back
// copied into the host's memory (as std::basic_string<ilang_char> with
// ILANG_WITH_STD, else as ilang::text), a failure is thrown as ilang::error
// with its status, and an exception a host's callback throws is carried
// across the C call and thrown again once it returns (with ILANG_WITH_STD;
// without a standard library it comes back as ilang::error of status 1359).
// Needs no standard library unless ILANG_WITH_STD is defined.
#ifndef ILANG_HPP
#define ILANG_HPP

#include "ilang.h"

#ifdef ILANG_WITH_STD
#include <exception>
#include <string>
#endif

namespace ilang {

// A failed call of the C interface: its status, a Win32 error code.
class error
#ifdef ILANG_WITH_STD
    : public std::exception
#endif
{
public:
    explicit error(ilang_status status) noexcept : m_status(status) {}
    ilang_status status() const noexcept { return m_status; }
#ifdef ILANG_WITH_STD
    const char* what() const noexcept override { return "ILanguage: a call failed (status())"; }
#endif

private:
    ilang_status m_status;
};

inline void check(ilang_status status) {
    if (status != 0) throw error(status);
}

#ifdef ILANG_WITH_STD
using text = std::basic_string<ilang_char>;
#else
// A text in the host's memory: its units and a NUL.
class text {
public:
    text() noexcept = default;
    text(const text&) = delete;
    text& operator=(const text&) = delete;
    text(text&& other) noexcept : m_units(other.m_units), m_size(other.m_size) {
        other.m_units = nullptr;
        other.m_size = 0;
    }
    text& operator=(text&& other) noexcept {
        if (this != &other) {
            delete[] m_units;
            m_units = other.m_units;
            m_size = other.m_size;
            other.m_units = nullptr;
            other.m_size = 0;
        }
        return *this;
    }
    ~text() { delete[] m_units; }

    const ilang_char* c_str() const noexcept { return m_units != nullptr ? m_units : &kEmpty; }
    size_t size() const noexcept { return m_size; }
    bool operator==(const ilang_char* other) const noexcept {
        const ilang_char* mine = c_str();
        size_t i = 0;
        for (; i < m_size && other[i] != 0; ++i) {
            if (mine[i] != other[i]) return false;
        }
        return i == m_size && other[i] == 0;
    }

    // Room for size units and the NUL, for detail::fetch to fill.
    ilang_char* reserve(size_t size) {
        delete[] m_units;
        m_units = nullptr;
        m_units = new ilang_char[size + 1];
        m_size = size;
        return m_units;
    }

private:
    static constexpr ilang_char kEmpty = 0;
    ilang_char* m_units = nullptr;
    size_t m_size = 0;
};
#endif

namespace detail {

// A text the C interface gives into a buffer: asked for its size first, then
// fetched into the host's own memory.
template <class Fetch>
text fetch(Fetch call) {
    size_t length = 0;
    ilang_status status = call(static_cast<ilang_char*>(nullptr), size_t{0}, &length);
    if (status != 0 && status != 122) throw error(status);
    text out;
#ifdef ILANG_WITH_STD
    out.resize(length);
    check(call(&out[0], length + 1, &length));
#else
    ilang_char* units = out.reserve(length);
    check(call(units, length + 1, &length));
#endif
    return out;
}

// What a callback of the host threw, kept while the C call runs.
class carried {
public:
    void keep() noexcept {
#ifdef ILANG_WITH_STD
        if (!m_exception) m_exception = std::current_exception();
#else
        m_thrown = true;
#endif
    }
    void rethrow() {
#ifdef ILANG_WITH_STD
        if (m_exception) std::rethrow_exception(m_exception);
#else
        if (m_thrown) throw error(1359);
#endif
    }

private:
#ifdef ILANG_WITH_STD
    std::exception_ptr m_exception;
#else
    bool m_thrown = false;
#endif
};

}  // namespace detail

// A message table: the process-wide one, or one of the host's own (make()).
class table {
public:
    table() noexcept = default;  // the process-wide table
    static table make() {
        ilang_table* made = nullptr;
        check(ilang_table_new(&made));
        return table(made);
    }
    table(const table&) = delete;
    table& operator=(const table&) = delete;
    table(table&& other) noexcept : m_table(other.m_table) { other.m_table = nullptr; }
    table& operator=(table&& other) noexcept {
        if (this != &other) {
            ilang_table_delete(m_table);
            m_table = other.m_table;
            other.m_table = nullptr;
        }
        return *this;
    }
    ~table() { ilang_table_delete(m_table); }

    // Registers a message file; false when that path text was registered before.
    bool add_file(const ilang_char* path) {
        ilang_status status = ilang_table_add_file(m_table, path);
        if (status == 183) return false;
        check(status);
        return true;
    }
    void load() { check(ilang_table_load(m_table, nullptr)); }
    // Load, calling listener.on_entry(key, text, line, added) for each entry
    // (true stops that file) and listener.on_skipped(path, code) for each
    // file it skips. What the listener throws stops that file and is thrown
    // again when the load is done.
    template <class Listener>
    void load(Listener& listener) {
        struct told {
            Listener* listener;
            detail::carried thrown;
        } state{&listener, {}};
        ilang_load_listener c{};
        c.size = sizeof c;
        c.ctx = &state;
        c.file_skipped = [](void* ctx, const ilang_char* path, uint32_t code) {
            told* s = static_cast<told*>(ctx);
            try {
                s->listener->on_skipped(path, code);
            } catch (...) {
                s->thrown.keep();
            }
        };
        c.entry = [](void* ctx, const ilang_char* key, const ilang_char* value, size_t line, int added) -> int {
            told* s = static_cast<told*>(ctx);
            try {
                return s->listener->on_entry(key, value, line, added != 0) ? 1 : 0;
            } catch (...) {
                s->thrown.keep();
                return 1;
            }
        };
        ilang_status status = ilang_table_load(m_table, &c);
        state.thrown.rethrow();
        check(status);
    }
    // The key's text, or the key followed by " : 미등록 문자열".
    text get(const ilang_char* key) const {
        return detail::fetch(
            [&](ilang_char* buf, size_t cap, size_t* len) { return ilang_table_get(m_table, key, buf, cap, len); });
    }
    bool empty() const noexcept { return ilang_table_is_empty(m_table) != 0; }
    void reset() { check(ilang_table_reset(m_table)); }

private:
    explicit table(ilang_table* own) noexcept : m_table(own) {}
    ilang_table* m_table = nullptr;  // null: the process-wide one
};

// The path functions: ILANG_PATH_FOLDER of a path, and the others.
inline text path(ilang_path_op op, const ilang_char* a, const ilang_char* b = nullptr, int n = 0) {
    return detail::fetch(
        [&](ilang_char* buf, size_t cap, size_t* len) { return ilang_path(op, a, b, n, buf, cap, len); });
}
inline bool file_exists(const ilang_char* path) noexcept { return ilang_file_exists(path) != 0; }
inline bool file_is_read_only(const ilang_char* path) noexcept { return ilang_file_is_read_only(path) != 0; }
inline bool file_name_is_valid(const ilang_char* name) noexcept { return ilang_file_name_is_valid(name) != 0; }
inline int32_t file_encoding(const ilang_char* path) {
    int32_t encoding = 0;
    check(ilang_file_encoding(path, &encoding));
    return encoding;
}
inline uint64_t file_line_count(const ilang_char* path) {
    uint64_t lines = 0;
    check(ilang_file_line_count(path, &lines));
    return lines;
}
inline void file_copy(const ilang_char* source, const ilang_char* destination) {
    check(ilang_file_copy(source, destination));
}
inline void make_directory(const ilang_char* path) { check(ilang_make_directory(path)); }
// each(name) for each folder inside folder, until it returns true.
template <class Each>
void find_folders(const ilang_char* folder, Each each) {
    struct told {
        Each* each;
        detail::carried thrown;
    } state{&each, {}};
    ilang_status status = ilang_find_folders(
        folder,
        [](void* ctx, const ilang_char* name) -> int {
            told* s = static_cast<told*>(ctx);
            try {
                return (*s->each)(name) ? 1 : 0;
            } catch (...) {
                s->thrown.keep();
                return 1;
            }
        },
        &state);
    state.thrown.rethrow();
    check(status);
}
inline void create_shortcut(const ilang_shortcut& shortcut) { check(ilang_create_shortcut(&shortcut)); }

}  // namespace ilang

#endif
