// Runs the built ilanguage program as a shell runs it, for the command tests.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

struct CommandRun {
    int status;
    std::string out;
};

// Runs the command with arguments quoted for the shell; standard error is dropped.
inline CommandRun runIlanguage(const std::vector<std::string>& args) {
    std::string command = ILANGUAGE_BINARY_DIR "/tools/ilanguage";
    for (const std::string& arg : args) {
        std::string quoted = "'";
        for (char ch : arg) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
        command += " " + quoted + "'";
    }
    command += " 2>/dev/null";
    CommandRun run{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.out += buffer;
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace testsupport
