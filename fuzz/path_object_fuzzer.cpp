// Fuzzes the path object: split, join, abbreviation (by length and by width)
// and the last path item, each against the rules they promise rather than a
// copy of their code.
#include "CDC.h"
#include "CQelMSGFileCtrl.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using fuzzsupport::Require;
using fuzzsupport::RequireSame;

namespace {

// Paths drawn mostly from the units that matter to splitting, with a few
// that stress the rest (a surrogate pair, a non-ASCII letter).
std::u16string PathText(const std::uint8_t* data, std::size_t size) {
    static constexpr char16_t kUnits[] = {u'\\', u'\\', u'\\', u'.',    u'.',      u'a',      u'b',      u'/',
                                          u':',  u' ',  u'C',  u'\xE9', u'\xAC00', u'\xD83D', u'\xDE00', u'x'};
    std::u16string text;
    for (std::size_t i = 0; i < size; ++i) text.push_back(kUnits[data[i] % (sizeof kUnits / sizeof kUnits[0])]);
    return text;
}

bool Holds(std::u16string_view text, char16_t unit) { return text.find(unit) != std::u16string_view::npos; }

void CheckPieces(CQelMSGFileCtrl& object, std::u16string_view input) {
    CString folder = object.GetFilePath();
    CString name = object.GetFileName();
    CString ext = object.GetFileExt();
    Require(folder.IsEmpty() || folder.View().back() == u'\\', "the folder part is empty or ends with a backslash");
    Require(!Holds(name.View(), u'\\'), "the name holds no backslash");
    Require(!Holds(ext.View(), u'\\') && !Holds(ext.View(), u'.'), "the extension holds no backslash and no period");

    // Joining gives the input back, less a period that ended the name.
    std::u16string expected(input);
    if (!expected.empty() && expected.back() == u'.') expected.pop_back();
    RequireSame(expected, object.GetFilePathNameExt().View(), "the joined path is the input");
    std::u16string nameExt(name.View());
    if (!ext.IsEmpty()) nameExt += u"." + std::u16string(ext.View());
    RequireSame(nameExt, object.GetFileNameExt().View(), "name and extension join with one period");
    RequireSame(std::u16string(folder.View()) + std::u16string(name.View()), object.GetFilePathName().View(),
                "folder and name join without a separator");
    std::size_t lastSlash = input.rfind(u'\\');
    std::size_t folderLength = lastSlash == std::u16string_view::npos ? 0 : lastSlash + 1;
    RequireSame(input.substr(0, folderLength), folder.View(), "the folder part runs to the last backslash");
}

// The candidates in the order they are tried: the full path, then the root
// part, "...", the folder from its k-th separator on and the name, for each k.
void CheckAbbreviation(CQelMSGFileCtrl& object, int maxLength) {
    std::u16string full(object.GetFilePathNameExt().View());
    std::u16string folder(object.GetFilePath().View());
    std::u16string name(object.GetFileNameExt().View());
    CString result = object.GetAbbPathNameExt(maxLength);

    std::u16string expected = name;
    std::u16string candidate = full;
    std::size_t root = folder.find(u'\\');
    std::size_t separator = root;
    while (true) {
        if (static_cast<long long>(candidate.size()) <= maxLength) {
            expected = candidate;
            break;
        }
        if (separator == std::u16string::npos) break;
        separator = folder.find(u'\\', separator + 1);
        if (separator == std::u16string::npos) break;
        candidate = folder.substr(0, root + 1) + u"..." + folder.substr(separator) + name;
    }
    RequireSame(expected, result.View(), "the abbreviation is the first candidate that fits, else the name");
    Require(result.View() == name || result.GetLength() <= maxLength, "an abbreviation other than the name fits");
    RequireSame(full, object.GetFilePathNameExt().View(), "abbreviating leaves the object as it was");
}

// With a font of a fixed advance, fitting W device units is fitting
// floor(W / advance) units, so the pixel overload must agree with the other.
void CheckPixelAbbreviation(CQelMSGFileCtrl& object, int maxLength, LONG advance, LONG left) {
    CFixedAdvanceFont font(advance, 12);
    CDC dc;
    dc.SelectObject(&font);
    RECT rect{left, 0, left + maxLength * advance + advance - 1, 12};
    RECT copy = rect;
    RequireSame(object.GetAbbPathNameExt(maxLength).View(), object.GetAbbPathNameExt(&dc, &rect).View(),
                "the width fit agrees with the length fit");
    Require(rect.left == copy.left && rect.right == copy.right, "the caller's rectangle is unchanged");
}

void CheckLastPathItem(std::u16string_view input) {
    std::u16string_view rest = input;
    if (!rest.empty() && rest.back() == u'\\') rest.remove_suffix(1);
    std::size_t slash = rest.rfind(u'\\');
    std::u16string_view expected = slash == std::u16string_view::npos ? rest : rest.substr(slash + 1);
    CString item = CQelMSGFileCtrl::GetLastPathItem(CString(input));
    RequireSame(expected, item.View(), "the last path item follows the last backslash, one closing one dropped");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    int maxLength = static_cast<std::int8_t>(data[0]) + (data[1] & 0x3F);
    std::u16string input = PathText(data + 2, size - 2);

    CQelMSGFileCtrl object(CString(input).GetString());
    CheckPieces(object, input);
    CQelMSGFileCtrl copy(object);
    CheckPieces(copy, input);
    CQelMSGFileCtrl assigned(u"C:\\earlier\\path.txt");
    assigned = object;
    CheckPieces(assigned, input);
    object.SetFilePathNameExt(u"other");
    CheckPieces(copy, input);

    CheckAbbreviation(copy, maxLength);
    CheckPixelAbbreviation(copy, maxLength, 1 + (data[1] >> 6) * 3, static_cast<std::int8_t>(data[1]));
    CheckLastPathItem(input);
    return 0;
}
