// UTF-16 library paths to native UTF-8 paths.
#include "NativePath.h"

#include "CString.h"

namespace qelsys {

std::string ToNativePath(const WCHAR* path) {
    std::string native = CString(path).ToNativeName();
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}

}  // namespace qelsys
