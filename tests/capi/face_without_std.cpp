// ilang.hpp as a host without a standard library compiles it (no standard
// C++ header may be reached: -nostdinc++).
#include "ilang.hpp"

int ilangFaceCompiles(const ilang_char* key) {
    ilang::table table;
    ilang::text found = table.get(key);
    return static_cast<int>(found.size()) + (found == key ? 1 : 0);
}
