// ilanguage's command line: finds the command, reads its options and
// operands by its description, prints help, and checks that the output was
// written. Each system's entry point (posix/main.cpp, win32/main.cpp) hands
// its arguments here.
#include "Command.h"
#include "Output.h"
#include "SystemFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace ilanguage {

// Turns an argument list into one call of a command's function and an exit status. RunCommandLine
// brackets the run with StartOutput and FinishOutput; in between, dispatch answers the general
// help and version requests itself or lets findCommand pick a description from the table built
// here. parse then fills an Invocation from the remaining words, and the command runs only if that
// succeeds. The help texts are composed from the same descriptions. The table is built on the
// first call and stays constant, so pointers into it, such as Invocation::command, stay valid
// until the program ends.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = [] {
        std::vector<Command> all;
        AddCheckCommands(all);
        AddCompareCommands(all);
        AddFileCommands(all);
        AddMessageCommands(all);
        AddNameCommands(all);
        AddPathCommands(all);
        AddPathRelCommands(all);
        AddPoCommands(all);
        AddPseudoCommands(all);
        return all;
    }();
    return commands;
}

// Reads the name through invocation.command, which must therefore be set before the first error
// can be reported; parse does so at once.
int Usage(const Invocation& invocation, const std::string& message) {
    std::fprintf(stderr, "ilanguage: %s: %s (see ilanguage %s --help)\n", invocation.command->name, message.c_str(),
                 invocation.command->name);
    return 2;
}

int Fail(const Invocation& invocation, const std::string& message) {
    std::fprintf(stderr, "ilanguage: %s: %s\n", invocation.command->name, message.c_str());
    return 1;
}

namespace {

// For errors found before a command is known, when there is no Invocation to take a name from; it
// points to the general help instead.
int usageError(const std::string& message) {
    std::fprintf(stderr, "ilanguage: %s (see ilanguage --help)\n", message.c_str());
    return 2;
}

// Sorts a copy, since the table itself is constant. A blank sorts before letters, so the
// sub-commands of one group stay together.
std::vector<Command> sortedCommands() {
    std::vector<Command> commands = Commands();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    return commands;
}

// Required options stand bare before the operands, the others in brackets after them: a required
// --to LANG, operands FILE and a flag --all give "ilanguage NAME --to LANG FILE [--all]".
std::string synopsis(const Command& command) {
    std::string line = std::string("ilanguage ") + command.name;
    // Options the command cannot do without come first, as in its examples.
    for (const Option& option : command.options) {
        if (!option.required) continue;
        line.append(" ").append(option.name);
        if (option.value != nullptr) line.append(" ").append(option.value);
    }
    if (*command.operands != 0) line.append(" ").append(command.operands);
    for (const Option& option : command.options) {
        if (option.required) continue;
        line.append(" [").append(option.name);
        if (option.value != nullptr) line.append(" ").append(option.value);
        line.append("]");
    }
    return line;
}

std::string rangeOf(const Option& option) {
    return "from " + std::to_string(option.min) + " to " + std::to_string(option.max);
}

}  // namespace

// Help fits a terminal of 80 columns.
constexpr std::size_t kHelpWidth = 80;

namespace {

// text broken at blanks into lines of at most kHelpWidth columns, the first
// after first, the others after rest; a word too long for a line keeps one
// of its own.
void printWrapped(const std::string& first, const std::string& rest, const std::string& text) {
    std::string line = first;
    // True while the line holds just its prefix, which brings its own spacing: no blank goes
    // before the first word, and an overlong word is not preceded by a line without text.
    bool empty = true;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        // Two blanks in a row yield an empty word; skipping it makes them count as one.
        if (word.empty()) continue;
        // The 1 is the blank before the word: a line of 74 with a word of 5 makes exactly 80 and
        // still fits, a word of 6 starts a new line. Sizes are in bytes, which equal columns for
        // ASCII text.
        if (!empty && line.size() + 1 + word.size() > kHelpWidth) {
            PrintLine(line);
            line = rest;
            empty = true;
        }
        if (!empty) line += ' ';
        line += word;
        empty = false;
    }
    // The last line is still pending here. With an empty text this prints the prefix alone.
    PrintLine(line);
}

