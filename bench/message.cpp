// Message table benchmarks: loading, lookups of present and absent keys and
// memory per entry, beside a plain unordered_map loader, a read of the file
// from the page cache, GNU gettext, Qt's translator and an ICU bundle, on
// generated files of 10k, 100k and 1M entries, all in one run.
#include "BenchSupport.h"
#include "Corpus.h"
#include "Peers.h"
#include "ReferenceTable.h"

#include "CQelMSGFunction.h"
#include "CQelMSGParser.h"

#include <benchmark/benchmark.h>
#include <libintl.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

namespace {

// Makes one Dataset for each entry count from a seeded corpus, writes it in the formats the peers
// need, and checks the reference table, the parser, gettext, Qt and ICU on it before anything is
// timed. The benchmarks hold raw Dataset pointers, so main keeps the datasets alive until the run
// is over. Lookups step through key vectors that were shuffled and converted beforehand, which
// keeps that work out of the timed loops. gettext's current domain and the table behind
// CQelMSGFunction are process-wide, so their benchmarks select their dataset before they start.
constexpr std::uint64_t kSeed = 20261222;
// glibc's gettext ignores LANGUAGE (and so every catalogue) in the "C"
// locale; C.UTF-8 is not "C" to it and exists on every glibc system.
constexpr const char* kLocale = "C.UTF-8";
// Serves both as the value of LANGUAGE and as the name of the catalogue folder. gettext finds the
// catalogue only if the two agree.
constexpr const char* kLanguage = "ko";

// One generated message file with everything the benchmarks of its size use.
struct Dataset {
    std::size_t entries = 0;
    std::string messagePath;
    std::uint64_t fileBytes = 0;
    std::string domain;  // the gettext domain of its .mo
    // The expected texts for the parser's check, once CheckReference has compared this table with
    // the corpus.
    bench::ReferenceTable reference;
    std::vector<std::u16string> presentKeys;  // every key, shuffled
    std::vector<std::u16string> absentKeys;   // as many absent ones, shuffled
    // The same keys in the same order as above, as UTF-8 for gettext, Qt and ICU, and below as
    // CString for the parser and CQelMSGFunction. Index i means the same key in all three forms.
    std::vector<std::string> presentKeys8;
    std::vector<std::string> absentKeys8;
    std::vector<CString> presentKeysC;
    std::vector<CString> absentKeysC;
    CQelMSGParser parser;  // loaded once, for lookups
    std::unique_ptr<bench::QtCatalogue> qt;
    // A null pointer here also skips the ICU checks and keeps the ICU benchmarks from being
    // registered.
    std::unique_ptr<bench::IcuBundle> icu;  // none past kIcuMostEntries
};

// genrb takes time that grows with the square of the entries (0.3 s for
// 10k, 80 s for 100k): a bundle of 1M would take hours to compile.
constexpr std::size_t kIcuMostEntries = 100000;

// An absent key that looks like a present one: keys start with a capital
// letter and lookups are case-sensitive.
std::u16string AbsentTwin(std::u16string key) {
    // Plain arithmetic on the first unit: 'K' is 75, and 75 - 65 + 97 = 107 is 'k'. The key must
    // not be empty and must start with A to Z.
    key[0] = static_cast<char16_t>(key[0] - u'A' + u'a');
    return key;
}

// A Fisher-Yates shuffle from the back: the item at i - 1 changes places with one at 0 to i - 1,
// so three items take two draws. The generator's sequence is fixed by the standard, unlike the way
// std::shuffle uses one, so a seed gives the same order with every library. Empty and single-item
// lists are left as they are.
void Shuffle(std::vector<std::size_t>& items, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[random() % i]);
}

void CheckReference(const bench::Corpus& corpus, const bench::ReferenceTable& reference) {
    // The lookups below would not notice extra entries, so the size is compared too. This relies
    // on the corpus having no duplicate keys, which a map would merge into one.
    bench::Require(reference.size() == corpus.entries.size(), "reference loader: wrong number of entries");
    for (const bench::CorpusEntry& entry : corpus.entries) {
        auto found = reference.find(entry.key);
        bench::Require(found != reference.end() && found->second == entry.text,
                       "reference loader: wrong text for " + bench::ToUtf8(entry.key));
    }
}

