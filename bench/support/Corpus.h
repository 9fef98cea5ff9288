// Generated message files for the benchmarks: realistic entries made from a
// seed, written as a UTF-16 message file and as the matching gettext .po file
// and ICU bundle source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct CorpusEntry {
    std::u16string key;
    std::u16string text;  // as the table returns it (escapes decoded, references resolved)
};

struct Corpus {
    std::vector<CorpusEntry> entries;   // in file order
    std::vector<std::u16string> lines;  // every line of the message file, without its CR LF
};

// The same count and seed always give the same corpus.
Corpus MakeCorpus(std::size_t entryCount, std::uint64_t seed);

// UTF-16 LE with a byte order mark, CR LF after every line.
void WriteMessageFile(const Corpus& corpus, const std::string& path);
// msgid = key, msgstr = text, UTF-8.
void WritePoFile(const Corpus& corpus, const std::string& path);
// The source of an ICU resource bundle named root: one table, key = text, UTF-8.
void WriteIcuSource(const Corpus& corpus, const std::string& path);

std::string ToUtf8(std::u16string_view text);

}  // namespace bench
