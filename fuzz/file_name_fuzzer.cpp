// Fuzzes file name validation: cleaning a name always gives a valid name of
// the same length, and only the eight forbidden units change.
#include "CQelMSGFileCtrl.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using fuzzsupport::Require;
using fuzzsupport::RequireSame;

namespace {

bool IsForbidden(char16_t unit) {
    return unit == u'/' || unit == u'*' || unit == u'\\' || unit == u'?' || unit == u'"' || unit == u'<' ||
           unit == u'>' || unit == u'|';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string name = fuzzsupport::Units(data, size);
    name = name.substr(0, name.find(u'\0'));  // the functions take a NUL-terminated name

    std::u16string expected = name;
    bool anyForbidden = false;
    for (char16_t& unit : expected) {
        if (IsForbidden(unit)) {
            unit = u' ';
            anyForbidden = true;
        }
    }
    Require(CQelMSGFileCtrl::ValidateFileName(name.c_str()) == !anyForbidden,
            "a name is valid exactly when it holds none of the eight units");

    CString cleaned = CQelMSGFileCtrl::GetValidFileName(name.c_str());
    Require(cleaned.GetLength() == static_cast<int>(name.size()), "cleaning keeps the length");
    Require(CQelMSGFileCtrl::ValidateFileName(cleaned), "a cleaned name is valid");
    RequireSame(expected, cleaned.View(), "each forbidden unit becomes a blank, nothing else changes");
    return 0;
}