void printCommandHelp(const Command& command) {
    printWrapped("usage: ", "         ", synopsis(command));
    PrintLine("");
    printWrapped("", "", command.help);
    if (!command.options.empty()) PrintLine("\noptions:");
    for (const Option& option : command.options) {
        std::string left =
            std::string("  ") + option.name + (option.value != nullptr ? std::string(" ") + option.value : "");
        std::string help = option.help;
        if (option.numeric) help += " (" + rangeOf(option) + ", decimal or 0x hexadecimal)";
        // Help texts start at column 24, or two blanks after a longer option: "  --max N" is
        // padded from 9 to 24, while a left part of 30 grows to 32. Lines that follow are indented
        // by 24 in both cases.
        left.resize(std::max<std::size_t>(left.size() + 2, 24), ' ');
        printWrapped(left, std::string(24, ' '), help);
    }
    PrintLine("");
    printWrapped("", "", std::string("exit status: 0 on success, 1 ") + command.failure + ", 2 for bad usage");
}

// The commands whose names start with the given words (a group such as "path").
std::vector<Command> commandsUnder(const std::string& group) {
    std::vector<Command> found;
    for (const Command& command : sortedCommands()) {
        std::string name = command.name;
        // The blank after the group makes it match whole words: "path" finds "path split" but not
        // a command called "paths".
        if (group.empty() || name.rfind(group + " ", 0) == 0) found.push_back(command);
    }
    return found;
}

void printListHelp(const std::string& group) {
    PrintLine("usage: ilanguage " + (group.empty() ? std::string("COMMAND") : group + " SUB-COMMAND") +
              " [OPTIONS] [OPERANDS]");
    if (group.empty()) PrintLine("       ilanguage --help | --version");
    PrintLine("");
    // A synopsis goes on in lines indented by four, its description by six.
    for (const Command& command : commandsUnder(group)) {
        printWrapped("  ", "    ", synopsis(command));
        printWrapped("      ", "      ", command.help);
    }
    PrintLine("");
    printWrapped("", "",
                 "'ilanguage COMMAND --help' tells more of each. Exit status: 0 on success, 1 when the "
                 "operation fails, 2 for bad usage.");
}

}  // namespace

std::optional<long long> ParseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // Needs a digit after the prefix; a bare "0x" is read as decimal, stops at the x and is
    // refused below.
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* start = text.c_str() + (hex ? 2 : 0);
    // strtoll would itself skip leading blanks and take a plus sign, so the first character is
    // checked here: " 5" and "+5" are refused, "-5" is accepted. The cast is needed because
    // isdigit is undefined for negative char values.
    if (!hex && !(std::isdigit(static_cast<unsigned char>(*start)) || *start == '-')) return std::nullopt;
    if (hex && !std::isxdigit(static_cast<unsigned char>(*start))) return std::nullopt;
    char* end = nullptr;
    // strtoll sets errno when the value overflows but does not clear it on success, so an older
    // error would otherwise look like an overflow.
    errno = 0;
    long long value = std::strtoll(start, &end, hex ? 16 : 10);
    // Refuses an overflow, a text without digits such as "-", and anything after the number, as in
    // "12a".
    if (errno != 0 || end == start || *end != 0) return std::nullopt;
    return value;
}

