// genmessages: writes the benchmarks' generated message file and its
// gettext twin, so they can be looked at or used elsewhere.
#include "Corpus.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

// Checks the count and the seed, builds one corpus in memory and writes it twice, so both files
// hold the same entries. Bad arguments exit with 2 before anything is written; an exception exits
// with 1, by which time the .txt file may already exist.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: genmessages ENTRIES SEED FOLDER\n"
                             "writes FOLDER/messages-ENTRIES.txt (UTF-16 LE) and FOLDER/messages-ENTRIES.po\n");
        return 2;
    }
    char* end = nullptr;
    unsigned long long entries = std::strtoull(argv[1], &end, 10);
    if (*end != '\0' || entries == 0) {
        std::fprintf(stderr, "genmessages: ENTRIES must be a positive number\n");
        return 2;
    }
    // Base 0 lets the prefix choose the notation: 0x10 is 16 and 010 is octal 8, while ENTRIES is
    // read as decimal.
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
    } catch (const std::exception& e) {
        std::fprintf(stderr, "genmessages: %s\n", e.what());
        return 1;
    }
    return 0;
}
