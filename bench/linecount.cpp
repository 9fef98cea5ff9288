// Line count benchmark: CQelMSGFileCtrl::GetNumberOfFileLines beside
// `wc -l` on the same 1 GiB message file, both reading it from the page cache.
#include "BenchSupport.h"
#include "Corpus.h"

#include "CQelMSGFileCtrl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Writes a message file of an exact size, working out its line feeds and lines on the way, then
// times GetNumberOfFileLines in this process and wc -l as a child process on it. main compares
// both counters with the known numbers before it registers the benchmarks. These receive pointers
// to main's local variables, so the run has to finish before main returns.
constexpr std::uint64_t kSeed = 20261222;

struct LineFile {
    std::string path;
    CString widePath;
    std::uint64_t bytes = 0;
    std::uint64_t newlines = 0;  // what wc -l counts
    std::uint64_t lines = 0;     // one more when bytes follow the last line feed
};

// Copies of one generated message file, end to end, cut at the size.
LineFile MakeLineFile(const bench::ScratchFolder& scratch, std::uint64_t bytes) {
    std::string seedPath = scratch.File("seed.txt");
    bench::WriteMessageFile(bench::MakeCorpus(bench::IsSmokeRun() ? 1000 : 100000, kSeed), seedPath);
    std::ifstream seedFile(seedPath, std::ios::binary);
    std::string block((std::istreambuf_iterator<char>(seedFile)), std::istreambuf_iterator<char>());

    LineFile file;
    file.path = scratch.File("lines.txt");
    file.widePath = CString::FromUtf8(file.path);
    file.bytes = bytes;
    std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
    // Counted once for the whole block, so each full copy adds a known number and only a cut last
    // piece is scanned again.
    std::uint64_t blockNewlines = static_cast<std::uint64_t>(std::count(block.begin(), block.end(), '\n'));
    // Each turn must take at least one byte off left, so the block may not be empty. With a block
    // of 400 bytes and a size of 1000, the pieces are 400, 400 and 200.
    for (std::uint64_t left = bytes; left != 0;) {
        std::size_t piece = left < block.size() ? static_cast<std::size_t>(left) : block.size();
        out.write(block.data(), static_cast<std::streamsize>(piece));
        file.newlines += piece == block.size()
                             ? blockNewlines
                             : static_cast<std::uint64_t>(std::count(block.begin(), block.begin() + piece, '\n'));
        left -= piece;
        // Only the end of the last piece matters: three line feeds followed by more text make 4
        // lines, but 3 if the last byte is itself a line feed.
        if (left == 0) file.lines = file.newlines + (block[piece - 1] != '\n' ? 1 : 0);
    }
    // Closing flushes the buffered bytes, so a write that fails only at this point still shows in
    // the check below.
    out.close();
    bench::Require(static_cast<bool>(out), "cannot write " + file.path);
    return file;
}

std::uint64_t CountWithWc(const LineFile& file, const std::string& outputPath) {
    bench::Require(bench::RunProgram({"wc", "-l", file.path}, outputPath) == 0, "wc -l failed");
    unsigned long long count = 0;
    std::FILE* output = std::fopen(outputPath.c_str(), "r");
    // wc prints the file's name after the number, and fscanf stops reading at the end of the
    // number.
    bench::Require(output != nullptr && std::fscanf(output, "%llu", &count) == 1, "cannot read the output of wc -l");
    std::fclose(output);
    return count;
}

using Clock = std::chrono::steady_clock;

void CountOurs(benchmark::State& state, const LineFile* file) {
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        std::uint64_t lines = CQelMSGFileCtrl::GetNumberOfFileLines(file->widePath);
        // The benchmarks are registered with UseManualTime, so the time handed over here is the
        // one reported.
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file->bytes));
}

// wc -l as a whole process: starting it costs about a millisecond, little
// beside reading a gibibyte.
void CountWc(benchmark::State& state, const LineFile* file, const std::string* outputPath) {
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        bench::RunProgram({"wc", "-l", file->path}, *outputPath);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file->bytes));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

    bench::ScratchFolder scratch;
    // 1 MiB for a smoke run, otherwise 1 GiB.
    LineFile file = MakeLineFile(scratch, bench::IsSmokeRun() ? (1u << 20) : (1u << 30));
    std::string wcOutput = scratch.File("wc.out");
    // Counted once each before timing, which also brings the file into the page cache.
    bench::Require(CQelMSGFileCtrl::GetNumberOfFileLines(file.widePath) == file.lines,
                   "GetNumberOfFileLines: wrong count");
    // wc counts line feed characters, so it is held against newlines and not lines; the two differ
    // by one when the size cuts the file in the middle of a line.
    bench::Require(CountWithWc(file, wcOutput) == file.newlines, "wc -l: unexpected count");

    std::string size = std::to_string(file.bytes);
    benchmark::RegisterBenchmark(std::string("lines/ours/").append(size).c_str(), CountOurs, &file)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(std::string("lines/wc/").append(size).c_str(), CountWc, &file, &wcOutput)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
