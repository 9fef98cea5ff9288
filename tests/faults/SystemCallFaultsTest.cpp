// Each file operation run once for every system call it makes, with that
// call failing in turn with each error that matters, and its promise
// checked every time: the result it gives, nothing lost (the source as it
// was, the destination as before or absent, no temporary file left), no
// descriptor left open. Memory leaks are the sanitized build's to catch.
#include "ParserAccess.h"
#include "ScopedEnv.h"
#include "SystemCallFaults.h"
#include "TestSupport.h"
#include "ThreadLocale.h"

#include "CQelMSGFileCtrl.h"
#include "CQelMSGParser.h"
#include "CodePage.h"
#include "message/MessageTestSupport.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::ScopedEnv;
namespace fs = std::filesystem;

constexpr int kErrors[] = {ENOSPC, EIO, EACCES, EINTR, ENOMEM};

struct Fault {
    std::size_t number;
    const char* call;
    int error;

    // A read or write cut short by a signal is made again, so the operation
    // must end as if nothing had happened.
    bool IsRetried() const {
        return error == EINTR && (std::strcmp(call, "read") == 0 || std::strcmp(call, "write") == 0);
    }
    bool Is(const char* name) const { return std::strcmp(call, name) == 0; }
};

std::string Describe(const Fault& fault) {
    return "call " + std::to_string(fault.number) + " (" + fault.call + ") fails with " + std::strerror(fault.error);
}

std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// Runs the operation unhurt to learn its calls, then once for every call
// and error with that call failing; prepare puts the files back each time.
template <class Outcome>
void ForEachFault(const std::function<void()>& prepare, const std::function<Outcome()>& run,
                  const std::function<void(const Outcome&, const Fault&)>& check) {
    CSystemCallFaults faults;
    ASSERT_TRUE(faults.IsComplete()) << "a system call without a hook";
    prepare();
    faults.Disarm();
    run();
    const std::vector<const char*> calls = faults.Calls();
    ASSERT_FALSE(calls.empty());
    for (std::size_t number = 0; number < calls.size(); ++number) {
        for (int error : kErrors) {
            Fault fault {number, calls[number], error};
            SCOPED_TRACE(Describe(fault));
            prepare();
            std::size_t descriptors = OpenDescriptors();
            faults.Arm(number, error);
            Outcome outcome = run();
            faults.Disarm();
            check(outcome, fault);
            EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor was left open";
            if (::testing::Test::HasFailure()) return;  // one fault's report is enough
        }
    }
}

std::string RandomBytes(std::size_t size) {
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char& c : bytes) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    return bytes;
}

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class SystemCallFaultsTest : public testsupport::TempDirTest {
protected:
    void ResetFolder(const std::string& name) const {
        fs::remove_all(m_dir / name);
        fs::create_directory(m_dir / name);
    }
    bool Exists(const std::string& name) const { return fs::exists(m_dir / name); }
};

struct CopyOutcome {
    bool copied;
    DWORD error;
};

TEST_F(SystemCallFaultsTest, CopyFileW) {
    const std::string dense = RandomBytes(300 * 1024);
    WriteBytes("dense", dense);
    {
        // 1 MiB with data at both ends and a hole between them.
        std::ofstream sparse(Native("sparse"), std::ios::binary);
        sparse << "start";
        sparse.seekp(1 << 20);
        sparse << "end";
    }
    const std::string sparse = ReadBytes("sparse");
    const std::string old = "the old destination";
    struct Case {
        const char* source;
        const std::string& bytes;
        bool replacing;
    } cases[] = {{"dense", dense, false}, {"dense", dense, true}, {"sparse", sparse, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + (c.replacing ? " onto an old file" : " to a new file"));
        CString source = Path(c.source);
        CString destination = Path("out/copy");
        ForEachFault<CopyOutcome>(
            [&] {
                ResetFolder("out");
                if (c.replacing) WriteBytes("out/copy", old);
            },
            [&] {
                SetLastError(0);
                bool copied = CQelMSGFileCtrl::CopyFileW(source, destination);
                return CopyOutcome {copied, GetLastError()};
            },
            [&](const CopyOutcome& outcome, const Fault& fault) {
                EXPECT_EQ(ReadBytes(c.source), c.bytes) << "the source changed";
                EXPECT_EQ(NamesIn(m_dir / "out"), (c.replacing || outcome.copied ? std::set<std::string> {"copy"}
                                                                                  : std::set<std::string> {}));
                if (outcome.copied) {
                    EXPECT_EQ(ReadBytes("out/copy"), c.bytes) << "a copy reported done is not the source";
                } else {
                    EXPECT_NE(outcome.error, 0u) << "a failure without a reason";
                    if (c.replacing) {
                        EXPECT_EQ(ReadBytes("out/copy"), old) << "the old destination was lost";
                    }
                }
                if (fault.IsRetried()) {
                    EXPECT_TRUE(outcome.copied);
                }
            });
    }
}

