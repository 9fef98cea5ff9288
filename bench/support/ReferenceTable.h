// The plain way to load a message file, as a peer for the benchmarks: the
// whole file read at once, std::u16string pieces, an unordered_map.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace bench {

using ReferenceTable = std::unordered_map<std::u16string, std::u16string>;

// Reads a UTF-16 LE message file (FF FE mark) into table by the message file
// rules; the first definition of a key wins. False when the file cannot be
// read or lacks the mark.
bool LoadReference(const std::string& path, ReferenceTable& table);

// What a lookup of a missing key answers: the key and " : 미등록 문자열".
std::u16string MarkMissing(std::u16string_view key);

}  // namespace bench
