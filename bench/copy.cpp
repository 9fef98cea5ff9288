// CopyFileW against cp on one large file, both in the same run.
//
// The file is ILANGUAGE_BENCH_COPY_MIB mebibytes of random bytes (1024
// unless set; 1 in a smoke run) in a scratch folder. Each copy goes to a
// fresh destination, removed outside the timing. Named copy/ours/MIB and
// copy/cp/MIB, so bench/report.py prints their ratio.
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

std::size_t SizeInMiB() {
    if (bench::IsSmokeRun()) return 1;
    const char* text = std::getenv("ILANGUAGE_BENCH_COPY_MIB");
    long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    return value > 0 ? static_cast<std::size_t>(value) : 1024;
}

struct CopyFiles {
    bench::ScratchFolder folder;
    std::string source = folder.File("source.bin");
    std::string destination = folder.File("copy.bin");
    std::size_t mebibytes = SizeInMiB();

    CopyFiles() {
        std::vector<char> block(1 << 20);
        std::mt19937_64 random(1);
        std::ofstream out(source, std::ios::binary);
        for (std::size_t i = 0; i < mebibytes; ++i) {
            for (char& c : block) c = static_cast<char>(random());
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        bench::Require(out.good(), "cannot write " + source);
    }
};

void RemoveDestination(benchmark::State& state, const CopyFiles* files) {
    state.PauseTiming();
    std::filesystem::remove(files->destination);
    state.ResumeTiming();
}

void CountBytes(benchmark::State& state, const CopyFiles* files) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(files->mebibytes << 20));
}

void CopyOurs(benchmark::State& state, const CopyFiles* files) {
    CString source = CString::FromUtf8(files->source);
    CString destination = CString::FromUtf8(files->destination);
    for (auto _ : state) {
        RemoveDestination(state, files);
        bench::Require(CQelMSGFileCtrl::CopyFileW(source, destination), "CopyFileW failed");
    }
    bench::Require(std::filesystem::file_size(files->destination) == files->mebibytes << 20, "wrong copy size");
    CountBytes(state, files);
}

void CopyCp(benchmark::State& state, const CopyFiles* files) {
    for (auto _ : state) {
        RemoveDestination(state, files);
        bench::Require(bench::RunProgram({"cp", files->source, files->destination}) == 0, "cp failed");
    }
    CountBytes(state, files);
}

void Register(const char* peer, void (*run)(benchmark::State&, const CopyFiles*), const CopyFiles* files) {
    std::string name = std::string("copy/") + peer + "/" + std::to_string(files->mebibytes);
    benchmark::RegisterBenchmark(name.c_str(), run, files)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

}  // namespace

int main(int argc, char** argv) {
    CopyFiles files;
    Register("ours", CopyOurs, &files);
    Register("cp", CopyCp, &files);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