// Load must give the very table the reference loader gives.
void CheckParser(const Dataset& data, CQelMSGParser& parser, const char* who) {
    for (const auto& [key, text] : data.reference) {
        bench::Require(parser.GetValue(CString(key)).View() == text,
                       std::string(who).append(": wrong text for ").append(bench::ToUtf8(key)));
    }
    for (const CString& key : data.absentKeysC) {
        // The parser answers an absent key with a marked form of that key rather than an empty
        // string, so the expected answer is built from the key itself.
        bench::Require(parser.GetValue(key).View() == bench::MarkMissing(key.View()),
                       std::string(who).append(": wrong answer for the absent ").append(key.ToUtf8()));
    }
}

void CompileCatalogue(const Dataset& data, const std::string& poPath, const bench::ScratchFolder& scratch) {
    // gettext looks below the bound folder for language, LC_MESSAGES and domain, here
    // ko/LC_MESSAGES/ilanguage-bench-10000.mo for 10,000 entries.
    std::string folder = scratch.File(std::string(kLanguage) + "/LC_MESSAGES");
    std::filesystem::create_directories(folder);
    bench::Require(bench::RunProgram({"msgfmt", "-o", folder + "/" + data.domain + ".mo", poPath}) == 0,
                   "msgfmt failed on " + poPath);
    // Each dataset has a domain of its own, so the bindings of several sizes can stand side by
    // side. The codeset is fixed as well, so that the answers can be compared byte for byte with
    // ToUtf8.
    bindtextdomain(data.domain.c_str(), scratch.Path().c_str());
    bind_textdomain_codeset(data.domain.c_str(), "UTF-8");
}

void CheckGettext(const bench::Corpus& corpus, const Dataset& data) {
    // gettext takes no domain argument and searches the current one, so it has to be selected
    // before the first lookup.
    textdomain(data.domain.c_str());
    for (const bench::CorpusEntry& entry : corpus.entries) {
        std::string key = bench::ToUtf8(entry.key);
        bench::Require(bench::ToUtf8(entry.text) == gettext(key.c_str()), "gettext: wrong text for " + key);
    }
    const char* absent = data.absentKeys8.front().c_str();
    // For a key it does not find, gettext returns the very pointer it was given. Comparing
    // addresses therefore tells a miss from a text that merely reads the same.
    bench::Require(gettext(absent) == absent, "gettext: an absent key was found");
}

void CompilePeers(const bench::Corpus& corpus, Dataset& data, const std::string& poPath,
                  const bench::ScratchFolder& scratch) {
    std::string count = std::to_string(data.entries);
    std::string qmPath = scratch.File("messages-" + count + ".qm");
    // The Qt catalogue is compiled from the same .po file as gettext's, so that file must have
    // been written by now.
    bench::CompileQtCatalogue(poPath, qmPath);
    data.qt = std::make_unique<bench::QtCatalogue>(qmPath);
    if (data.entries <= kIcuMostEntries) {
        std::string source = scratch.File("messages-" + count + ".icu.txt");
        bench::WriteIcuSource(corpus, source);
        std::string folder = scratch.File("icu-" + count);
        bench::CompileIcuBundle(source, folder);
        data.icu = std::make_unique<bench::IcuBundle>(folder);
    }
}

// Both peers give every text, and nothing for an absent key.
void CheckPeers(const bench::Corpus& corpus, const Dataset& data) {
    for (const bench::CorpusEntry& entry : corpus.entries) {
        std::string key = bench::ToUtf8(entry.key);
        bench::Require(data.qt->Text(key.c_str()).toStdU16String() == entry.text, "Qt: wrong text for " + key);
        if (!data.icu) continue;
        int length = 0;
        const char16_t* text = data.icu->Text(key.c_str(), length);
        // The pointer is tested first, so that a missing text fails the check instead of being
        // made into a view over null. The length bounds the view, so no terminator is needed.
        bench::Require(text && std::u16string_view(text, static_cast<std::size_t>(length)) == entry.text,
                       "ICU: wrong text for " + key);
    }
    const char* absent = data.absentKeys8.front().c_str();
    bench::Require(data.qt->Text(absent).isNull(), "Qt: an absent key was found");
    int length = 0;
    // Without a bundle the first half is already true, and the null pointer is not followed.
    bench::Require(!data.icu || data.icu->Text(absent, length) == nullptr, "ICU: an absent key was found");
}