// What a load left in the table, key by key: its text, or absent.
struct LoadOutcome {
    bool loaded;
    std::vector<bool> present[2];
    bool wrongText;
};

TEST_F(SystemCallFaultsTest, Load) {
    // The first file spans several reads of the reader's block.
    std::vector<std::pair<std::u16string, std::u16string>> entries[2];
    for (int i = 0; i < 8000; ++i) {
        std::u16string n(CString::FromUtf8(std::to_string(i)).View());
        entries[0].push_back({u"A" + n, u"first file's text " + n});
    }
    for (int i = 0; i < 20; ++i) {
        std::u16string n(CString::FromUtf8(std::to_string(i)).View());
        entries[1].push_back({u"B" + n, u"second file's text " + n});
    }
    const char* names[2] = {"a.txt", "b.txt"};
    for (int f = 0; f < 2; ++f) {
        std::u16string text;
        for (const auto& [key, value] : entries[f]) text += key + u"=\"" + value + u"\"\r\n";
        WriteUtf16(names[f], text);
    }
    ForEachFault<LoadOutcome>(
        [] {},
        [&] {
            CQelMSGParser parser;
            parser.AddPath(Path(names[0]));
            parser.AddPath(Path(names[1]));
            LoadOutcome outcome {parser.Load(), {}, false};
            for (int f = 0; f < 2; ++f) {
                for (const auto& [key, value] : entries[f]) {
                    CString got = parser.GetValue(CString(key));
                    outcome.present[f].push_back(got.View() == value);
                    if (got.View() != value && got.View() != messagetest::Marked(key)) outcome.wrongText = true;
                }
            }
            return outcome;
        },
        [&](const LoadOutcome& outcome, const Fault& fault) {
            EXPECT_TRUE(outcome.loaded);
            EXPECT_FALSE(outcome.wrongText) << "a key came back with another text";
            bool whole[2];
            for (int f = 0; f < 2; ++f) {
                const std::vector<bool>& present = outcome.present[f];
                // A file's reading ends at the failure: what came before it stays.
                auto firstMissing = std::find(present.begin(), present.end(), false);
                EXPECT_EQ(std::find(firstMissing, present.end(), true), present.end())
                    << names[f] << ": the entries kept are not the file's first ones";
                whole[f] = firstMissing == present.end();
            }
            EXPECT_TRUE(whole[0] || whole[1]) << "one failed call cost both files";
            if (fault.IsRetried()) {
                EXPECT_TRUE(whole[0] && whole[1]);
            }
        });
}

// The stream under a failing call gives the file's first lines, each whole
// (a line a read error cut short is not given), and then no more.
TEST_F(SystemCallFaultsTest, StreamGivesWholeLinesUntilTheFailure) {
    std::vector<std::u16string> lines;
    std::u16string text;
    for (int i = 0; i < 30000; ++i) {
        lines.push_back(u"line " + std::u16string(CString::FromUtf8(std::to_string(i)).View()));
        text += lines.back() + u"\n";
    }
    WriteUtf16("lines.txt", text);
    ForEachFault<std::vector<std::u16string>>(
        [] {},
        [&] {
            std::vector<std::u16string> read;
            CQelMSGTextStream stream;
            if (!stream.Open(Path("lines.txt"))) return read;
            for (std::u16string_view line; stream.ReadLine(line);) read.emplace_back(line);
            return read;
        },
        [&](const std::vector<std::u16string>& read, const Fault& fault) {
            ASSERT_LE(read.size(), lines.size());
            EXPECT_TRUE(std::equal(read.begin(), read.end(), lines.begin())) << "a line given is not the file's";
            if (fault.IsRetried()) {
                EXPECT_EQ(read.size(), lines.size());
            }
        });
}

