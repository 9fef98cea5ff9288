// Cost of the relative/absolute path conversions and the file name cleaning
// on typical paths.
#include "CQelMSGFileCtrl.h"

#include <benchmark/benchmark.h>

namespace {

// Times three static path helpers of CQelMSGFileCtrl on fixed inputs, so runs can be compared with
// each other. The inputs are built outside the timed loops, and DoNotOptimize keeps each call from
// being dropped as unused. Here both paths share C:\Users\me\Documents and then part.
void BM_AbsoluteToRelative(benchmark::State& state) {
    CString reference(u"C:\\Users\\me\\Documents\\Projects\\ilanguage\\lang\\ko.txt");
    CString target(u"C:\\Users\\me\\Documents\\Shared\\fonts\\NanumGothic.ttf");
    CString result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CQelMSGFileCtrl::GetAbsoluteToRelativePath(reference, target, result));
    }
}

}  // namespace

BENCHMARK(BM_AbsoluteToRelative);

namespace {

void BM_RelativeToAbsolute(benchmark::State& state) {
    CString reference(u"C:\\Users\\me\\Documents\\Projects\\ilanguage\\lang\\ko.txt");
    // Holds two parent steps and a lone dot in the middle, so both kinds of segment are in the
    // timed work.
    CString path(u"..\\..\\Shared\\.\\fonts\\NanumGothic.ttf");
    CString result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CQelMSGFileCtrl::GetRelativeToAbsolutePath(reference, path, result));
    }
}

}  // namespace

BENCHMARK(BM_RelativeToAbsolute);

namespace {

void BM_GetValidFileName(benchmark::State& state) {
    // Colon, slash, angle brackets, quotation marks and question mark are characters that Windows
    // forbids in file names.
    const WCHAR* name = u"Quarterly report: 2026/Q4 <draft> \"final?\".txt";
    for (auto _ : state) benchmark::DoNotOptimize(CQelMSGFileCtrl::GetValidFileName(name));
}

}  // namespace

BENCHMARK(BM_GetValidFileName);

BENCHMARK_MAIN();
