// Text file checks of CQelMSGFileCtrl: existence, read-only, byte order mark
// and line count.
#include "CQelMSGFileCtrl.h"

#include "ByteOrderMark.h"
#include "NativeFile.h"

#include <memory>

#if defined(__SSE2__) && defined(__x86_64__)
#  include <emmintrin.h>
#endif

bool CQelMSGFileCtrl::FileExists(const WCHAR* path) {
    CFileStatus status;
    return CFile::GetStatus(path, status);
}

bool CQelMSGFileCtrl::IsReadOnlyFile(const WCHAR* path) {
    if (path == nullptr) return false;
    CFileStatus status;
    if (!CFile::GetStatus(path, status)) return false;
    return (status.m_attribute & CFile::readOnly) != 0;
}

// Count of 0A bytes, sixteen at a time where the processor allows.
static std::uint64_t countLineFeeds(const unsigned char* p, std::size_t n) {
    std::uint64_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__) && defined(__x86_64__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    while (n - i >= 64) {
        // Byte counters take at most 4 per round, so 63 rounds cannot overflow.
        __m128i acc = zero;
        for (int round = 0; round < 63 && n - i >= 64; ++round, i += 64) {
            const auto* v = reinterpret_cast<const __m128i*>(p + i);
            acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(_mm_loadu_si128(v), lf));
            acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(_mm_loadu_si128(v + 1), lf));
            acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(_mm_loadu_si128(v + 2), lf));
            acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(_mm_loadu_si128(v + 3), lf));
        }
        __m128i sums = _mm_sad_epu8(acc, zero);
        count += static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; i < n; ++i) count += p[i] == '\n';
    return count;
}

bool CQelMSGFileCtrl::GetTextFileEncodingInfo(const WCHAR* path, TEXT_ENCODING& encoding) {
    encoding = TEXT_ENCODING_NONE;
    CNativeFile file;
    return file.OpenForRead(path) && ReadByteOrderMark(file, encoding);
}

bool CQelMSGFileCtrl::IsUnicodeFile(const WCHAR* path) {
    TEXT_ENCODING encoding = TEXT_ENCODING_NONE;
    return GetTextFileEncodingInfo(path, encoding) && encoding > 1;
}

std::uint64_t CQelMSGFileCtrl::GetNumberOfFileLines(const WCHAR* path) {
    CFileStatus status;
    if (!CFile::GetStatus(path, status)) return 0;
    CNativeFile file;
    if (!file.OpenForRead(path)) return 0;
    // Big reads into a buffer that stays in the core's cache while it is counted.
    constexpr std::size_t kBlock = 256 * 1024;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[kBlock]);
    if (!buffer) return 0;
    std::uint64_t lines = 0;
    unsigned char last = '\n';
    for (;;) {
        std::ptrdiff_t got = file.Read(buffer.get(), kBlock);
        if (got <= 0) break;
        lines += countLineFeeds(buffer.get(), static_cast<std::size_t>(got));
        last = buffer[static_cast<std::size_t>(got) - 1];
        if (static_cast<std::size_t>(got) < kBlock) break;
    }
    // Bytes after the last line feed make one more line.
    return last == '\n' ? lines : lines + 1;
}
