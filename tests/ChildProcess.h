// Runs part of a test in a forked child process: for what a test must not do
// in its own process (an open that may block, another user's rights, a
// measure of peak memory).
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

struct ChildResult {
    bool finished = false;  // false: killed after the time limit
    int exitCode = -1;      // the body's result, or -1 after a signal
    std::string report;     // what the body wrote to its report
};

// body runs in the child; its result is the child's exit code. The child
// ends with _exit, so none of the parent's exit handlers run twice.
inline ChildResult RunInChild(const std::function<int(std::string& report)>& body, std::chrono::seconds limit) {
    int channel[2];
    if (::pipe(channel) != 0) return {};
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) return {};
    if (pid == 0) {
        ::close(channel[0]);
        std::string report;
        int code = body(report);
        if (::write(channel[1], report.data(), report.size()) < 0) code = 125;
        ::_exit(code);
    }
    ::close(channel[1]);
    ChildResult result;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ::close(channel[0]);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    char buf[256];
    for (ssize_t n; (n = ::read(channel[0], buf, sizeof buf)) > 0;)
        result.report.append(buf, static_cast<std::size_t>(n));
    ::close(channel[0]);
    result.finished = true;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// One field of /proc/self/status in kB (VmRSS, VmHWM).
inline long StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

// How far the resident set rose above its level at the start while work ran,
// in kB; the peak mark is reset first, so earlier use of memory is not counted.
inline long PeakRssGrowthKb(const std::function<void()>& work) {
    std::ofstream("/proc/self/clear_refs") << "5";
    long before = StatusKb("VmRSS");
    work();
    return StatusKb("VmHWM") - before;
}

}  // namespace testsupport
