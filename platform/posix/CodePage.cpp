// Code-page conversions through iconv, in the codeset of the calling thread's locale.
#include "CodePage.h"

#include "Utf16.h"
#include "WinBool.h"

#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <new>
#include <string>

namespace {

thread_local DWORD t_lastError = ERROR_SUCCESS;

constexpr const char* kWideCodeset = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr char16_t kReplacement = 0xFFFD;

const char* threadCodeset() {
    locale_t current = uselocale(static_cast<locale_t>(nullptr));
    return current == LC_GLOBAL_LOCALE ? nl_langinfo(CODESET) : nl_langinfo_l(CODESET, current);
}

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);  // what iconv_open gives on failure

// The thread's descriptor for one direction, kept open while the thread's
// codeset stays the same: opening one costs more than most conversions.
class CachedConverter {
public:
    explicit CachedConverter(bool toWide) : m_toWide(toWide) {}
    CachedConverter(const CachedConverter&) = delete;
    CachedConverter& operator=(const CachedConverter&) = delete;
    ~CachedConverter() { Close(); }

    // The descriptor for codeset, in its initial state; kNoDescriptor when
    // iconv has no converter for it.
    iconv_t For(const char* codeset) {
        if (m_cd != kNoDescriptor && m_codeset == codeset) {
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            return m_cd;
        }
        Close();
        m_codeset = codeset;
        m_cd = m_toWide ? iconv_open(kWideCodeset, codeset) : iconv_open(codeset, kWideCodeset);
        return m_cd;
    }

private:
    void Close() {
        if (m_cd != kNoDescriptor) iconv_close(m_cd);
        m_cd = kNoDescriptor;
    }

    bool m_toWide;
    std::string m_codeset;
    iconv_t m_cd = kNoDescriptor;
};

thread_local CachedConverter t_toWide(true);
thread_local CachedConverter t_toNarrow(false);

// Converts the whole input into out; calls skip(in, inLeft, out) at each
// sequence the codeset rejects, which steps past it and writes its substitute.
template <class Skip>
void run(iconv_t cd, const char* input, std::size_t inLeft, std::string& out, Skip skip) {
    char* in = const_cast<char*>(input);
    std::size_t used = 0;
    out.resize(inLeft * 2 + 16);
    for (;;) {
        char* to = out.data() + used;
        std::size_t toLeft = out.size() - used;
        bool flushing = inLeft == 0;
        std::size_t result =
            flushing ? iconv(cd, nullptr, nullptr, &to, &toLeft) : iconv(cd, &in, &inLeft, &to, &toLeft);
        used = static_cast<std::size_t>(to - out.data());
        if (result != static_cast<std::size_t>(-1)) {
            if (flushing) break;
            continue;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        out.resize(used);
        skip(in, inLeft, out);
        used = out.size();
        out.resize(used + inLeft * 2 + 16);
    }
    out.resize(used);
}

// The converted text of one call; its room is kept for the thread's next
// call unless a long text made it large.
class Scratch {
public:
    Scratch() : m_text(t_scratch) {}
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        if (m_text.capacity() > kKeptRoom) std::string().swap(m_text);
    }
    std::string& Text() { return m_text; }

private:
    static constexpr std::size_t kKeptRoom = std::size_t{1} << 16;
    static thread_local std::string t_scratch;
    std::string& m_text;
};

thread_local std::string Scratch::t_scratch;

// glibc's converters into a codeset that lacks them drop the language tag
// characters (U+E0000 to U+E007F) instead of refusing them. The index of the
// next one in text[from, units), as its surrogate pair, or units.
std::size_t nextTagCharacter(const WCHAR* text, std::size_t from, std::size_t units) {
    for (std::size_t i = from; i + 1 < units; ++i) {
        if (text[i] == 0xDB40 && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDC7F) return i;
    }
    return units;
}

int fail(DWORD error) {
    t_lastError = error;
    return 0;
}

