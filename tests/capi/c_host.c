/* A C host of ilang.h, as a program of any compiler uses it: every function,
   the buffer rule, the error codes, memory running out on a huge key, and the
   plug-in reached through the framework's Invoke. Prints what fails; exits 1
   if anything did. Usage: c_host LANG_DIR WORK_DIR (ASCII paths). */
#include "ilang.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
/* The prefix has to match the type of ilang_char, since these literals are passed as ilang_char
   pointers without a cast. */
#define T(text) L##text
#else
#define T(text) u##text
#endif

/* Raised by expect and read at the end of main, where it decides the exit code. */
static int g_failures = 0;

/* Counts a failure and returns, so the checks after it still run. */
static void expect(int ok, const char* what, long line) {
    if (!ok) {
        printf("c_host.c:%ld: %s\n", line, what);
        ++g_failures;
    }
}
#define EXPECT(condition) expect((condition) != 0, #condition, __LINE__)

/* Length in units without the terminator; strlen would stop at the zero byte inside an ASCII unit. */
static size_t units(const ilang_char* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

/* Comparing the lengths first keeps memcmp from reading past the end of the shorter text. */
static int same(const ilang_char* a, const ilang_char* b) {
    size_t n = units(a);
    return n == units(b) && memcmp(a, b, n * sizeof(ilang_char)) == 0;
}

/* dir, a separator and name, as units. */
static ilang_char* joined(const char* dir, const char* name) {
    /* Counts the separator but not the terminator: "ab" and "c" give 4, and 5 units are allocated.
       The caller frees the result. */
    size_t n = strlen(dir) + 1 + strlen(name);
    ilang_char* out = (ilang_char*)malloc((n + 1) * sizeof(ilang_char));
    size_t i = 0;
    const char* p;
    for (p = dir; *p; ++p) out[i++] = (ilang_char)(unsigned char)*p;
    out[i++] = '\\';
    for (p = name; *p; ++p) out[i++] = (ilang_char)(unsigned char)*p;
    out[i] = 0;
    return out;
}

/* The reported length must leave out the terminator. An expected text has to stay under 256 units,
   or the lookup fails for want of room. */
static int textIs(ilang_table* table, const ilang_char* key, const ilang_char* expected) {
    ilang_char buf[256];
    size_t len = 0;
    return ilang_table_get(table, key, buf, 256, &len) == 0 && len == units(expected) && same(buf, expected);
}

/* Needs en.txt loaded in the process-wide table, so it is called between that load and the next
   reset. */
static void theBufferRule(void) {
    ilang_char buf[8];
    size_t len = 0;
    /* No buffer and no room asks for the length alone; the answer is 122, with the 5 units of the
       text. */
    EXPECT(ilang_table_get(NULL, T("MENU_FILE"), NULL, 0, &len) == 122 && len == 5); /* &File */
    /* A mark to be overwritten: the next call fails for want of one unit, yet must leave an empty
       text in the buffer. */
    buf[0] = 'x';
    EXPECT(ilang_table_get(NULL, T("MENU_FILE"), buf, 5, &len) == 122 && len == 5 && buf[0] == 0);
    /* Six units are just enough, five for the text and one for the terminator. */
    EXPECT(ilang_table_get(NULL, T("MENU_FILE"), buf, 6, &len) == 0 && same(buf, T("&File")));
    /* A null buffer that claims room is a wrong argument, not a question for the length. */
    EXPECT(ilang_table_get(NULL, T("MENU_FILE"), NULL, 6, &len) == 87);
    EXPECT(ilang_table_get(NULL, NULL, buf, 6, &len) == 87);
}

static void theProcessWideTableInTwoLanguages(const char* lang) {
    ilang_char* en = joined(lang, "en.txt");
    ilang_char* ko = joined(lang, "ko.txt");
    EXPECT(ilang_table_reset(NULL) == 0 && ilang_table_is_empty(NULL) == 1);
    EXPECT(ilang_table_add_file(NULL, en) == 0);
    EXPECT(ilang_table_add_file(NULL, en) == 183);
    EXPECT(ilang_table_load(NULL, NULL) == 0 && ilang_table_is_empty(NULL) == 0);
    EXPECT(textIs(NULL, T("MENU_FILE"), T("&File")));
    EXPECT(textIs(NULL, T("NO_SUCH_KEY"), T("NO_SUCH_KEY : \uBBF8\uB4F1\uB85D \uBB38\uC790\uC5F4")));
    theBufferRule();
    /* The English entries must be gone before ko.txt is read, as both files define MENU_FILE. */
    EXPECT(ilang_table_reset(NULL) == 0 && ilang_table_is_empty(NULL) == 1);
    EXPECT(ilang_table_add_file(NULL, ko) == 0 && ilang_table_load(NULL, NULL) == 0);
    EXPECT(textIs(NULL, T("MENU_FILE"), T("\uD30C\uC77C(&F)")));
    /* Leaves the process-wide table empty, which ownTablesWithAListener checks later. */
    ilang_table_reset(NULL);
    free(en);
    free(ko);
}

/* What the two callbacks record, reached through the listener's ctx. */
struct Told {
    int entries;
    int skipped;
    uint32_t code;
    /* The entry count at which to stop. Zero never stops, because the count is raised before it is
       compared. */
    int stopAt;
};

static void fileSkipped(void* ctx, const ilang_char* path, uint32_t code) {
    struct Told* told = (struct Told*)ctx;
    (void)path;
    ++told->skipped;
    told->code = code;
}

static int entry(void* ctx, const ilang_char* key, const ilang_char* text, size_t line, int added) {
    struct Told* told = (struct Told*)ctx;
    (void)line;
    /* Requires each entry to be new to the table, so a file read with this listener may not repeat
       a key. */
    EXPECT(units(key) > 0 && text != NULL && added == 1);
    return ++told->entries == told->stopAt;
}

static void ownTablesWithAListener(const char* lang) {
    ilang_table* table = NULL;
    ilang_load_listener listener;
    struct Told told = {0, 0, 0, 0};
    ilang_char* en = joined(lang, "en.txt");
    ilang_char* missing = joined(lang, "missing.txt");
    ilang_char* owned = NULL;
    EXPECT(ilang_table_new(NULL) == 87);
    EXPECT(ilang_table_new(&table) == 0 && table != NULL && ilang_table_is_empty(table) == 1);
    listener.size = sizeof listener;
    listener.ctx = &told;
    listener.file_skipped = fileSkipped;
    listener.entry = entry;
    /* Nothing is checked here: the load below still returns 0 and tells of this file through
       file_skipped, with code 2. */
    ilang_table_add_file(table, missing);
    ilang_table_add_file(table, en);
    EXPECT(ilang_table_load(table, &listener) == 0);
    EXPECT(told.skipped == 1 && told.code == 2 && told.entries > 10);
    EXPECT(textIs(table, T("MENU_FILE"), T("&File")));
    EXPECT(ilang_table_is_empty(NULL) == 1); /* the process-wide table is another */
    /* This text is the library's allocation, so it goes back through ilang_free and not free. */
    EXPECT(ilang_table_get_owned(table, T("MENU_FILE"), &owned) == 0 && same(owned, T("&File")));
    ilang_free(owned);
    EXPECT(ilang_table_get_owned(table, T("MENU_FILE"), NULL) == 87);
    ilang_table_delete(table);

    /* A listener's non-zero answer stops that file. */
    told.entries = 0;
    told.stopAt = 1;
    EXPECT(ilang_table_new(&table) == 0);
    ilang_table_add_file(table, en);
    EXPECT(ilang_table_load(table, &listener) == 0 && told.entries == 1);
    told.stopAt = 0;
    /* Loading again without a listener must work on a table whose last load was cut short. */
    EXPECT(ilang_table_load(table, NULL) == 0 && textIs(table, T("MENU_FILE"), T("&File")));
    ilang_table_delete(table);
    free(en);
    free(missing);
}

/* Only the abbreviation uses n, and only the relative and absolute cases use b; the others pass 0
   and NULL. */
static int pathIs(ilang_path_op op, const ilang_char* a, const ilang_char* b, int n, const ilang_char* expected) {
    ilang_char buf[128];
    size_t len = 0;
    return ilang_path(op, a, b, n, buf, 128, &len) == 0 && same(buf, expected);
}

static void paths(void) {
    /* Kept small for the last check, where "C:\dir\" needs 7 units and the terminator. */
    ilang_char buf[4];
    size_t len = 0;
    EXPECT(pathIs(ILANG_PATH_FOLDER, T("C:\\dir\\file.txt"), NULL, 0, T("C:\\dir\\")));
    EXPECT(pathIs(ILANG_PATH_NAME, T("C:\\dir\\file.txt"), NULL, 0, T("file")));
    EXPECT(pathIs(ILANG_PATH_EXT, T("C:\\dir\\file.txt"), NULL, 0, T("txt")));
    EXPECT(pathIs(ILANG_PATH_LAST_ITEM, T("C:\\a\\b\\"), NULL, 0, T("b")));
    /* The limit is 27 units. The full path has 32, and the shortened one has exactly 27. */
    EXPECT(pathIs(ILANG_PATH_ABBREVIATE, T("C:\\Users\\me\\Documents\\report.txt"), NULL, 27,
                  T("C:\\...\\Documents\\report.txt")));
    /* The first path names a file, so the way starts at its folder: up from C:\a\b to C:\a, then
       down into c. */
    EXPECT(pathIs(ILANG_PATH_RELATIVE, T("C:\\a\\b\\file.txt"), T("C:\\a\\c\\x.txt"), 0, T("..\\c\\x.txt")));
    EXPECT(pathIs(ILANG_PATH_ABSOLUTE, T("C:\\a\\b\\file.txt"), T("..\\c\\x.txt"), 0, T("C:\\a\\c\\x.txt")));
    EXPECT(pathIs(ILANG_PATH_VALID_NAME, T("a?b|c"), NULL, 0, T("a b c")));
    EXPECT(pathIs(ILANG_PATH_REMOVE_QUOTE, T("'Open\""), NULL, 0, T("Open")));
    EXPECT(ilang_path(ILANG_PATH_RELATIVE, T("C:\\a\\f.txt"), NULL, 0, buf, 4, &len) == 87);
    EXPECT(ilang_path((ilang_path_op)99, T("x"), NULL, 0, buf, 4, &len) == 87);
    EXPECT(ilang_path(ILANG_PATH_NAME, NULL, NULL, 0, buf, 4, &len) == 87);
    EXPECT(ilang_path(ILANG_PATH_FOLDER, T("C:\\dir\\file.txt"), NULL, 0, buf, 4, &len) == 122 && len == 7);
}

/* Counts only folders named "sub", so anything else in the work folder does no harm. It is never
   set back, so files may run only once. */
static int g_folders = 0;
static int eachFolder(void* ctx, const ilang_char* name) {
    (void)ctx;
    if (same(name, T("sub"))) ++g_folders;
    return 0;
}

static void files(const char* lang, const char* work) {
    ilang_char* en = joined(lang, "en.txt");
    ilang_char* missing = joined(lang, "missing.txt");
    ilang_char* copy = joined(work, "copy.txt");
    ilang_char* sub = joined(work, "sub");
    ilang_char* link = joined(work, "en.lnk");
    ilang_char* workDir = joined(work, "");
    /* Starts at a value no check expects, so an encoding that was never written can't pass as 3. */
    int32_t encoding = -1;
    uint64_t lines = 0;
    ilang_shortcut shortcut;
    /* Joining an empty name always leaves a separator last, so there is a unit to cut. */
    workDir[units(workDir) - 1] = 0; /* no separator at the end */
    EXPECT(ilang_file_exists(en) == 1 && ilang_file_exists(missing) == 0);
    EXPECT(ilang_file_is_read_only(missing) == 0);
    EXPECT(ilang_file_name_is_valid(T("report.txt")) == 1 && ilang_file_name_is_valid(T("a?b")) == 0);
    EXPECT(ilang_file_encoding(en, &encoding) == 0 && encoding == 3); /* UTF-16 LE */
    EXPECT(ilang_file_encoding(missing, &encoding) == 2);
    EXPECT(ilang_file_encoding(en, NULL) == 87);
    EXPECT(ilang_file_line_count(en, &lines) == 0 && lines > 10);
    EXPECT(ilang_file_line_count(missing, &lines) == 2);
    EXPECT(ilang_file_copy(en, copy) == 0 && ilang_file_exists(copy) == 1);
    EXPECT(ilang_file_copy(missing, copy) == 2);
    EXPECT(ilang_file_copy(en, en) != 0); /* a copy onto itself is refused */
    /* Making a folder that is already there counts as success. The search below relies on this
       folder. */
    EXPECT(ilang_make_directory(sub) == 0 && ilang_make_directory(sub) == 0);
    EXPECT(ilang_find_folders(workDir, eachFolder, NULL) == 0 && g_folders == 1);
    EXPECT(ilang_find_folders(missing, eachFolder, NULL) != 0);
    /* Zeroes the fields not set below, which would otherwise hold whatever was on the stack. */
    memset(&shortcut, 0, sizeof shortcut);
    shortcut.size = sizeof shortcut;
    shortcut.target = en; /* a shell link: Wine's shell writes no Internet shortcut */
    shortcut.file = link;
    shortcut.icon_index = -1;
    shortcut.show_command = 1;
    EXPECT(ilang_create_shortcut(&shortcut) == 0 && ilang_file_exists(link) == 1);
    /* Everything else stays as in the call that worked, so the 87 can only come from the missing
       target. */
    shortcut.target = NULL;
    EXPECT(ilang_create_shortcut(&shortcut) == 87);
    free(en);
    free(missing);
    free(copy);
    free(sub);
    free(link);
    free(workDir);
}

static int32_t invoke(void* ctx, int32_t a, int32_t b) {
    ++*(int*)ctx;
    /* Shows the order of the arguments: 4 and 2 give 42, while swapped they would give 24. */
    return a * 10 + b;
}

static void thePlugIn(void) {
    /* The registration points at this local through ctx, so it has to be undone before the
       function returns. */
    int calls = 0;
    ilang_info_ops ops;
    memset(&ops, 0, sizeof ops);
    ops.size = sizeof ops;
    ops.ctx = &calls;
    ops.invoke = invoke;
    EXPECT(ilang_language_invoke(1, 2) == 0); /* nothing registered */
    EXPECT(ilang_info_register(&ops) == 0);
    /* A second registration is refused even with the same struct, and the first stays in use. */
    EXPECT(ilang_info_register(&ops) == 183);
    EXPECT(ilang_language_invoke(4, 2) == 42 && calls == 1);
    ilang_info_unregister();
    /* With nothing registered the answer is 0, and the unchanged count shows that invoke was not
       reached. */
    EXPECT(ilang_language_invoke(4, 2) == 0 && calls == 1);
    EXPECT(ilang_info_register(NULL) == 87);
}

/* A key longer than a text may be: the memory for its marked text cannot be
   had, which comes back as 8, and the next call works. */
static void aHugeKey(void) {
    /* At two bytes a unit this key alone takes 2 GiB, and the marked text for an unknown key is
       longer still. */
    const size_t n = (size_t)0x40000000;
    ilang_char* key = (ilang_char*)malloc((n + 1) * sizeof(ilang_char));
    size_t len = 0;
    /* A machine without that much memory leaves the case out; it is not counted as a failure. */
    if (key == NULL) {
        printf("c_host: no memory for the huge key; its case is left out\n");
        return;
    }
    /* Sets both bytes of each unit, giving 0x4141, so no zero unit ends the key early. */
    memset(key, 0x41, n * sizeof(ilang_char));
    key[n] = 0;
    EXPECT(ilang_table_get(NULL, key, NULL, 0, &len) == 8);
    free(key);
    /* The table is empty by now, so this too builds a marked text, which shows that memory can be
       had again. */
    EXPECT(ilang_table_get(NULL, T("MENU_FILE"), NULL, 0, &len) == 122);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        printf("usage: c_host LANG_DIR WORK_DIR\n");
        return 2;
    }
    {
        /* The work folder must exist before files writes into it. The separator that joined adds
           is cut off first. */
        ilang_char* work = joined(argv[2], "");
        work[units(work) - 1] = 0;
        EXPECT(ilang_make_directory(work) == 0);
        free(work);
    }
    /* The ABI number is held above the low 16 bits of the version. */
    EXPECT(ilang_version() >> 16 == ILANG_ABI);
    /* Has to come before ownTablesWithAListener, which expects the process-wide table empty, as
       this leaves it. */
    theProcessWideTableInTwoLanguages(argv[1]);
    ownTablesWithAListener(argv[1]);
    paths();
    files(argv[1], argv[2]);
    thePlugIn();
    aHugeKey();
    if (g_failures == 0) printf("c_host: every check passed\n");
    return g_failures == 0 ? 0 : 1;
}