namespace {

const Option* findOption(const Command& command, std::string_view name) {
    for (const Option& option : command.options) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

// Stores one option's value; a usage message, or nothing when it is good.
std::optional<std::string> takeOption(const Option& option, const std::string& value, Invocation& invocation) {
    if (invocation.Has(option.name)) return std::string("option ") + option.name + " given twice";
    if (option.numeric) {
        std::optional<long long> number = ParseNumber(value);
        // Both ends of the range are allowed.
        if (!number || *number < option.min || *number > option.max)
            return std::string(option.name) + " " + value + ": expects a number " + rangeOf(option);
        invocation.numbers[option.name] = *number;
    }
    // Stored for flags, with an empty value, and for numeric options too, because Has looks in
    // texts alone; the check for repeats and the one for required options depend on it.
    invocation.texts[option.name] = value;
    return std::nullopt;
}

}  // namespace

// Bad means that the message has already been printed, so the caller just returns 2.
enum class Parsed { Run, Help, Bad };

namespace {

// Options may stand before, between or after the operands; "--" ends them.
Parsed parse(const Command& command, const std::vector<std::string>& args, Invocation& invocation) {
    invocation.command = &command;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument count as operands. After the separator everything does,
        // even a second "--" or "--help".
        if (invocation.HasSeparator() || arg == "-" || arg.empty() || arg[0] != '-') {
            invocation.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            // For "a b -- c" this records 2, and the operands are a, b and c; the separator itself
            // is not stored.
            invocation.beforeSeparator = invocation.operands.size();
            continue;
        }
        // Ends the parsing at once, so help is given even when operands or required options are
        // missing; an error further left is reported first.
        if (arg == "-h" || arg == "--help") return Parsed::Help;
        // Splits at the first equals sign, so "--name=a=b" has the value "a=b". Without one,
        // substr takes the whole argument as the name.
        std::size_t equals = arg.find('=');
        std::string name = arg.substr(0, equals);
        const Option* option = arg.rfind("--", 0) == 0 ? findOption(command, name) : nullptr;
        if (option == nullptr) {
            Usage(invocation, "unknown option '" + name + "'");
            return Parsed::Bad;
        }
        std::string value;
        if (option->value == nullptr && equals != std::string::npos) {
            Usage(invocation, "option " + name + " takes no value");
            return Parsed::Bad;
        }
        if (option->value != nullptr && equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (option->value != nullptr) {
            if (i + 1 >= args.size()) {
                Usage(invocation, "option " + name + " needs a value");
                return Parsed::Bad;
            }
            // Takes the next argument whatever it looks like, so a value may start with a dash;
            // the increment keeps the loop from reading it again.
            value = args[++i];
        }
        if (std::optional<std::string> problem = takeOption(*option, value, invocation)) {
            Usage(invocation, *problem);
            return Parsed::Bad;
        }
    }
    // Possible only after the loop, since an option may also follow the operands.
    for (const Option& option : command.options) {
        if (option.required && !invocation.Has(option.name)) {
            Usage(invocation, std::string("needs ") + option.name);
            return Parsed::Bad;
        }
    }
    std::size_t count = invocation.operands.size();
    if (count < command.minOperands || count > command.maxOperands) {
        Usage(invocation, std::string("expects ") + (*command.operands != 0 ? command.operands : "no operands"));
        return Parsed::Bad;
    }
    return Parsed::Run;
}

// The command named by the first words of args, the longest name first; how
// many words its name took goes to words.
const Command* findCommand(const std::vector<std::string>& args, std::size_t& words) {
    const Command* best = nullptr;
    for (const Command& command : Commands()) {
        std::string name = command.name;
        std::size_t count = 1 + static_cast<std::size_t>(std::count(name.begin(), name.end(), ' '));
        // Skips names with more words than were given, and those no longer than the best match so
        // far. With "path" and "path split" both in a table, "path split x" would select the
        // second and set words to 2.
        if (count > args.size() || (best != nullptr && count <= words)) continue;
        std::string joined = args[0];
        for (std::size_t i = 1; i < count; ++i) joined += " " + args[i];
        if (joined == name) {
            best = &command;
            words = count;
        }
    }
    return best;
}

int dispatch(const std::vector<std::string>& args) {
    if (args.empty()) return usageError("missing command");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printListHelp("");
        return 0;
    }
    if (args[0] == "--version") {
        PrintLine("ilanguage " ILANGUAGE_VERSION);
        return 0;
    }
    std::size_t words = 0;
    const Command* command = findCommand(args, words);
    if (command == nullptr) {
        // No command matched, but the first word may still name a group: "path --help" lists its
        // commands, "path" alone lacks a sub-command.
        if (commandsUnder(args[0]).empty()) return usageError("unknown command '" + args[0] + "'");
        if (args.size() > 1 && (args[1] == "--help" || args[1] == "-h")) {
            printListHelp(args[0]);
            return 0;
        }
        if (args.size() == 1) return usageError(args[0] + ": missing sub-command");
        return usageError(args[0] + ": unknown sub-command '" + args[1] + "'");
    }
    Invocation invocation;
    // The words of the command's name are dropped, so parse sees just options and operands.
    switch (parse(*command, std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(words), args.end()),
                  invocation)) {
        case Parsed::Help: printCommandHelp(*command); return 0;
        case Parsed::Bad: return 2;
        case Parsed::Run: break;
    }
    return command->run(invocation);
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args) {
    StartOutput();
    int status = dispatch(args);
    bool written = FinishOutput();
    // A failed write turns success into 1, so a caller does not take truncated output for
    // complete; a status of 1 or 2 from the command is kept.
    return status == 0 && !written ? 1 : status;
}

}  // namespace ilanguage