// Copies the converted text out, or only counts it.
template <class Unit>
int deliver(const Unit* converted, std::size_t count, Unit* target, int capacity) {
    if (count > static_cast<std::size_t>(INT_MAX)) return fail(ERROR_ARITHMETIC_OVERFLOW);
    if (capacity == 0) return static_cast<int>(count);
    if (count > static_cast<std::size_t>(capacity)) return fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(target, converted, count * sizeof(Unit));
    return static_cast<int>(count);
}

}  // namespace

DWORD GetLastError() noexcept { return t_lastError; }

void SetLastError(DWORD error) noexcept { t_lastError = error; }

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int cbMultiByte, WCHAR* wide,
                        int cchWideChar) noexcept {
    if (flags != 0) return fail(ERROR_INVALID_FLAGS);
    if (codePage != CP_THREAD_ACP || text == nullptr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (cchWideChar > 0 && wide == nullptr))
        return fail(ERROR_INVALID_PARAMETER);
    std::size_t bytes = cbMultiByte == -1 ? std::strlen(text) + 1 : static_cast<std::size_t>(cbMultiByte);
    try {
        iconv_t cd = t_toWide.For(threadCodeset());
        if (cd == kNoDescriptor) return fail(ERROR_INVALID_PARAMETER);
        Scratch scratch;
        std::string& out = scratch.Text();
        run(cd, text, bytes, out, [](char*& in, std::size_t& inLeft, std::string& to) {
            to.append(reinterpret_cast<const char*>(&kReplacement), sizeof kReplacement);
            ++in;
            --inLeft;
        });
        return deliver(reinterpret_cast<const WCHAR*>(out.data()), out.size() / sizeof(WCHAR), wide, cchWideChar);
    } catch (const std::bad_alloc&) {
        return fail(ERROR_OUTOFMEMORY);
    }
}

int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* text, int cchWideChar, char* narrow, int cbMultiByte,
                        const char* defaultChar, BOOL* usedDefaultChar) noexcept {
    if (flags != 0) return fail(ERROR_INVALID_FLAGS);
    if (codePage != CP_THREAD_ACP || text == nullptr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && narrow == nullptr))
        return fail(ERROR_INVALID_PARAMETER);
    std::size_t units =
        cchWideChar == -1 ? std::char_traits<WCHAR>::length(text) + 1 : static_cast<std::size_t>(cchWideChar);
    char substitute = defaultChar != nullptr ? *defaultChar : '?';
    try {
        iconv_t cd = t_toNarrow.For(threadCodeset());
        if (cd == kNoDescriptor) return fail(ERROR_INVALID_PARAMETER);
        Scratch scratch;
        std::string& out = scratch.Text();
        bool used = false;
        auto convert = [&](const WCHAR* from, std::size_t count, std::string& into) {
            run(cd, reinterpret_cast<const char*>(from), count * sizeof(WCHAR), into,
                [&](char*& in, std::size_t& inLeft, std::string& to) {
                    // A character is one unit, or a surrogate pair.
                    char16_t pair[2] = {};
                    std::memcpy(pair, in, inLeft >= 4 ? 4 : 2);
                    std::size_t step = qelsys::IsHighSurrogate(pair[0]) && qelsys::IsLowSurrogate(pair[1]) ? 4 : 2;
                    to.push_back(substitute);
                    used = true;
                    in += step;
                    inLeft -= step;
                });
        };
        std::size_t tag = nextTagCharacter(text, 0, units);
        if (tag == units) {
            convert(text, units, out);
        } else {
            // Each tag character alone, so that one the converter drops is substituted.
            out.clear();
            std::string piece;
            for (std::size_t at = 0; at < units; tag = nextTagCharacter(text, at, units)) {
                convert(text + at, tag - at, piece);
                out += piece;
                if (tag == units) break;
                convert(text + tag, 2, piece);
                if (piece.empty()) {
                    out.push_back(substitute);
                    used = true;
                } else {
                    out += piece;
                }
                at = tag + 2;
            }
        }
        if (usedDefaultChar != nullptr) *usedDefaultChar = used ? TRUE : FALSE;
        return deliver(out.data(), out.size(), narrow, cbMultiByte);
    } catch (const std::bad_alloc&) {
        return fail(ERROR_OUTOFMEMORY);
    }
}
