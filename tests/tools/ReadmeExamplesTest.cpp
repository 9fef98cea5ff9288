// The README's command-line sections, run as a user would type it: every
// "$ " line of its console blocks, in order, in a folder holding a copy of
// examples/, must exit as documented and print what is shown; and every
// synopsis it lists must be one that ilanguage --help gives.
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

std::vector<std::string> SectionLines() {
    std::ifstream in(ILANGUAGE_SOURCE_DIR "/README.md");
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) inside = line == "## The ilanguage command" || line == "## For translators";
        if (inside) lines.push_back(line);
    }
    return lines;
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

class ReadmeExamplesTest : public testsupport::TempDirTest {};

TEST_F(ReadmeExamplesTest, EveryExampleRunsAsShown) {
    std::filesystem::copy(ILANGUAGE_SOURCE_DIR "/examples", m_dir / "examples", std::filesystem::copy_options::recursive);
    std::vector<Example> examples = ConsoleExamples(SectionLines());
    ASSERT_GE(examples.size(), 15u) << "the README's examples were not found";
    const char* path = std::getenv("PATH");
    std::string searchPath = std::string("PATH=" ILANGUAGE_BINARY_DIR "/tools:") + (path != nullptr ? path : "");
    for (const Example& example : examples) {
        SCOPED_TRACE(example.command);
        testsupport::ProgramRun run =
            testsupport::RunProgram({"env", searchPath, "sh", "-c", example.command}, {m_dir.string(), "", false});
        EXPECT_EQ(run.status, example.status) << run.err;
        EXPECT_EQ(run.out + run.err, example.output);
    }
}

TEST(ReadmeSynopsisTest, EverySynopsisIsTheOneHelpGives) {
    std::vector<std::string> lines = SectionLines();
    toolrun::Run help = toolrun::RunIlanguage({"--help"});
    int listed = 0;
    bool inBlock = false;
    for (const std::string& line : lines) {
        if (line == "```sh") inBlock = true;
        else if (line == "```" && inBlock) break;
        else if (inBlock && line != "ilanguage --help | --version") {
            ++listed;
            EXPECT_NE(help.out.find("  " + line + "\n"), std::string::npos) << line;
        }
    }
    EXPECT_GE(listed, 12);
    // And every command help lists is in the README.
    std::istringstream helpLines(help.out);
    for (std::string line; std::getline(helpLines, line);) {
        if (line.rfind("  ilanguage ", 0) != 0) continue;
        bool found = std::find(lines.begin(), lines.end(), line.substr(2)) != lines.end();
        EXPECT_TRUE(found) << line.substr(2) << " is not in the README";
    }
}

}  // namespace