// The order of the steps matters. The files are written before anything reads them, the reference
// table is checked against the corpus before the parser is checked against the table, and the
// catalogues are compiled before they are queried. The corpus is local and is gone on return, so
// the dataset keeps its own copies of the keys.
std::unique_ptr<Dataset> MakeDataset(std::size_t entries, const bench::ScratchFolder& scratch) {
    auto data = std::make_unique<Dataset>();
    data->entries = entries;
    std::string count = std::to_string(entries);
    data->domain = std::string("ilanguage-bench-").append(count);
    data->messagePath = scratch.File(std::string("messages-").append(count).append(".txt"));
    std::string poPath = scratch.File(std::string("messages-").append(count).append(".po"));

    bench::Corpus corpus = bench::MakeCorpus(entries, kSeed);
    bench::WriteMessageFile(corpus, data->messagePath);
    bench::WritePoFile(corpus, poPath);
    data->fileBytes = std::filesystem::file_size(data->messagePath);

    bench::Require(bench::LoadReference(data->messagePath, data->reference), "reference loader: cannot read file");
    CheckReference(corpus, data->reference);

    // The keys in the order of the lookups, each form allocated in that
    // order, so that fetching the next key costs every peer the same.
    std::vector<std::size_t> present(entries);
    std::vector<std::size_t> absent(entries);
    for (std::size_t i = 0; i < entries; ++i) present[i] = absent[i] = i;
    // Two seeds give two separate orders, so the absent key at index i is in general not the twin
    // of the present key at i.
    Shuffle(present, kSeed + 1);
    Shuffle(absent, kSeed + 2);
    for (std::size_t i : present) data->presentKeys.push_back(corpus.entries[i].key);
    for (std::size_t i : absent) data->absentKeys.push_back(AbsentTwin(corpus.entries[i].key));
    for (const std::u16string& key : data->presentKeys) data->presentKeys8.push_back(bench::ToUtf8(key));
    for (const std::u16string& key : data->absentKeys) data->absentKeys8.push_back(bench::ToUtf8(key));
    for (const std::u16string& key : data->presentKeys) data->presentKeysC.emplace_back(key);
    for (const std::u16string& key : data->absentKeys) data->absentKeysC.emplace_back(key);

    CString widePath = CString::FromUtf8(data->messagePath);
    data->parser.AddPath(widePath);
    data->parser.Load();
    CheckParser(*data, data->parser, "CQelMSGParser::Load");

    CompileCatalogue(*data, poPath, scratch);
    CheckGettext(corpus, *data);
    CompilePeers(corpus, *data, poPath, scratch);
    CheckPeers(corpus, *data);
    return data;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void ReportLoad(benchmark::State& state, const Dataset& data) {
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(data.entries));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.fileBytes));
}

void ReportMemory(benchmark::State& state, const Dataset& data, std::size_t bytes) {
    // For example, 5,000,000 bytes of heap for 100,000 entries are reported as 50. The file's
    // share per entry stands beside it for comparison.
    state.counters["bytes_per_entry"] = static_cast<double>(bytes) / static_cast<double>(data.entries);
    state.counters["file_bytes_per_entry"] = static_cast<double>(data.fileBytes) / static_cast<double>(data.entries);
}

void LoadParser(benchmark::State& state, const Dataset* data) {
    for (auto _ : state) state.SetIterationTime(bench::SecondsToLoad(data->messagePath));
    ReportLoad(state, *data);
}

void LoadReference(benchmark::State& state, const Dataset* data) {
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        // Making the table is timed but destroying it is not: the clock is read below, before the
        // table goes out of scope.
        bench::ReferenceTable table;
        bench::LoadReference(data->messagePath, table);
        state.SetIterationTime(Seconds(start));
    }
    ReportLoad(state, *data);
}

// The file read into one buffer with read(), from the page cache: what a
// load at memory speed would cost.
void LoadPageCache(benchmark::State& state, const Dataset* data) {
    // Allocated once outside the loop, so that the timed part holds only opening, reading and
    // closing.
    std::unique_ptr<char[]> buffer(new char[data->fileBytes]);
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        int fd = ::open(data->messagePath.c_str(), O_RDONLY);
        bench::Require(fd >= 0, "cannot open " + data->messagePath);
        std::uint64_t got = 0;
        // read may return fewer bytes than asked for, so each call continues at got. The loop ends
        // when the whole file is in, or when read returns 0 at the end of the file or -1 on an
        // error; the last two leave got short, which the check after the loop reports.
        for (ssize_t n; got < data->fileBytes && (n = ::read(fd, buffer.get() + got, data->fileBytes - got)) > 0;) {
            got += static_cast<std::uint64_t>(n);
        }
        ::close(fd);
        bench::Require(got == data->fileBytes, "short read of " + data->messagePath);
        state.SetIterationTime(Seconds(start));
    }
    ReportLoad(state, *data);
}

