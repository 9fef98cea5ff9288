// Sizes, scratch folders, heap use and program runs for the benchmarks.
#include "BenchSupport.h"

#include "CQelMSGParser.h"

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>

// Measures time with the steady clock and memory through glibc's allocator counts and /proc, which
// ties these helpers to Linux. Require ends the process on a failed set-up step, while RunProgram
// hands failure back as a number for its caller to judge. ScratchFolder owns a folder on disk for
// as long as the object lives. Programs that are started inherit this environment.
extern char** environ;

namespace bench {

// Only presence counts: an empty value or 0 also asks for the small sizes.
bool IsSmokeRun() { return std::getenv("ILANGUAGE_BENCH_SMOKE") != nullptr; }

std::vector<std::size_t> EntryCounts() {
    if (IsSmokeRun()) return {1000};
    return {10000, 100000, 1000000};
}

double SecondsToLoad(const std::vector<std::string>& messagePaths) {
    CQelMSGParser parser;
    for (const std::string& path : messagePaths) parser.AddPath(CString::FromUtf8(path));
    auto start = std::chrono::steady_clock::now();
    parser.Load();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::size_t HeapInUse() {
    struct mallinfo2 info = mallinfo2();
    // Large blocks are mapped outside the arenas and counted apart, so both figures are needed.
    return info.uordblks + info.hblkhd;
}

double MicrosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    // The first two fields are total and resident size, both in pages.
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

void PrintStartup(double microseconds, std::size_t count) {
    std::printf("us=%.0f rss=%ld heap=%zu count=%zu\n", microseconds, ResidentBytes(), HeapInUse(), count);
}

void Require(bool condition, const std::string& what) {
    if (condition) return;
    std::fprintf(stderr, "benchmark set-up failed: %s\n", what.c_str());
    std::abort();
}

ScratchFolder::ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp needs the six X's at the end and overwrites them in place, so pattern then holds the
    // real name.
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/ilanguage-bench-XXXXXX";
    Require(mkdtemp(pattern.data()) != nullptr, "cannot make a folder like " + pattern);
    m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

int RunProgram(const std::vector<std::string>& arguments, const std::string& outputPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const char* output = outputPath.empty() ? "/dev/null" : outputPath.c_str();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    // A program ended by a signal has no exit status and also gives -1.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace bench
