// The translator commands against the Load they are built on: ilanguage
// check of the generated 1M-entry file, and compare of it with its
// pseudo-translation, each as a user runs it (a process, output discarded),
// beside Load of the same files in one process and ilanguage get of the base.
#include "BenchSupport.h"
#include "Corpus.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint64_t kSeed = 20261223;

struct Files {
    std::size_t entries;
    std::string base;
    std::string pseudo;
};

// Wall time of one run of the command, which must exit as expected.
double SecondsToRun(const std::vector<std::string>& arguments, int status) {
    auto start = std::chrono::steady_clock::now();
    int exited = bench::RunProgram(arguments);
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    bench::Require(exited == status, arguments[1] + " exited with " + std::to_string(exited));
    return elapsed.count();
}

void Load(benchmark::State& state, const Files* files) {
    for (auto _ : state) state.SetIterationTime(bench::SecondsToLoad(files->base));
}

// What compare reads: the base and its translation.
void LoadBoth(benchmark::State& state, const Files* files) {
    for (auto _ : state) state.SetIterationTime(bench::SecondsToLoad({files->base, files->pseudo}));
}

// Load as a command: the program's start and exit beside the Load itself.
void Get(benchmark::State& state, const Files* files) {
    for (auto _ : state) state.SetIterationTime(SecondsToRun({ILANGUAGE_PROGRAM, "get", files->base, "--", "KEY"}, 0));
}

// The generated file is clean: check finds nothing and exits 0.
void Check(benchmark::State& state, const Files* files) {
    for (auto _ : state) state.SetIterationTime(SecondsToRun({ILANGUAGE_PROGRAM, "check", files->base}, 0));
}

// A pseudo-translation keeps every placeholder: compare exits 0.
void Compare(benchmark::State& state, const Files* files) {
    for (auto _ : state) {
        state.SetIterationTime(SecondsToRun({ILANGUAGE_PROGRAM, "compare", files->base, files->pseudo}, 0));
    }
}

std::string Name(const char* peer, std::size_t entries) {
    std::string name = "translator/";
    name.append(peer).append("/").append(std::to_string(entries));
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    bench::ScratchFolder scratch;
    Files files{bench::IsSmokeRun() ? 1000u : 1000000u, scratch.File("base.txt"), scratch.File("pseudo.txt")};
    bench::WriteMessageFile(bench::MakeCorpus(files.entries, kSeed), files.base);
    bench::Require(bench::RunProgram({ILANGUAGE_PROGRAM, "pseudo", files.base}, files.pseudo) == 0,
                   "ilanguage pseudo failed");
    using Run = void (*)(benchmark::State&, const Files*);
    const std::pair<const char*, Run> peers[] = {
        {"load", Load}, {"loadboth", LoadBoth}, {"get", Get}, {"check", Check}, {"compare", Compare}};
    for (const auto& [peer, run] : peers) {
        benchmark::RegisterBenchmark(Name(peer, files.entries).c_str(), run, &files)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(bench::IsSmokeRun() ? 1 : 3);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