void MemoryParser(benchmark::State& state, const Dataset* data) {
    CString path = CString::FromUtf8(data->messagePath);
    for (auto _ : state) {
        // Taken before the parser exists and again while it is still alive, so the difference is
        // what the loaded parser holds. The path was converted earlier and does not count.
        std::size_t before = bench::HeapInUse();
        CQelMSGParser parser;
        parser.AddPath(path);
        parser.Load();
        ReportMemory(state, *data, bench::HeapInUse() - before);
    }
}

void MemoryReference(benchmark::State& state, const Dataset* data) {
    for (auto _ : state) {
        std::size_t before = bench::HeapInUse();
        bench::ReferenceTable table;
        bench::LoadReference(data->messagePath, table);
        ReportMemory(state, *data, bench::HeapInUse() - before);
    }
}

// Present or absent keys in a random order, each answer a CString of the caller's.
void LookupParser(benchmark::State& state, Dataset* data, const std::vector<CString>* keys) {
    std::size_t i = 0;
    for (auto _ : state) {
        // The answer is destroyed at the end of each pass, so the time covers making and releasing
        // it as well as finding it.
        CString text = data->parser.GetValue((*keys)[i]);
        benchmark::DoNotOptimize(text);
        // Starts again at the first key after the last one, without a division in the timed loop.
        if (++i == keys->size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// The process-wide table holds one dataset at a time.
void LoadProcessTable(const Dataset& data) {
    // Datasets are told apart by their entry count alone, so no two may share a count. The library
    // may call a benchmark function several times while it settles on a number of iterations, and
    // these repeated calls return at once.
    static std::size_t loadedEntries = 0;
    if (loadedEntries == data.entries) return;
    CQelMSGFunction::Reset();
    CQelMSGFunction::AddFile(CString::FromUtf8(data.messagePath));
    CQelMSGFunction::LoadFile();
    bench::Require(
        CQelMSGFunction::GetValue(data.presentKeysC.front()).View() == data.reference.at(data.presentKeys.front()),
        "CQelMSGFunction: wrong text");
    // Set only after the lookup above has confirmed that the table now answers from this dataset.
    loadedEntries = data.entries;
}

void LookupFunction(benchmark::State& state, const Dataset* data, const std::vector<CString>* keys) {
    LoadProcessTable(*data);
    std::size_t i = 0;
    for (auto _ : state) {
        CString text = CQelMSGFunction::GetValue((*keys)[i].GetString());
        benchmark::DoNotOptimize(text);
        if (++i == keys->size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// A lookup hands the text back as the caller's own string.
void PresentReference(benchmark::State& state, const Dataset* data) {
    const bench::ReferenceTable& table = data->reference;
    std::size_t i = 0;
    for (auto _ : state) {
        // The iterator is used without a test because presentKeys holds the corpus keys, and
        // CheckReference has found each of them in this table.
        std::u16string text = table.find(data->presentKeys[i])->second;
        benchmark::DoNotOptimize(text);
        if (++i == data->presentKeys.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void AbsentReference(benchmark::State& state, const Dataset* data) {
    const bench::ReferenceTable& table = data->reference;
    std::size_t i = 0;
    for (auto _ : state) {
        const std::u16string& key = data->absentKeys[i];
        auto found = table.find(key);
        // A miss builds the same marked key that CheckParser demands of the parser, so the two are
        // timed on giving equal answers.
        std::u16string text = found != table.end() ? found->second : bench::MarkMissing(key);
        benchmark::DoNotOptimize(text);
        if (++i == data->absentKeys.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// Each key in turn through lookUp, whose answer the optimizer must keep.
template <class LookUp>
void LookUpEach(benchmark::State& state, const std::vector<std::string>& keys, LookUp lookUp) {
    std::size_t i = 0;
    for (auto _ : state) {
        // auto keeps the type each peer returns: a pointer for gettext and ICU, a QString for Qt.
        // Only the peer that hands out an object of its own pays for making one.
        auto text = lookUp(keys[i].c_str());
        benchmark::DoNotOptimize(text);
        if (++i == keys.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void LookupGettext(benchmark::State& state, const Dataset* data, const std::vector<std::string>* keys) {
    // Needed on each call, since CheckGettext or a benchmark of another size may have left a
    // different domain selected.
    textdomain(data->domain.c_str());
    LookUpEach(state, *keys, [](const char* key) { return gettext(key); });
}

// Qt's answer is a QString made from the catalogue's units: a copy, as GetValue's.
void LookupQt(benchmark::State& state, const Dataset* data, const std::vector<std::string>* keys) {
    LookUpEach(state, *keys, [data](const char* key) { return data->qt->Text(key); });
}

// ICU's answer points into the mapped bundle, as gettext's does.
void LookupIcu(benchmark::State& state, const Dataset* data, const std::vector<std::string>* keys) {
    LookUpEach(state, *keys, [data](const char* key) {
        // Text reports the length through this variable; only the pointer is passed on as the
        // answer.
        int length = 0;
        return data->icu->Text(key, length);
    });
}

// group/peer/entries, the form bench/report.py reads. (Built with append:
// g++ 12 warns wrongly on "literal" + std::string here.)
std::string Name(const char* group, const char* peer, const Dataset* data) {
    // For a dataset of 10,000 entries, "load" and "parser" give load/parser/10000.
    std::string name = group;
    name.append("/").append(peer).append("/").append(std::to_string(data->entries));
    return name;
}

void RegisterSize(Dataset* data) {
    // The load benchmarks measure their own time with SetIterationTime, which counts only together
    // with UseManualTime. The lookups further down leave the timing to the library.
    benchmark::RegisterBenchmark(Name("load", "parser", data).c_str(), LoadParser, data)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Name("load", "reference", data).c_str(), LoadReference, data)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Name("load", "pagecache", data).c_str(), LoadPageCache, data)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // The result is a counter and not a time, and each pass would overwrite it, so a single
    // iteration is enough.
    benchmark::RegisterBenchmark(Name("memory", "parser", data).c_str(), MemoryParser, data)->Iterations(1);
    benchmark::RegisterBenchmark(Name("memory", "reference", data).c_str(), MemoryReference, data)->Iterations(1);
    benchmark::RegisterBenchmark(Name("present", "parser", data).c_str(), LookupParser, data, &data->presentKeysC);
    benchmark::RegisterBenchmark(Name("present", "function", data).c_str(), LookupFunction, data, &data->presentKeysC);
    benchmark::RegisterBenchmark(Name("present", "reference", data).c_str(), PresentReference, data);
    benchmark::RegisterBenchmark(Name("present", "gettext", data).c_str(), LookupGettext, data, &data->presentKeys8);
    benchmark::RegisterBenchmark(Name("absent", "parser", data).c_str(), LookupParser, data, &data->absentKeysC);
    benchmark::RegisterBenchmark(Name("absent", "function", data).c_str(), LookupFunction, data, &data->absentKeysC);
    benchmark::RegisterBenchmark(Name("absent", "reference", data).c_str(), AbsentReference, data);
    benchmark::RegisterBenchmark(Name("absent", "gettext", data).c_str(), LookupGettext, data, &data->absentKeys8);
    benchmark::RegisterBenchmark(Name("present", "qt", data).c_str(), LookupQt, data, &data->presentKeys8);
    benchmark::RegisterBenchmark(Name("absent", "qt", data).c_str(), LookupQt, data, &data->absentKeys8);
    // LookupIcu follows the bundle pointer without a test, so this condition is what keeps it away
    // from datasets that have none.
    if (data->icu) {
        benchmark::RegisterBenchmark(Name("present", "icu", data).c_str(), LookupIcu, data, &data->presentKeys8);
        benchmark::RegisterBenchmark(Name("absent", "icu", data).c_str(), LookupIcu, data, &data->absentKeys8);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    bench::Require(std::setlocale(LC_ALL, kLocale) != nullptr, std::string("no locale ") + kLocale);
    // glibc prefers LANGUAGE to the locale's own language, so the ko catalogue is used although
    // the locale is C.UTF-8. It must be set before MakeDataset, which already calls gettext in its
    // checks; the 1 replaces a value inherited from the environment.
    setenv("LANGUAGE", kLanguage, 1);

    // Declared before the datasets and so destroyed after them, as they hold catalogues opened
    // from files in this folder.
    bench::ScratchFolder scratch;
    std::vector<std::unique_ptr<Dataset>> datasets;
    for (std::size_t entries : bench::EntryCounts()) datasets.push_back(MakeDataset(entries, scratch));
    // Registration stores the address of each Dataset. The vector holds unique_ptrs, so those
    // addresses did not move while it grew.
    for (const auto& data : datasets) RegisterSize(data.get());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
