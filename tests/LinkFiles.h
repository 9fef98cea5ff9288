// Helpers for tests of shortcut files: running lnkinfo on a .lnk, and
// reading little-endian fields from its bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace linkfiles {

struct LnkinfoRun {
    int status = -1;     // lnkinfo's exit status
    std::string output;  // standard output and error together
};

inline LnkinfoRun RunLnkinfo(const std::string& path) {
    LnkinfoRun run;
    std::string command = "lnkinfo '" + path + "' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Whether lnkinfo printed a line for the value: a tab, the label, tabs,
// ": ", the value. A label may appear more than once (one per shell item).
inline bool ShowsValue(const std::string& output, const std::string& label, const std::string& value) {
    const std::string ending = ": " + value;
    for (std::string::size_type at = output.find("\t" + label + "\t"); at != std::string::npos;
         at = output.find("\t" + label + "\t", at + 1)) {
        std::string::size_type end = output.find('\n', at);
        std::string line = output.substr(at, end - at);
        if (line.size() >= ending.size() && line.compare(line.size() - ending.size(), std::string::npos, ending) == 0)
            return true;
    }
    return false;
}

inline bool ShowsLabel(const std::string& output, const std::string& label) {
    return output.find("\t" + label + "\t") != std::string::npos;
}

inline std::uint32_t U32At(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}

inline std::uint16_t U16At(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                      (static_cast<unsigned char>(bytes.at(at + 1)) << 8));
}

}  // namespace linkfiles
