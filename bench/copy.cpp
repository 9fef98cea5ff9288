// CopyFileW against cp on one large file in a temporary folder.
//
// The size is ILANGUAGE_BENCH_COPY_MIB mebibytes (1024 unless set), so a CI
// run can make it tiny. Both copy the same file in the same run, with the
// destination removed before each copy (outside the timing).
#include "CQelMSGFileCtrl.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

struct CopyFiles {
    std::filesystem::path folder;
    std::filesystem::path source;
    std::filesystem::path destination;
};

std::size_t sizeInMiB() {
    const char* text = std::getenv("ILANGUAGE_BENCH_COPY_MIB");
    long value = text != nullptr ? std::strtol(text, nullptr, 10) : 1024;
    return value > 0 ? static_cast<std::size_t>(value) : 1024;
}

const CopyFiles& files() {
    static const CopyFiles made = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "ilanguage-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        CopyFiles f{pattern, std::filesystem::path(pattern) / "source.bin", std::filesystem::path(pattern) / "copy.bin"};
        std::vector<char> block(1 << 20);
        std::mt19937_64 random(1);
        std::ofstream out(f.source, std::ios::binary);
        for (std::size_t i = 0; i < sizeInMiB(); ++i) {
            for (char& c : block) c = static_cast<char>(random());
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        return f;
    }();
    return made;
}

void removeDestination(benchmark::State& state) {
    state.PauseTiming();
    std::filesystem::remove(files().destination);
    state.ResumeTiming();
}

void BM_CopyFileW(benchmark::State& state) {
    CString source = CString::FromUtf8(files().source.string());
    CString destination = CString::FromUtf8(files().destination.string());
    for (auto _ : state) {
        removeDestination(state);
        if (!CQelMSGFileCtrl::CopyFileW(source, destination)) state.SkipWithError("CopyFileW failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sizeInMiB() << 20));
}

void BM_cp(benchmark::State& state) {
    std::string command = "cp '" + files().source.string() + "' '" + files().destination.string() + "'";
    for (auto _ : state) {
        removeDestination(state);
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sizeInMiB() << 20));
}

BENCHMARK(BM_CopyFileW)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK(BM_cp)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(files().folder);
    return 0;
}
