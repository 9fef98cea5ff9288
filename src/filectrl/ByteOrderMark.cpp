// Byte order marks: EF BB BF, FF FE, FE FF and 00 00 FE FF.
#include "ByteOrderMark.h"

namespace {

// The first byte picks the one mark that can match; a partial match never
// falls through to another mark. Bytes past the file's end are 0, and every
// mark ends in a byte that is not, so a short file never matches.
TEXT_ENCODING encodingOfMark(const unsigned char b[4]) {
    switch (b[0]) {
        case 0xEF: return b[1] == 0xBB && b[2] == 0xBF ? TEXT_ENCODING_UTF8 : TEXT_ENCODING_NONE;
        case 0xFF: return b[1] == 0xFE ? TEXT_ENCODING_UTF16LE : TEXT_ENCODING_NONE;
        case 0xFE: return b[1] == 0xFF ? TEXT_ENCODING_UTF16BE : TEXT_ENCODING_NONE;
        case 0x00: return b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF ? TEXT_ENCODING_UTF32BE : TEXT_ENCODING_NONE;
        default: return TEXT_ENCODING_NONE;
    }
}

}  // namespace

bool ReadByteOrderMark(qelsys::CNativeFile& file, TEXT_ENCODING& encoding) {
    encoding = TEXT_ENCODING_NONE;
    unsigned char bytes[4] = {0, 0, 0, 0};
    std::ptrdiff_t got = file.Read(bytes, 2);
    if (got < 0) return false;
    // Only the two marks that start with EF or 00 are longer than two bytes.
    std::size_t more = bytes[0] == 0xEF ? 1 : bytes[0] == 0x00 ? 2 : 0;
    if (got == 2 && more > 0 && file.Read(bytes + 2, more) < 0) return false;
    encoding = encodingOfMark(bytes);
    return true;
}
