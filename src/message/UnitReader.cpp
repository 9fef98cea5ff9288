// UnitReader: a message file's bytes after the mark into UTF-16 units.
#include "UnitReader.h"

#include "Fail.h"
#include "LastError.h"
#include "filectrl/ByteOrderMark.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qelmsg {

bool UnitReader::Open(const WCHAR* path) {
    Close();
    // One opening serves the mark and the text, so both come from one file.
    if (!m_file.OpenForRead(path)) return false;
    bool read = ReadByteOrderMark(m_file, m_encoding);
    if (read && m_encoding != TEXT_ENCODING_NONE) return true;
    DWORD why = GetLastError();  // the mark's read error, which closing must not change
    m_file.Close();
    m_encoding = TEXT_ENCODING_NONE;
    return qelsys::Fail(read ? ERROR_BAD_FORMAT : why);
}

void UnitReader::Close() noexcept {
    m_file.Close();
    m_encoding = TEXT_ENCODING_NONE;
    m_hasOddByte = false;
    m_rawFill = 0;
    m_done = false;
    m_failed = false;
}

std::uint64_t UnitReader::MostUnits() const noexcept {
    std::uint64_t mark = m_encoding == TEXT_ENCODING_UTF8 ? 3 : m_encoding == TEXT_ENCODING_UTF32BE ? 4 : 2;
    std::uint64_t bytes = m_file.GetSize() > mark ? m_file.GetSize() - mark : 0;
    // UTF-8 gives at most one unit a byte, the others one for two bytes.
    return m_encoding == TEXT_ENCODING_UTF8 ? bytes : bytes / 2;
}

std::size_t UnitReader::LeastRoom() const noexcept {
    if (m_encoding == TEXT_ENCODING_UTF16LE || m_encoding == TEXT_ENCODING_UTF16BE) return 1;
    // More room than the bytes waiting and a whole sequence, in bytes.
    std::size_t bytes = m_rawFill + 5;
    return m_encoding == TEXT_ENCODING_UTF8 ? bytes : (bytes + 1) / 2;
}

std::size_t UnitReader::Read(char16_t* out, std::size_t room, Replacements* noted) {
    if (m_done) return 0;
    if (m_encoding == TEXT_ENCODING_UTF16LE || m_encoding == TEXT_ENCODING_UTF16BE) return readUtf16(out, room);
    return readDecoded(out, room, noted);
}

std::size_t UnitReader::readUtf16(char16_t* out, std::size_t room) {
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    std::size_t carried = m_hasOddByte ? 1 : 0;
    if (m_hasOddByte) bytes[0] = m_oddByte;
    std::size_t want = std::min(room * 2, kPieceBytes) - carried;
    std::ptrdiff_t got = m_file.Read(bytes + carried, want);
    if (got < 0) {
        m_failed = m_done = true;
        return 0;
    }
    std::size_t have = carried + static_cast<std::size_t>(got);
    std::size_t units = have / 2;
    bool bigEndian = m_encoding == TEXT_ENCODING_UTF16BE;
    if (bigEndian != (std::endian::native == std::endian::big)) SwapUnits(out, units);
    // A single byte left over at the end is ignored.
    m_hasOddByte = have % 2 != 0;
    if (m_hasOddByte) m_oddByte = bytes[have - 1];
    if (static_cast<std::size_t>(got) < want) m_done = true;
    return units;
}

std::size_t UnitReader::readDecoded(char16_t* out, std::size_t room, Replacements* noted) {
    if (!m_raw) m_raw.reset(new unsigned char[kPieceBytes]);
    // UTF-8 yields at most one unit a byte and UTF-32 two units for four
    // bytes, so the bytes read never give more units than there is room for.
    std::size_t roomBytes = room * (m_encoding == TEXT_ENCODING_UTF8 ? 1 : 2);
    std::size_t want = std::min(kPieceBytes, roomBytes) - m_rawFill;
    std::ptrdiff_t got = m_file.Read(m_raw.get() + m_rawFill, want);
    if (got < 0) {
        m_failed = true;
        got = 0;
    }
    bool final = static_cast<std::size_t>(got) < want;
    std::size_t have = m_rawFill + static_cast<std::size_t>(got);
    char16_t* end = out;
    std::size_t used = m_encoding == TEXT_ENCODING_UTF8 ? DecodeUtf8(m_raw.get(), have, final, end, noted)
                                                        : DecodeUtf32BE(m_raw.get(), have, end, noted);
    // A cut sequence waits for the next piece; at the end it is dropped.
    m_rawFill = final ? 0 : have - used;
    std::memmove(m_raw.get(), m_raw.get() + used, m_rawFill);
    if (final) m_done = true;
    return static_cast<std::size_t>(end - out);
}

bool UnitReader::MoreBytes() {
    unsigned char next = 0;
    return m_rawFill > 0 || (!m_done && m_file.Read(&next, 1) == 1);
}

}  // namespace qelmsg
