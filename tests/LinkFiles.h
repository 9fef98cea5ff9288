// Helpers for tests of shortcut files: running lnkinfo on a .lnk, and
// reading little-endian fields from its bytes.
#pragma once

#include "RunProgram.h"

#include <cstdint>
#include <string>

namespace linkfiles {

struct LnkinfoRun {
    int status = -1;     // lnkinfo's exit status
    std::string output;  // standard output, then standard error
};

inline LnkinfoRun RunLnkinfo(const std::string& path) {
    testsupport::ProgramRun run = testsupport::RunProgram({"lnkinfo", path});
    return {run.status, run.out + run.err};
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
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}

inline std::uint16_t U16At(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                      (static_cast<unsigned char>(bytes.at(at + 1)) << 8));
}

}  // namespace linkfiles
