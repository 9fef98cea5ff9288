// A message file's text after its byte order mark, read a piece at a time
// and decoded by the mark into UTF-16 units in the machine's order: the one
// reading of the files for Load's reader and the text stream alike.
#pragma once

#include "CQelMSGFileCtrl.h"
#include "MessageDecoding.h"
#include "NativeFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qelmsg {

class UnitReader {
public:
    static constexpr std::size_t kPieceBytes = 256 * 1024;

    // Opens a regular file that starts with a recognised mark, positioned
    // after it; false (and closed, the last error saying why) otherwise.
    bool Open(const WCHAR* path);
    void Close() noexcept;
    bool IsOpen() const noexcept { return m_file.IsOpen(); }
    TEXT_ENCODING Encoding() const noexcept { return m_encoding; }
    // The most units the file's text can give, by its size when opened.
    std::uint64_t MostUnits() const noexcept;
    // The room a Read needs to make progress, in units.
    std::size_t LeastRoom() const noexcept;
    // Reads at most a piece into out, which has room units (LeastRoom() at
    // least); the units it added. Where decoding put U+FFFD goes to noted.
    std::size_t Read(char16_t* out, std::size_t room, Replacements* noted);
    // The file's end, or a read error, was met: no Read adds more.
    bool Done() const noexcept { return m_done; }
    // A read error ended the reading.
    bool Failed() const noexcept { return m_failed; }
    // Whether bytes follow what was given: bytes waiting to be decoded, or
    // one more in the file (which is then taken: nothing more is read).
    bool MoreBytes();

private:
    std::size_t readUtf16(char16_t* out, std::size_t room);
    std::size_t readDecoded(char16_t* out, std::size_t room, Replacements* noted);

    qelsys::CNativeFile m_file;
    TEXT_ENCODING m_encoding = TEXT_ENCODING_NONE;
    // A UTF-16 file's byte read beyond the whole units given.
    bool m_hasOddByte = false;
    unsigned char m_oddByte = 0;
    // Bytes of a decoded form not decoded yet.
    std::unique_ptr<unsigned char[]> m_raw;
    std::size_t m_rawFill = 0;
    bool m_done = false;
    bool m_failed = false;
};

}  // namespace qelmsg
