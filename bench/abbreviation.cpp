// Abbreviating 100k realistic paths: to a pixel width in DejaVu Sans through
// FreeType, and to a character count.
#include "CDC.h"
#include "CQelMSGFileCtrl.h"
#include "FreeTypeFont.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

namespace {

// Times two overloads of GetAbbPathNameExt over one shared set of generated paths: one fits a path
// to a rectangle's width in the font selected into a device context, the other to a number of
// characters. The set is a function-local static built on the first call to paths(), and both
// benchmarks walk it through non-const references, so anything a call changed in a path object
// would carry over to later passes. An iteration is one pass over all kPaths paths.
constexpr int kPaths = 100000;

// Paths as a desktop shows them: drives and server shares, user folders,
// project trees two to nine folders deep, some Korean names.
std::vector<CQelMSGFileCtrl> makePaths() {
    const std::array<const char*, 4> roots = {"C:", "D:", "\\\\fileserver\\share", "E:"};
    const std::array<const char*, 24> folders = {
        "Users",         "kim.minjun",     "Documents",    "Projects", "2024",        "Quarterly Reports",
        "src",           "include",        "build",        "archive",  "old",         "drafts",
        "Program Files", "ILanguage",      "문서",         "프로젝트", "보고서 모음", "사진",
        "Downloads",     "Release v1.2.3", "node_modules", "assets",   "images",      "tmp"};
    const std::array<const char*, 12> names = {"report",          "main",  "budget_2024_final",   "README",
                                               "회의록",          "setup", "IMG_20240611_142233", "notes",
                                               "CQelMSGFileCtrl", "index", "발표 자료",           "data.backup"};
    const std::array<const char*, 8> extensions = {"txt", "cpp", "xlsx", "md", "hwp", "jpg", "pptx", "json"};
    // The fixed seed gives the same draws in every run. Adding, dropping or moving a draw changes
    // the paths that follow, and timings then no longer compare with earlier ones.
    std::mt19937 random(20240611);
    auto pick = [&random](const auto& list) { return list[random() % list.size()]; };
    std::vector<CQelMSGFileCtrl> paths;
    paths.reserve(kPaths);
    for (int i = 0; i < kPaths; ++i) {
        std::string text = pick(roots);
        // The remainder is 0 to 7, so a draw of 13 leaves 5 and gives 7 folders.
        int depth = 2 + static_cast<int>(random() % 8);
        for (int d = 0; d < depth; ++d) text += std::string("\\") + pick(folders);
        text += std::string("\\") + pick(names) + "." + pick(extensions);
        paths.emplace_back(CString::FromUtf8(text));
    }
    return paths;
}

std::vector<CQelMSGFileCtrl>& paths() {
    static std::vector<CQelMSGFileCtrl> all = makePaths();
    return all;
}

void BM_AbbreviateToWidth(benchmark::State& state) {
    std::unique_ptr<CFreeTypeFont> font = CFreeTypeFont::OpenDefault(12);
    if (!font) {
        state.SkipWithError("DejaVu Sans not found");
        return;
    }
    CDC dc;
    // The context gets a plain pointer while font keeps ownership. font is declared before dc and
    // so destroyed after it.
    dc.SelectObject(font.get());
    RECT rect{0, 0, static_cast<LONG>(state.range(0)), 16};
    for (auto _ : state) {
        for (CQelMSGFileCtrl& path : paths()) benchmark::DoNotOptimize(path.GetAbbPathNameExt(&dc, &rect));
    }
    // Counts paths rather than passes, so the reported rate is paths per second.
    state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_AbbreviateToWidth)->Arg(300)->Arg(150)->Unit(benchmark::kMillisecond);

void BM_AbbreviateToLength(benchmark::State& state) {
    int maxLength = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (CQelMSGFileCtrl& path : paths()) benchmark::DoNotOptimize(path.GetAbbPathNameExt(maxLength));
    }
    state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_AbbreviateToLength)->Arg(60)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
