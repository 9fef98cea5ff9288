// Message files made to hurt the table, beside harmless ones of the same
// shape, in one run: 65,536 keys of top-bit flips, which all collided under
// every seed of the hash the table once used, against as many random keys
// of the same shape (load time; the two stay within 3x), and one huge text
// named by 30k reference lines (heap after Load against the file's size).
// Named crafted/colliding|random/KEYS and amplified/parser/REFERENCES.
#include "BenchSupport.h"
#include "HostileMessages.h"

#include "CQelMSGParser.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

void WriteUtf16(const std::string& path, std::u16string_view text) {
    std::ofstream out(path, std::ios::binary);
    out.write("\xFF\xFE", 2);
    for (char16_t unit : text) {
        char bytes[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        out.write(bytes, 2);
    }
    bench::Require(out.good(), "cannot write " + path);
}

struct HostileFile {
    std::string path;
    std::size_t count;  // keys, or reference lines
};

void LoadFile(benchmark::State& state, const HostileFile* file) {
    for (auto _ : state) state.SetIterationTime(bench::SecondsToLoad(file->path));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(file->count));
}

void MemoryOfFile(benchmark::State& state, const HostileFile* file) {
    CString path = CString::FromUtf8(file->path);
    double fileBytes = static_cast<double>(std::filesystem::file_size(file->path));
    for (auto _ : state) {
        std::size_t before = bench::HeapInUse();
        CQelMSGParser parser;
        parser.AddPath(path);
        parser.Load();
        bench::Require(parser.GetValue(u"R0").GetLength() > 0, "the references did not load");
        state.counters["heap_per_file_byte"] = static_cast<double>(bench::HeapInUse() - before) / fileBytes;
        state.counters["file_bytes"] = fileBytes;
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    bench::ScratchFolder scratch;
    // 2^pairs keys of 8 * pairs units.
    const unsigned pairs = bench::IsSmokeRun() ? 10 : 16;
    const std::size_t keys = std::size_t{1} << pairs;
    const std::size_t references = bench::IsSmokeRun() ? 1000 : 30000;
    HostileFile colliding{scratch.File("colliding.txt"), keys};
    HostileFile random{scratch.File("random.txt"), keys};
    HostileFile amplified{scratch.File("amplified.txt"), references};
    WriteUtf16(colliding.path, hostile::EntryLines(hostile::TopBitFlipKeys(pairs)));
    WriteUtf16(random.path, hostile::EntryLines(hostile::RandomKeys(keys, pairs, 1)));
    WriteUtf16(amplified.path, hostile::AmplificationLines(references, references));

    for (const auto& [peer, file] : {std::pair{"colliding", &colliding}, std::pair{"random", &random}}) {
        std::string name = std::string("crafted/") + peer + "/" + std::to_string(keys);
        benchmark::RegisterBenchmark(name.c_str(), LoadFile, file)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    std::string name = "amplified/parser/" + std::to_string(references);
    benchmark::RegisterBenchmark(name.c_str(), MemoryOfFile, &amplified)->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
