// The ilanguage command's sub-commands describe themselves here: operands,
// options and exit statuses. One parser (CommandLine.cpp) reads every
// command line from these descriptions, so help, checks and behaviour
// cannot drift apart.
#pragma once

#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ilanguage {

struct Option {
    const char* name;   // "--max"
    const char* value;  // "N", "FILE"; null for a flag
    const char* help;
    bool numeric = false;  // decimal, or hexadecimal after 0x
    long long min = 0;     // the range of a numeric value
    long long max = 0;
    bool required = false;  // shown and checked as one the command cannot do without
};

struct Command;

// A command line as the parser read it.
struct Invocation {
    const Command* command = nullptr;
    std::vector<std::string> operands;
    // How many operands stood before "--", when it was given.
    std::size_t beforeSeparator = std::numeric_limits<std::size_t>::max();
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, long long, std::less<>> numbers;

    bool Has(std::string_view option) const { return texts.find(option) != texts.end(); }
    const std::string& Text(std::string_view option) const { return texts.find(option)->second; }
    long long Number(std::string_view option) const { return numbers.find(option)->second; }
    bool HasSeparator() const { return beforeSeparator != std::numeric_limits<std::size_t>::max(); }
};

// What a command returns: 0 on success, 1 when the operation failed (after
// one line on standard error via Fail), 2 for bad usage (via Usage).
using CommandFn = int (*)(const Invocation& invocation);

struct Command {
    const char* name;      // the words after "ilanguage": "get", "path split"
    const char* operands;  // "FILE... -- KEY..."
    const char* help;      // what it does, one sentence
    const char* failure;   // when it exits with 1
    std::size_t minOperands;
    std::size_t maxOperands;  // kAny: no limit
    std::vector<Option> options;
    CommandFn run;
};

constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max();

// A number as every option takes it: decimal, or hexadecimal after 0x, and
// nothing after it; nothing when the text is not one.
std::optional<long long> ParseNumber(const std::string& text);

// Every command, in the order the files below add them; a new file of
// commands adds its own function here and to Commands().
const std::vector<Command>& Commands();
void AddCheckCommands(std::vector<Command>& commands);    // CmdCheck.cpp
void AddCompareCommands(std::vector<Command>& commands);  // CmdCompare.cpp
void AddFileCommands(std::vector<Command>& commands);     // CmdFiles.cpp
void AddMessageCommands(std::vector<Command>& commands);  // CmdMessage.cpp
void AddNameCommands(std::vector<Command>& commands);     // CmdName.cpp
void AddPathCommands(std::vector<Command>& commands);     // CmdPath.cpp
void AddPathRelCommands(std::vector<Command>& commands);  // CmdPathRel.cpp
void AddPoCommands(std::vector<Command>& commands);       // CmdPo.cpp; win32/CmdPoMissing.cpp
void AddPseudoCommands(std::vector<Command>& commands);   // CmdPseudo.cpp

// Prints "ilanguage: COMMAND: message (see ilanguage COMMAND --help)" to
// standard error and returns 2.
int Usage(const Invocation& invocation, const std::string& message);
// Prints "ilanguage: COMMAND: message" to standard error and returns 1.
int Fail(const Invocation& invocation, const std::string& message);

}  // namespace ilanguage
