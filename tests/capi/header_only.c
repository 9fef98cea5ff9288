/* ilang.h as a C host of another standard includes it: compiled as C89 with
   -pedantic, as C99 and as C++17 (the same file), so nothing in it needs more. */
#include "ilang.h"

int ilang_header_compiles(void) { return ILANG_ABI + (int)sizeof(ilang_load_listener) + (int)sizeof(ilang_shortcut); }