// A file that grows after it is opened is read to its end: the reader's
// buffer, sized by the file's size at the opening, is followed by more.
TEST_F(SystemCallFaultsTest, LoadReadsAFileThatGrowsWhileItIsRead) {
    static std::string more;
    static std::string native;
    native = Native("growing.txt");
    struct Restore {
        ~Restore() { g_systemCalls.read = g_defaultSystemCalls.read; }
    } restore;
    // The first read of the text appends to the file before it reads.
    g_systemCalls.read = [](int fd, void* buffer, std::size_t size) -> ssize_t {
        if (!more.empty() && size > 4) {
            std::ofstream(native, std::ios::binary | std::ios::app) << more;
            more.clear();
        }
        return g_defaultSystemCalls.read(fd, buffer, size);
    };
    for (bool listening : {false, true}) {
        SCOPED_TRACE(listening ? "with a listener" : "without");
        WriteUtf16("growing.txt", u"FIRST = \"1\"\n");
        std::u16string lines;
        for (int i = 0; i < 40000; ++i) {
            std::u16string n(CString::FromUtf8(std::to_string(i)).View());
            lines.append(u"K").append(n).append(u" = \"text ").append(n).append(u"\"\n");
        }
        more.assign(reinterpret_cast<const char*>(lines.data()), lines.size() * sizeof(char16_t));
        CQelMSGParser parser;
        parser.AddPath(Path("growing.txt"));
        CQelMSGLoadListener nobody;
        ASSERT_TRUE(listening ? parser.Load(nobody) : parser.Load());
        EXPECT_TRUE(more.empty());
        EXPECT_TRUE(testsupport::SameText(u"1", parser.GetValue(u"FIRST")));
        for (int i = 0; i < 40000; i += 999) {
            std::u16string n(CString::FromUtf8(std::to_string(i)).View());
            ASSERT_TRUE(testsupport::SameText(std::u16string(u"text ").append(n), parser.GetValue(CString(u"K" + n)))) << i;
        }
    }
}

// The mark and the text come from one opening of each file, so a file
// swapped between two openings cannot be half read.
TEST_F(SystemCallFaultsTest, LoadOpensEachFileOnce) {
    WriteUtf16("a.txt", u"A=\"a\"\r\n");
    WriteUtf16("b.txt", u"B=\"b\"\r\n");
    CQelMSGParser parser;
    parser.AddPath(Path("a.txt"));
    parser.AddPath(Path("b.txt"));
    CSystemCallFaults faults;
    faults.Disarm();
    ASSERT_TRUE(parser.Load());
    std::vector<std::string> opened;
    for (const char* call : faults.Calls()) {
        if (std::strcmp(call, "open") == 0 || std::strcmp(call, "stat") == 0) opened.emplace_back(call);
    }
    EXPECT_EQ(opened, (std::vector<std::string> {"open", "open"}));
    EXPECT_TRUE(testsupport::SameText(u"b", parser.GetValue(u"B")));
}

TEST_F(SystemCallFaultsTest, WriteDuplicatedString) {
    testsupport::ThreadLocale utf8 {"C.UTF-8"};
    ScopedEnv home("HOME", Native("home").c_str());
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    fs::create_directories(m_dir / "home/.config");
    fs::create_directories(m_dir / "home/Texts");
    WriteBytes("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Texts\"\n");
    const std::string report = "home/Texts/DupStr_QelEngine.txt";
    const std::string old = "an old report\r\n";
    CQelMSGParser parser;
    CQelMSGParserTestAccess::Add(parser, u"C:\\msg\\common.txt", u"TITLE", u"Title");
    CQelMSGParserTestAccess::Add(parser, u"C:\\msg\\long.txt", u"KEY", CString(testsupport::Repeat(u"long text ", 20)));
    CQelMSGParserTestAccess::Add(parser, u"C:\\msg\\lines.txt", u"TWO", u"first\nsecond");
    WriteBytes(report, old);
    CQelMSGParserTestAccess::Write(parser);
    const std::string whole = ReadBytes(report);
    ASSERT_NE(whole.find("long.txt, KEY, long text"), std::string::npos);
    ForEachFault<bool>(
        [&] { WriteBytes(report, old); },
        [&] {
            try {
                CQelMSGParserTestAccess::Write(parser);
                return true;
            } catch (...) {
                return false;
            }
        },
        [&](const bool& returned, const Fault& fault) {
            EXPECT_TRUE(returned) << "an exception left WriteDuplicatedString";
            EXPECT_EQ(CQelMSGParserTestAccess::List(parser).GetSize(), 3) << "the list changed";
            std::string now = ReadBytes(report);
            // The report as before (never opened), or what was written before
            // a write failed: the start of the whole report.
            EXPECT_TRUE(now == old || std::string_view(whole).starts_with(now))
                << "the report holds " << testsupport::Hex(now);
            if (fault.IsRetried()) {
                EXPECT_EQ(now, whole);
            }
        });
}

