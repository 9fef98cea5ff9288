// Runs a program of the build and gives back its standard output and exit status.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace testsupport {

struct ProgramResult {
    std::string output;
    int exitCode = -1;  // -1 when it did not exit normally
};

inline std::string ShellQuoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) {
        if (c == '\'')
            out += "'\\''";
        else
            out.push_back(c);
    }
    return out + "'";
}

inline ProgramResult RunProgram(const std::vector<std::string>& command) {
    std::string line;
    for (const std::string& word : command) line += ShellQuoted(word) + " ";
    ProgramResult result;
    FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
    int status = ::pclose(pipe);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

}  // namespace testsupport
