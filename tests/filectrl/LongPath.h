// Paths of exactly 4,000 units for the long-path fault tests: numbered
// folders under a root, a short padding folder, then the name.
#pragma once

#include <string>
#include <string_view>

namespace longpath {

constexpr int kLength = 4000;

// root\<folder>1000\<folder>1001\...\xx\name, kLength units in all.
inline std::u16string Make(std::u16string_view root, std::u16string_view folder, std::u16string_view name) {
    std::u16string path(root);
    const std::size_t step = folder.size() + 5;
    for (int i = 1000; path.size() + step + 2 + name.size() <= static_cast<std::size_t>(kLength); ++i) {
        path += folder;
        std::string number = std::to_string(i);
        path.append(number.begin(), number.end());
        path += u'\\';
    }
    path.append(kLength - name.size() - path.size() - 1, u'x');
    return path + u"\\" + std::u16string(name);
}

}  // namespace longpath
