// Cost of the relative/absolute path conversions and the file name cleaning
// on typical paths.
#include "CQelMSGFileCtrl.h"

#include <benchmark/benchmark.h>

// Times three static CQelMSGFileCtrl calls on fixed inputs. Each benchmark builds its strings
// before the timed loop, so the loop measures the call itself, and DoNotOptimize keeps the
// compiler from dropping the returned value. The two path benchmarks hand the same result object
// to every iteration.
static void BM_AbsoluteToRelative(benchmark::State& state) {
    CString reference(u"C:\\Users\\me\\Documents\\Projects\\ilanguage\\lang\\ko.txt");
    CString target(u"C:\\Users\\me\\Documents\\Shared\\fonts\\NanumGothic.ttf");
    CString result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CQelMSGFileCtrl::GetAbsoluteToRelativePath(reference, target, result));
    }
}
BENCHMARK(BM_AbsoluteToRelative);

static void BM_RelativeToAbsolute(benchmark::State& state) {
    CString reference(u"C:\\Users\\me\\Documents\\Projects\\ilanguage\\lang\\ko.txt");
    CString path(u"..\\..\\Shared\\.\\fonts\\NanumGothic.ttf");
    CString result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CQelMSGFileCtrl::GetRelativeToAbsolutePath(reference, path, result));
    }
}
BENCHMARK(BM_RelativeToAbsolute);

static void BM_GetValidFileName(benchmark::State& state) {
    // The name mixes ordinary text with characters Windows forbids in file names: a colon, a
    // slash, angle brackets, quotes and a question mark.
    const WCHAR* name = u"Quarterly report: 2026/Q4 <draft> \"final?\".txt";
    for (auto _ : state) benchmark::DoNotOptimize(CQelMSGFileCtrl::GetValidFileName(name));
}
BENCHMARK(BM_GetValidFileName);

BENCHMARK_MAIN();