TEST_F(SystemCallFaultsTest, CreateShortcut) {
    WriteBytes("target.txt", "the target");
    const std::string old = "an old shortcut";
    struct Case {
        const char* name;
        bool replacing;
    } cases[] = {{"out/app.lnk", false}, {"out/app.lnk", true}, {"out/site.url", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.replacing ? " over an old file" : " as a new file"));
        std::string leaf = fs::path(c.name).filename().string();
        CString target = fs::path(c.name).extension() == ".url" ? CString(u"https://example.org/") : Path("target.txt");
        CString shortcut = Path(c.name);
        auto prepare = [&] {
            ResetFolder("out");
            if (c.replacing) WriteBytes(c.name, old);
        };
        auto run = [&] {
            return CQelMSGFileCtrl::CreateShortcut(target, shortcut, u"a description", u"--flag", nullptr, 0, 0, 1);
        };
        prepare();
        ASSERT_TRUE(run());
        const std::string written = ReadBytes(c.name);
        ForEachFault<bool>(prepare, run, [&](const bool& saved, const Fault& fault) {
            EXPECT_EQ(NamesIn(m_dir / "out"), (c.replacing || saved ? std::set<std::string> {leaf}
                                                                    : std::set<std::string> {}));
            std::string now = saved || c.replacing ? ReadBytes(c.name) : std::string();
            if (!saved && c.replacing) {
                EXPECT_EQ(now, old) << "the old shortcut was lost";
            }
            // What a shell link keeps of its target may be missing, when the
            // target could not be examined, but never its place in the file.
            bool examinedTarget = fault.Is("statx") || fault.Is("stat");
            if (saved && examinedTarget) {
                EXPECT_EQ(now.size(), written.size());
            }
            if (saved && !examinedTarget) {
                EXPECT_EQ(now, written) << "a shortcut reported saved is not whole";
            }
            if (fault.IsRetried()) {
                EXPECT_TRUE(saved);
            }
        });
    }
}

TEST_F(SystemCallFaultsTest, MakeDirectory) {
    for (bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "an existing folder" : "a new folder");
        CString folder = Path("parent/made\\");
        ForEachFault<bool>(
            [&] {
                ResetFolder("parent");
                if (exists) fs::create_directory(m_dir / "parent/made");
            },
            [&] { return CQelMSGFileCtrl::MakeDirectory(folder); },
            [&](const bool& made, const Fault& fault) {
                EXPECT_EQ(made, fs::is_directory(m_dir / "parent/made")) << "the result is not what is there";
                EXPECT_EQ(NamesIn(m_dir / "parent"),
                          (made || exists ? std::set<std::string> {"made"} : std::set<std::string> {}));
                if (exists || fault.IsRetried()) {
                    EXPECT_TRUE(fs::is_directory(m_dir / "parent/made"));
                }
            });
    }
}

TEST_F(SystemCallFaultsTest, FindFolder) {
    for (const char* name : {"tree/one", "tree/two", "tree/three"}) fs::create_directories(m_dir / name);
    WriteBytes("tree/file.txt", "x");
    WriteBytes("tree/other.dat", "y");
    CString folder = Path("tree");
    auto run = [&] {
        CStringArray names;
        names.Add(u"kept");
        int count = CQelMSGFileCtrl::FindFolder(folder, names);
        std::vector<std::u16string> found;
        for (int i = 0; i < names.GetSize(); ++i) found.emplace_back(names[i].View());
        return std::pair {count, found};
    };
    // In the finder's order, which sorts without regard to case.
    const std::vector<std::u16string> all = {u"kept", u"one", u"three", u"two"};
    ASSERT_EQ(run().second, all);
    ForEachFault<std::pair<int, std::vector<std::u16string>>>(
        [] {}, run,
        [&](const std::pair<int, std::vector<std::u16string>>& outcome, const Fault& fault) {
            const auto& [count, found] = outcome;
            ASSERT_FALSE(found.empty());
            EXPECT_EQ(found.front(), u"kept") << "names held before were touched";
            EXPECT_EQ(count, static_cast<int>(found.size()));
            // A folder whose entry could not be examined is left out; nothing
            // else comes in, and the order stays.
            EXPECT_TRUE(std::includes(all.begin(), all.end(), found.begin(), found.end()))
                << found.size() << " names";
            if (fault.IsRetried()) {
                EXPECT_EQ(found, all);
            }
        });
}

}  // namespace
