// A C++ host of ilang.hpp without a standard library, as a program of
// another compiler's C++ ABI builds it (Microsoft's, in the tests): texts
// in its own memory, failures caught as ilang::error, a callback's throw
// carried across the C call. Prints what fails; exits 1 if anything did.
// Usage: cpp_host LANG_DIR (an ASCII path).
#include "ilang.hpp"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#define T(text) L##text
#else
#define T(text) u##text
#endif

namespace {

int g_failures = 0;

void expect(bool ok, const char* what, int line) {
    if (!ok) {
        printf("cpp_host.cpp:%d: %s\n", line, what);
        ++g_failures;
    }
}
#define EXPECT(condition) expect((condition), #condition, __LINE__)

// dir, a separator and name, as units the host owns.
struct Path {
    ilang_char units[1024];
    Path(const char* dir, const char* name) {
        size_t i = 0;
        for (const char* p = dir; *p && i < 1000; ++p)
            units[i++] = static_cast<ilang_char>(static_cast<unsigned char>(*p));
        units[i++] = '\\';
        for (const char* p = name; *p && i < 1020; ++p)
            units[i++] = static_cast<ilang_char>(static_cast<unsigned char>(*p));
        units[i] = 0;
    }
};

struct Throwing {
    int entries = 0;
    bool on_entry(const ilang_char*, const ilang_char*, size_t, bool) {
        if (++entries == 2) throw 42;  // anything the host throws
        return false;
    }
    void on_skipped(const ilang_char*, uint32_t) {}
};

void textsInTheHostsMemory(const char* lang) {
    Path en(lang, "en.txt");
    ilang::table table = ilang::table::make();
    EXPECT(table.empty());
    EXPECT(table.add_file(en.units));
    EXPECT(!table.add_file(en.units));
    table.load();
    ilang::text open = table.get(T("MENU_FILE"));
    EXPECT(open == T("&File") && open.size() == 5);
    EXPECT(table.get(T("NO_SUCH")) == T("NO_SUCH : \uBBF8\uB4F1\uB85D \uBB38\uC790\uC5F4"));
    EXPECT(ilang::path(ILANG_PATH_EXT, T("C:\\dir\\file.txt")) == T("txt"));
}

void failuresAreCaughtAsTheHostsOwn(const char* lang) {
    Path missing(lang, "missing.txt");
    Path copy(lang, "never-written.txt");
    bool caught = false;
    try {
        ilang::file_copy(missing.units, copy.units);
    } catch (const ilang::error& failure) {
        caught = failure.status() == 2;
    }
    EXPECT(caught);
}

void aCallbacksThrowIsCarriedAcross(const char* lang) {
    Path en(lang, "en.txt");
    ilang::table table = ilang::table::make();
    table.add_file(en.units);
    Throwing listener;
    bool caught = false;
    try {
        table.load(listener);
    } catch (const ilang::error& failure) {
        caught = failure.status() == 1359;  // without a standard library: the status of "thrown"
    }
    EXPECT(caught && listener.entries == 2);
    EXPECT(table.get(T("MENU_FILE")) == T("&File"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        printf("usage: cpp_host LANG_DIR\n");
        return 2;
    }
    textsInTheHostsMemory(argv[1]);
    failuresAreCaughtAsTheHostsOwn(argv[1]);
    aCallbacksThrowIsCarriedAcross(argv[1]);
    if (g_failures == 0) printf("cpp_host: every check passed\n");
    return g_failures == 0 ? 0 : 1;
}
