// startup: what a host pays for its texts, each run a process of its own:
// the first Load of a process, or the limit beside it (the file read into a
// fresh buffer and one pass over it for line feeds); in one process, a
// reload (Clear, then Load) or the limit's read into a buffer it reuses.
// Prints the time in microseconds and the resident and heap bytes after;
// bench/startup-run runs them side by side with the peers' first texts
// (startup_peers, a program of its own, so that their libraries are not in
// these processes).
#include "BenchSupport.h"

#include "CQelMSGParser.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using bench::Clock;
using bench::MicrosecondsSince;

// The limit: the whole file into buffer (grown to its size), then its line feeds counted.
std::size_t readAndCount(const char* path, std::unique_ptr<char16_t[]>& buffer, std::size_t& capacity) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    bench::Require(fd >= 0, std::string("cannot open ") + path);
    struct stat facts {};
    ::fstat(fd, &facts);
    auto bytes = static_cast<std::size_t>(facts.st_size);
    std::size_t units = bytes / 2;
    if (units > capacity) {
        buffer.reset(new char16_t[units]);  // not zeroed: the read touches each page first
        capacity = units;
    }
    std::size_t done = 0;
    auto* out = reinterpret_cast<char*>(buffer.get());
    while (done < units * 2) {
        ssize_t got = ::read(fd, out + done, units * 2 - done);
        bench::Require(got > 0, "read failed");
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return static_cast<std::size_t>(std::count(buffer.get(), buffer.get() + units, u'\n'));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Prints the time of the first round; with again, the median of rounds more
// after it.
void timed(bool again, int rounds, const std::function<std::size_t()>& round) {
    Clock::time_point start = Clock::now();
    std::size_t count = round();
    double first = MicrosecondsSince(start);
    if (!again) {
        bench::PrintStartup(first, count);
        return;
    }
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        start = Clock::now();
        count = round();
        times.push_back(MicrosecondsSince(start));
    }
    bench::PrintStartup(median(times), count);
}

// Loads the registered file; whether the table then holds entries.
std::size_t loadInto(CQelMSGParser& parser) {
    bench::Require(parser.Load(), "Load failed");
    return parser.IsEmptyMap() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup load|read FILE | startup reload|reread FILE ROUNDS\n");
        return 2;
    }
    std::string mode = argv[1];
    const char* file = argv[2];
    int rounds = argc > 3 ? std::atoi(argv[3]) : 1;
    CString path = CString::FromUtf8(file);
    bool again = mode == "reload" || mode == "reread";
    if (mode == "load" || mode == "reload") {
        // Clear first: nothing on the first round, the language switch on the others.
        CQelMSGParser parser;
        timed(again, rounds, [&] {
            parser.Clear();
            parser.AddPath(path);
            return loadInto(parser);
        });
        return 0;
    }
    if (mode == "read" || mode == "reread") {
        std::unique_ptr<char16_t[]> buffer;
        std::size_t capacity = 0;
        timed(again, rounds, [&] { return readAndCount(file, buffer, capacity); });
        return 0;
    }
    std::fprintf(stderr, "startup: unknown mode %s\n", mode.c_str());
    return 2;
}
