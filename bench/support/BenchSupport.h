// Pieces the benchmark programs share: the sizes to run, a scratch folder,
// heap use, and running a command of the system as a peer.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// ILANGUAGE_BENCH_SMOKE in the environment asks for tiny sizes: CI runs each
// program once that way so it cannot rot, and reads no timing.
bool IsSmokeRun();

// 10k, 100k and 1M entries; 1000 in a smoke run.
std::vector<std::size_t> EntryCounts();

// Bytes the heap has handed out and not taken back (mallinfo2).
std::size_t HeapInUse();
using Clock = std::chrono::steady_clock;
// Microseconds from start until now.
double MicrosecondsSince(Clock::time_point start);
// Resident bytes of the process, as the kernel counts its pages.
long ResidentBytes();
// The line a start-up run prints: the time in microseconds, then the
// resident and heap bytes after (bench/startup-run reads it).
void PrintStartup(double microseconds, std::size_t count);

// Seconds that CQelMSGParser::Load takes on the message files, registered in
// this order in a table of its own; making and destroying the table is not counted.
double SecondsToLoad(const std::vector<std::string>& messagePaths);
inline double SecondsToLoad(const std::string& messagePath) { return SecondsToLoad(std::vector{messagePath}); }

// Prints what failed and aborts: a benchmark must not time a wrong answer.
void Require(bool condition, const std::string& what);

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Runs a program found on PATH, standard output to outputPath (or
// discarded when empty); its exit status, or -1 when it could not start.
int RunProgram(const std::vector<std::string>& arguments, const std::string& outputPath = {});

}  // namespace bench
