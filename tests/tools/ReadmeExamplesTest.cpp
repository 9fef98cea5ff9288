// The documentation's command lines, run as a user would type them: every
// "$ " line of the console blocks of the README and of each page under
// docs/, in order, in a folder of its own holding a copy of examples/, must
// exit as documented and print what is shown; and every synopsis the command
// reference lists must be one that ilanguage --help gives.
#include "TestSupport.h"

#include "RunIlanguage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Example {
    std::string command;  // continuation lines joined
    int status = 0;       // from a trailing "# exit N"
    std::string output;   // the lines shown after it
};

std::vector<std::string> PageLines(const std::filesystem::path& page) {
    std::ifstream in(page);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The README and every page under docs/, in a fixed order.
std::vector<std::filesystem::path> Pages() {
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::directory_iterator(ILANGUAGE_SOURCE_DIR "/docs")) {
        if (entry.path().extension() == ".md") pages.push_back(entry.path());
    }
    std::sort(pages.begin(), pages.end());
    pages.insert(pages.begin(), ILANGUAGE_SOURCE_DIR "/README.md");
    return pages;
}

std::vector<Example> ConsoleExamples(const std::vector<std::string>& lines) {
    std::vector<Example> examples;
    bool console = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.rfind("```", 0) == 0) {
            console = line == "```console";
            continue;
        }
        if (!console) continue;
        if (line.rfind("$ ", 0) == 0) {
            Example example;
            example.command = line.substr(2);
            while (!example.command.empty() && example.command.back() == '\\' && i + 1 < lines.size()) {
                example.command.pop_back();
                example.command += lines[++i];
            }
            std::size_t exit = example.command.find("# exit ");
            if (exit != std::string::npos) example.status = std::stoi(example.command.substr(exit + 7));
            examples.push_back(example);
        } else if (!examples.empty()) {
            examples.back().output += line + "\n";
        }
    }
    return examples;
}

// The examples the Windows command cannot run as shown; an entry must
// still be in the documentation, so that the list cannot go stale.
const char* const kNotOnWindows[] = {
    // Wine's Internet shortcut object has no shell-link interface, so the
    // command fails there (WindowsShortcutTest).
    "ilanguage shortcut 'https://example.com/' site.url --hotkey 0x641",
    "head -2 site.url | tr -d '\\r'",
    // The Windows command draws no width report.
    "ilanguage compare --font default --html report.html examples/lang/en.txt examples/lang/ko.txt | head -2",
};

bool NotOnWindows(const std::string& command) {
    return std::find(std::begin(kNotOnWindows), std::end(kNotOnWindows), command) != std::end(kNotOnWindows);
}

class ReadmeExamplesTest : public testsupport::TempDirTest {};

TEST_F(ReadmeExamplesTest, EveryExampleRunsAsShown) {
    const char* path = std::getenv("PATH");
    std::string searchPath = "PATH=" + toolrun::CommandFolder() + ":" + (path != nullptr ? path : "");
    std::size_t total = 0;
    std::size_t notRunOnWindows = 0;
    for (const std::filesystem::path& page : Pages()) {
        std::vector<Example> examples = ConsoleExamples(PageLines(page));
        if (examples.empty()) continue;
        total += examples.size();
        std::filesystem::path folder = m_dir / page.stem();
        std::filesystem::create_directory(folder);
        std::filesystem::copy(ILANGUAGE_SOURCE_DIR "/examples", folder / "examples",
                              std::filesystem::copy_options::recursive);
        for (const Example& example : examples) {
            if (toolrun::WindowsCommand() != nullptr && NotOnWindows(example.command)) {
                ++notRunOnWindows;
                continue;
            }
            SCOPED_TRACE(page.filename().string() + ": " + example.command);
            testsupport::ProgramRun run =
                testsupport::RunProgram({"env", searchPath, "sh", "-c", example.command}, {folder.string(), "", false});
            EXPECT_EQ(run.status, example.status) << run.err;
            EXPECT_EQ(run.out + run.err, example.output);
        }
    }
    EXPECT_GE(total, 20u) << "the documentation's examples were not found";
    if (toolrun::WindowsCommand() != nullptr) {
        EXPECT_EQ(notRunOnWindows, std::size(kNotOnWindows)) << "an example listed is gone";
    }
}

TEST(ReadmeSynopsisTest, EverySynopsisIsTheOneHelpGives) {
    std::vector<std::string> lines = PageLines(ILANGUAGE_SOURCE_DIR "/docs/command.md");
    std::vector<std::string> synopses = toolrun::ListedSynopses();
    int listed = 0;
    bool inBlock = false;
    for (const std::string& line : lines) {
        if (line == "```sh")
            inBlock = true;
        else if (line == "```" && inBlock)
            break;
        else if (inBlock && line != "ilanguage --help | --version") {
            ++listed;
            EXPECT_NE(std::find(synopses.begin(), synopses.end(), line), synopses.end()) << line;
        }
    }
    EXPECT_GE(listed, 12);
    // And every command help lists is in the reference.
    for (const std::string& synopsis : synopses) {
        bool found = std::find(lines.begin(), lines.end(), synopsis) != lines.end();
        EXPECT_TRUE(found) << synopsis << " is not in docs/command.md";
    }
}

}  // namespace
