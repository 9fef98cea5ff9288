// CopyFileW against cp on one large file and on one sparse file, both in the
// same run.
//
// The dense file is ILANGUAGE_BENCH_COPY_MIB mebibytes of random bytes (1024
// unless set; 1 in a smoke run) in a scratch folder; the sparse one is as
// long, with 1 MiB of data in 16 stretches and holes between them. Each copy
// goes to a fresh destination, removed outside the timing. Named
// copy|sparse/ours|cp/MIB, so bench/report.py prints their ratios.
#include "BenchSupport.h"

#include "CQelMSGFileCtrl.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// A smoke run wins over the variable. strtol yields 0 for text without a leading number, so an
// unset, unreadable, zero or negative value falls back to 1024, while "256" gives 256.
std::size_t SizeInMiB() {
    if (bench::IsSmokeRun()) return 1;
    const char* text = std::getenv("ILANGUAGE_BENCH_COPY_MIB");
    long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    return value > 0 ? static_cast<std::size_t>(value) : 1024;
}

struct CopyFiles {
    // Must stay the first member: the paths below are initialised from it, in order of
    // declaration.
    bench::ScratchFolder folder;
    std::string source = folder.File("source.bin");
    std::string sparse = folder.File("sparse.bin");
    std::string destination = folder.File("copy.bin");
    std::size_t mebibytes = SizeInMiB();

    CopyFiles() {
        std::vector<char> block(1 << 20);
        // With a fixed seed the bytes are the same in every run, though each block of the file
        // differs from the one before.
        std::mt19937_64 random(1);
        std::ofstream out(source, std::ios::binary);
        for (std::size_t i = 0; i < mebibytes; ++i) {
            for (char& c : block) c = static_cast<char>(random());
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        bench::Require(out.good(), "cannot write " + source);

        std::ofstream holes(sparse, std::ios::binary);
        constexpr std::size_t kStretches = 16;
        // 1 MiB in 16 parts makes 65,536 bytes a stretch.
        const std::size_t stretch = block.size() / kStretches;
        for (std::size_t i = 0; i < kStretches; ++i) {
            // Seeking past the end writes nothing in between. At 1024 MiB the stretches start 64
            // MiB apart, the last one at 960 MiB.
            holes.seekp(static_cast<std::streamoff>(i * ((mebibytes << 20) / kStretches)));
            holes.write(block.data(), static_cast<std::streamsize>(stretch));
        }
        holes.close();
        // The last stretch ends short of the full size, so the file is lengthened to match the
        // dense one. It is closed first, so that the buffered bytes are already in it.
        std::filesystem::resize_file(sparse, mebibytes << 20);
    }
};

void RemoveDestination(benchmark::State& state, const CopyFiles* files) {
    state.PauseTiming();
    // remove does not fail when the file is absent, so the first iteration needs no special case.
    std::filesystem::remove(files->destination);
    state.ResumeTiming();
}

void CountBytes(benchmark::State& state, const CopyFiles* files) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(files->mebibytes << 20));
}

void CopyOurs(benchmark::State& state, const CopyFiles* files, const std::string& from) {
    // Both paths are converted before the loop, which leaves only the copy to be timed.
    CString source = CString::FromUtf8(from);
    CString destination = CString::FromUtf8(files->destination);
    for (auto _ : state) {
        RemoveDestination(state, files);
        bench::Require(CQelMSGFileCtrl::CopyFileW(source, destination), "CopyFileW failed");
    }
    // Looks at the copy left by the last iteration. The sparse file must come out at its full
    // length too, holes included.
    bench::Require(std::filesystem::file_size(files->destination) == files->mebibytes << 20, "wrong copy size");
    CountBytes(state, files);
}

void CopyCp(benchmark::State& state, const CopyFiles* files, const std::string& from) {
    for (auto _ : state) {
        RemoveDestination(state, files);
        // The time covers the whole process, its start included.
        bench::Require(bench::RunProgram({"cp", from, files->destination}) == 0, "cp failed");
    }
    CountBytes(state, files);
}

using CopyRun = void (*)(benchmark::State&, const CopyFiles*, const std::string&);

// Wall-clock time is used because the work of cp is done in a child process, whose processor time
// is not counted in this one. The three fixed iterations bound how often a large file is copied.
void Register(const char* group, const char* peer, CopyRun run, const CopyFiles* files, const std::string& from) {
    std::string name = std::string(group) + "/" + peer + "/" + std::to_string(files->mebibytes);
    benchmark::RegisterBenchmark(name.c_str(), run, files, from)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
}

}  // namespace

int main(int argc, char** argv) {
    // The registered benchmarks keep a pointer to this object, so it has to live until they have
    // run.
    CopyFiles files;
    Register("copy", "ours", CopyOurs, &files, files.source);
    Register("copy", "cp", CopyCp, &files, files.source);
    Register("sparse", "ours", CopyOurs, &files, files.sparse);
    Register("sparse", "cp", CopyCp, &files, files.sparse);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
