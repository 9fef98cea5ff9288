/* ilang.h: ILanguage's C interface, ABI 1. Only C types cross it and no exception leaves it. A status
   is 0 or the Win32 error code the C++ API leaves as the last error (set there too): 2 no such file,
   8 no memory, 87 bad argument, 122 buffer too small, 183 already registered... */
/* Its columns are laid out by hand, to be read as a reference. */
/* clang-format off */
#ifndef ILANG_H
#define ILANG_H
#include <stddef.h>
#include <stdint.h>
#if defined(_WIN32)
typedef wchar_t ilang_char;                                          /* L"..." */
#  define ILANG_API __declspec(dllimport)
#elif defined(__cplusplus)
typedef char16_t ilang_char;                                         /* u"..." */
#else
typedef uint16_t ilang_char;
#endif
#if !defined(_WIN32)
#  define ILANG_API __attribute__((visibility("default")))
#elif defined(ILANG_BUILDING)
#  undef ILANG_API
#  define ILANG_API __declspec(dllexport)
#endif
#define ILANG_ABI 1                      /* ilang_version() >> 16; changes only when a declaration breaks */
#ifdef __cplusplus
extern "C" {
#endif
typedef uint32_t ilang_status;
/* Texts out: into buf (cap units, NUL included), length without NUL in *len; too small or buf NULL
   with cap 0: 122 with *len set, buf "". *_owned texts are released by ilang_free, no other free. */
ILANG_API uint32_t ilang_version(void);                              /* major << 16 | minor << 8 | patch */
ILANG_API void ilang_free(ilang_char* text);
typedef struct ilang_table ilang_table;                              /* NULL: the process-wide table */
typedef struct ilang_load_listener {     /* size first; members are only ever added; NULL: not told */
    size_t size; void* ctx;
    void (*file_skipped)(void* ctx, const ilang_char* path, uint32_t code);
    int (*entry)(void* ctx, const ilang_char* key, const ilang_char* text, size_t line, int added); /* !0: stop the file */
} ilang_load_listener;                   /* callbacks must not throw: nothing unwinds through the library */
ILANG_API ilang_status ilang_table_new(ilang_table** table);
ILANG_API void ilang_table_delete(ilang_table* table);
ILANG_API ilang_status ilang_table_add_file(ilang_table* table, const ilang_char* path);
ILANG_API ilang_status ilang_table_load(ilang_table* table, const ilang_load_listener* listener);
ILANG_API ilang_status ilang_table_get(ilang_table* table, const ilang_char* key, ilang_char* buf, size_t cap, size_t* len);
ILANG_API ilang_status ilang_table_get_owned(ilang_table* table, const ilang_char* key, ilang_char** text);
ILANG_API int ilang_table_is_empty(ilang_table* table);
ILANG_API ilang_status ilang_table_reset(ilang_table* table);
typedef enum ilang_path_op { ILANG_PATH_FOLDER = 1, ILANG_PATH_NAME, ILANG_PATH_EXT, ILANG_PATH_LAST_ITEM,
    ILANG_PATH_ABBREVIATE /* n: max units */, ILANG_PATH_RELATIVE /* a: reference, b: target */,
    ILANG_PATH_ABSOLUTE, ILANG_PATH_VALID_NAME, ILANG_PATH_REMOVE_QUOTE } ilang_path_op;
ILANG_API ilang_status ilang_path(ilang_path_op op, const ilang_char* a, const ilang_char* b, int n, ilang_char* buf, size_t cap, size_t* len);
ILANG_API int ilang_file_exists(const ilang_char* path);                                  /* 1 or 0 */
ILANG_API int ilang_file_is_read_only(const ilang_char* path);
ILANG_API int ilang_file_name_is_valid(const ilang_char* name);
ILANG_API ilang_status ilang_file_encoding(const ilang_char* path, int32_t* encoding);     /* TEXT_ENCODING */
ILANG_API ilang_status ilang_file_line_count(const ilang_char* path, uint64_t* lines);
ILANG_API ilang_status ilang_file_copy(const ilang_char* source, const ilang_char* destination);
ILANG_API ilang_status ilang_make_directory(const ilang_char* path);
ILANG_API ilang_status ilang_find_folders(const ilang_char* folder, int (*each)(void* ctx, const ilang_char* name), void* ctx);
typedef struct ilang_shortcut { size_t size; const ilang_char *target, *file, *description, *arguments, *icon;
    int icon_index; uint16_t hot_key; int show_command; } ilang_shortcut;
ILANG_API ilang_status ilang_create_shortcut(const ilang_shortcut* shortcut);
typedef struct ilang_info_ops {          /* the host's message-info object; the library calls invoke */
    size_t size; void* ctx;
    int (*load)(void* ctx); int32_t (*invoke)(void* ctx, int32_t param1, int32_t param2); void (*reset)(void* ctx);
} ilang_info_ops;
ILANG_API ilang_status ilang_info_register(const ilang_info_ops* ops);   /* CQelMSGInfo::Instance() */
ILANG_API void ilang_info_unregister(void);
ILANG_API int32_t ilang_language_invoke(int32_t param1, int32_t param2); /* the framework's Invoke: 0 if none */
#ifdef __cplusplus
}
#endif
#endif
/* clang-format on */
