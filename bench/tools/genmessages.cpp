// genmessages: writes the benchmarks' generated message file and its
// gettext and ICU twins, so they can be looked at or used elsewhere.
#include "Corpus.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

// Checks the three arguments, then makes one corpus from the entry count and seed and writes it in
// three formats under a shared base name. Bad usage exits with 2, and an exception while making or
// writing the corpus with 1.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: genmessages ENTRIES SEED FOLDER\n"
                     "writes FOLDER/messages-ENTRIES.txt (UTF-16 LE), FOLDER/messages-ENTRIES.po\n"
                     "and FOLDER/messages-ENTRIES.icu.txt (an ICU bundle's source)\n");
        return 2;
    }
    char* end = nullptr;
    unsigned long long entries = std::strtoull(argv[1], &end, 10);
    // Trailing characters, as in 10x, leave end short of the terminator; an empty argument parses
    // as 0 and is refused too.
    if (*end != '\0' || entries == 0) {
        std::fprintf(stderr, "genmessages: ENTRIES must be a positive number\n");
        return 2;
    }
    // Base 0 also takes hexadecimal and octal: 0x10 is 16 and 010 is 8.
    unsigned long long seed = std::strtoull(argv[2], &end, 0);
    if (*end != '\0') {
        std::fprintf(stderr, "genmessages: SEED must be a number\n");
        return 2;
    }
    std::string base = std::string(argv[3]) + "/messages-" + argv[1];
    try {
        bench::Corpus corpus = bench::MakeCorpus(entries, seed);
        bench::WriteMessageFile(corpus, base + ".txt");
        bench::WritePoFile(corpus, base + ".po");
        bench::WriteIcuSource(corpus, base + ".icu.txt");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "genmessages: %s\n", e.what());
        return 1;
    }
    return 0;
}
